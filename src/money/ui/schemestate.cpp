#include "schemestate.h"
#include "moneystateparts.h"

#include "diagnostics/log/detached.h"

#include "data/datachange.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/logservice.h"
#include "money/expenses.h"
#include "money/moneyloaders.h"
#include "money/orderfinance.h"
#include "moneyviews.h"
#include "orders/financeright.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "data/databaseservice.h"
#include "tax/taxregime.h"
#include "ui/overlayhost.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace tarvolen {

using namespace stateparts;

// ---------------------------------------------------------------- scheme

TaxSchemeScreenState::TaxSchemeScreenState(QObject *parent) : QObject(parent)
{
    QPointer<TaxSchemeScreenState> self(this);
    detach([](QPointer<TaxSchemeScreenState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadTaxComparison();
    }(self));
}

QCoro::Task<void> TaxSchemeScreenState::loadTaxComparison()
{
    QPointer<TaxSchemeScreenState> self(this);
    const TaxSettings settings = loadTaxSettings();
    MoneyPulse pulse = co_await currentMoneyPulse();
    if (!self)
        co_return;
    self->m_settings = settings;
    self->m_pulse = pulse;
    self->m_loading = false;
    Q_EMIT self->changed();
}

QVariantMap TaxSchemeScreenState::scheme() const
{
    return taxSchemeView(m_settings, m_pulse, Clock::instance().now());
}

void TaxSchemeScreenState::chooseStatus(const QString &code)
{
    m_settings = applyStatusChoice(m_settings, code);
    m_dirty = true;
    Q_EMIT changed();
}

void TaxSchemeScreenState::chooseMode(const QString &code)
{
    m_settings.mode = code;
    m_dirty = true;
    Q_EMIT changed();
}

QString TaxSchemeScreenState::editNumber(const QString &key, const QString &text)
{
    const auto value = readAmountField(text);
    if (!value)
        return kUnreadableAmount;
    TaxSettings s = m_settings;
    if (key == QLatin1String("npdDeduction"))
        s.npdDeduction = *value;
    else if (key == QLatin1String("regionRate"))
        s.regionRate = *value;
    else if (key == QLatin1String("patentCost"))
        s.patentCost = *value;
    else if (key == QLatin1String("contributionsPaid")) {
        s.contributionsPaid = *value;
        s.contributionsPaidSet = *value > 0;
    } else if (key == QLatin1String("desiredIncome"))
        s.desiredIncome = *value;
    else if (key == QLatin1String("billableHours"))
        s.billableHours = *value;
    else
        return {};
    m_settings = s;
    m_dirty = true;
    Q_EMIT changed();
    return {};
}

void TaxSchemeScreenState::saveFinancialScheme()
{
    saveTaxSettings(m_settings);
    m_dirty = false;
    Q_EMIT changed();
    Q_EMIT saved(QStringLiteral("Финансовая схема настроена: ") + findTaxRegime(m_settings.mode).shortName);
}


} // namespace tarvolen
