#include "moneyscreenstate.h"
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

// ---------------------------------------------------------------- money screen

namespace {
// The overview of one pulse and one list of expenses on one day: a screen made
// again with nothing changed takes it as it is instead of walking every expense.
struct KeptOverview
{
    quint64 pulse = 0;
    Rows expenses;
    QDate day;
    QVariantMap view;
    int made = 0;
};

KeptOverview &keptOverview()
{
    static KeptOverview kept;
    return kept;
}

QVariantMap overviewOf(const MoneyPulse &pulse, const Rows &expenses, const QDate &today)
{
    KeptOverview &kept = keptOverview();
    if (pulse.serial > 0 && kept.made > 0 && kept.pulse == pulse.serial && kept.day == today && kept.expenses.isSharedWith(expenses))
        return kept.view;
    const QVariantMap view = overviewView(pulse, expenses, today);
    if (pulse.serial > 0) {
        kept.pulse = pulse.serial;
        kept.expenses = expenses;
        kept.day = today;
        kept.view = view;
        ++kept.made;
    }
    return view;
}

int g_expenseSlices = 0;
} // namespace

int MoneyScreenState::overviewsMade() { return keptOverview().made; }
int MoneyScreenState::expenseSlicesMade() { return g_expenseSlices; }


MoneyScreenState::MoneyScreenState(QObject *parent)
    : FindingActionsBase(parent), m_expenseRows(new RowListModel(this))
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    connect(&MoneyTabRequest::instance(), &MoneyTabRequest::changed, this,
            [this] { setTab(std::clamp(MoneyTabRequest::instance().value(), 0, 3)); });
    reload();
}

void MoneyScreenState::setTab(int t)
{
    t = std::clamp(t, 0, 3);
    if (t == m_tab)
        return;
    m_tab = t;
    if (m_tab == 1)
        ensureExpenses();
    Q_EMIT tabChanged();
}

void MoneyScreenState::setInitialTab(int t) { setTab(t); }

QString MoneyScreenState::description() const
{
    switch (m_tab) {
    case 1: return QStringLiteral("Расходы дела: проектные, постоянные и оплаченные клиентом");
    case 2: return QStringLiteral("Налоговый контур: режим, база, резерв и сроки");
    case 3: return QStringLiteral("Сверка статусов, сумм, сроков и налоговой схемы между собой");
    default: return QStringLiteral("Прибыль, касса и точка безубыточности за месяц");
    }
}

QString MoneyScreenState::regimeShortName() const
{
    return findTaxRegime(m_pulse ? m_pulse->taxSettings.mode : loadTaxSettings().mode).shortName;
}

void MoneyScreenState::ensureExpenses() const
{
    if (!m_expensesStale)
        return;
    m_expensesStale = false;
    ++g_expenseSlices;
    auto *self = const_cast<MoneyScreenState *>(this);
    self->m_expensesTab = m_pulse ? expensesTabView(m_expenses, m_orderTitles, *m_pulse, m_kind, m_period, Clock::instance().now().date())
                                  : QVariantMap{};
    m_expenseRows->apply(toRows(m_expensesTab.value(QStringLiteral("rows"))));
}

void MoneyScreenState::rebuildExpenses()
{
    // Every expense with its order's title: only for the tab that lists them
    // (or whoever reads them), not for each opening of the overview.
    m_expensesStale = true;
    if (m_tab == 1)
        ensureExpenses();
    Q_EMIT expensesChanged();
}

void MoneyScreenState::setExpenseKindFilter(int k)
{
    if (k == m_kind)
        return;
    m_kind = k;
    rebuildExpenses();
}

void MoneyScreenState::setExpensePeriod(int p)
{
    if (p == m_period)
        return;
    m_period = p;
    rebuildExpenses();
}

void MoneyScreenState::showAllExpenses()
{
    m_kind = 0;
    m_period = 3;
    rebuildExpenses();
}

QVariantMap MoneyScreenState::checkTab(double width) const
{
    return checkTabView(m_findings, m_checkFailed, findingColumns(width));
}

QStringList MoneyScreenState::fixedExpenseCategories() const
{
    return {QStringLiteral("Аренда"), QStringLiteral("Подписки"), QStringLiteral("Связь"), QStringLiteral("Техника"),
            QStringLiteral("Реклама"), QStringLiteral("Прочее")};
}

void MoneyScreenState::reload()
{
    QPointer<MoneyScreenState> self(this);
    detach([](QPointer<MoneyScreenState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadMoneyScreen();
    }(self));
}


void MoneyScreenState::pageClosed(const QString &key)
{
    if (schemeClosed(key))
        reload();
}

QCoro::Task<void> MoneyScreenState::loadMoneyScreen()
{
    QPointer<MoneyScreenState> self(this);
    MoneyPulse pulse = co_await measureSpan(QStringLiteral("деньги.PulseSummary"), currentMoneyPulse());
    AdvisorResult advisor = co_await measureSpan(QStringLiteral("деньги.Advisor"), loadAdvisorFindings());
    Rows expenses = co_await measureSpan(QStringLiteral("деньги.getAllExpenses"), loadAllExpenses());
    QHash<qint64, QString> titles = co_await measureSpan(QStringLiteral("деньги.getTasks"), loadOrderTitles());
    if (!self)
        co_return;
    const QDateTime now = Clock::instance().now();
    self->m_pulse = pulse;
    self->m_findings = advisor.findings;
    self->m_checkFailed = advisor.failed;
    self->m_expenses = expenses;
    self->m_orderTitles = titles;
    self->m_overview = overviewOf(pulse, expenses, now.date());
    self->m_taxTab = taxTabView(pulse, now);
    self->m_loading = false;
    ++self->m_loadCount;
    Q_EMIT self->loaded();
    self->rebuildExpenses();
}

void MoneyScreenState::saveFixedExpense(const QString &category, const QString &title, const QString &amountText)
{
    QPointer<MoneyScreenState> self(this);
    detach([](QPointer<MoneyScreenState> self, QString category, QString title, QString amountText) -> QCoro::Task<void> {
        const QString refused = co_await storeBusinessExpense(category, title, amountText);
        if (!self)
            co_return;
        if (!refused.isEmpty())
            Q_EMIT self->expenseRefused(refused);
        else
            Q_EMIT self->expenseSaved();
    }(self, category, title, amountText));
}

void MoneyScreenState::deleteExpense(double id)
{
    if (id <= 0)
        return;
    detach([](double id) -> QCoro::Task<void> {
        co_await tarvolen::deleteExpense(qint64(id));
        notifyDataChanged();
    }(id));
}

void MoneyScreenState::showHiddenFindings() { tarvolen::showHiddenFindings(); }


} // namespace tarvolen
