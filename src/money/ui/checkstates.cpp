#include "checkstates.h"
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

// ---------------------------------------------------------------- check panel

CheckPanelState::CheckPanelState(QObject *parent) : FindingActionsBase(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void CheckPanelState::reload()
{
    QPointer<CheckPanelState> self(this);
    detach([](QPointer<CheckPanelState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadCheckPanel();
    }(self));
}

QCoro::Task<void> CheckPanelState::loadCheckPanel()
{
    QPointer<CheckPanelState> self(this);
    AdvisorResult result = co_await loadAdvisorFindings();
    const int hidden = int(loadHiddenFindings().size());
    if (!self)
        co_return;
    self->m_findings = result.findings;
    self->m_panel = checkPanelView(result.findings, result.failed, hidden);
    self->m_loading = false;
    Q_EMIT self->loaded();
}

void CheckPanelState::unhideAll() { tarvolen::showHiddenFindings(); }

QStringList CheckPanelState::businessCategories() const
{
    return {QStringLiteral("Аренда"), QStringLiteral("Подписки"), QStringLiteral("Связь"), QStringLiteral("Налоги"),
            QStringLiteral("Прочее")};
}

void CheckPanelState::saveBusinessExpense(const QString &category, const QString &title, const QString &amountText)
{
    QPointer<CheckPanelState> self(this);
    detach([](QPointer<CheckPanelState> self, QString category, QString title, QString amountText) -> QCoro::Task<void> {
        const QString refused = co_await storeBusinessExpense(category, title, amountText);
        if (self && !refused.isEmpty())
            Q_EMIT self->expenseRefused(refused);
    }(self, category, title, amountText));
}

// ---------------------------------------------------------------- all clear

AllClearState::AllClearState(QObject *parent) : QObject(parent)
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] {
        if (m_autoLoad)
            reload();
    });
    // After the view set its properties: a host's line reads nothing.
    QTimer::singleShot(0, this, [this] {
        if (m_autoLoad)
            reload();
    });
}

void AllClearState::setAutoLoad(bool on)
{
    if (on == m_autoLoad)
        return;
    m_autoLoad = on;
    Q_EMIT changed();
    if (on)
        reload();
}

QString AllClearState::textFor(bool failed)
{
    return failed ? QStringLiteral("Проверка не прошла — расхождения могут быть")
                  : QStringLiteral("Расхождений не нашёл: статусы, суммы и сроки сходятся");
}

QString AllClearState::text() const { return textFor(m_failed); }

void AllClearState::reload()
{
    QPointer<AllClearState> self(this);
    detach([](QPointer<AllClearState> self) -> QCoro::Task<void> {
        AdvisorResult r = co_await loadAdvisorFindings();
        if (!self)
            co_return;
        self->m_ready = true;
        self->m_failed = r.failed;
        self->m_count = int(r.findings.size());
        Q_EMIT self->changed();
    }(self));
}


} // namespace tarvolen
