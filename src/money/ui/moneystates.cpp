#include "moneystates.h"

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

namespace {

// Started, not awaited: a failure is logged and leaves the screen as it was.
// Callers pass what the coroutine needs as parameters, never as lambda
// captures: a capturing coroutine lambda outlives its closure here.
// A write refused for the finance right is told, not only logged.
QCoro::Task<void> toastRefusal(QCoro::Task<void> task)
{
    const QString refused = co_await financeRefusalOf(std::move(task));
    if (!refused.isEmpty())
        OverlayHost::instance().showToast(refused);
}

void detach(QCoro::Task<void> task)
{
    runDetached(toastRefusal(std::move(task)), QStringLiteral("money"), QStringLiteral("load failed"));
}

Row expenseRow(qint64 taskId, const QString &category, const QString &title, const QString &amount, const QString &payer)
{
    return Row{{"taskId", taskId}, {"category", category}, {"title", title.trimmed()}, {"amount", amount.trimmed()},
               {"payer", payer}, {"createdAt", isoNow()}};
}

} // namespace

MoneyHooks &MoneyHooks::instance()
{
    static MoneyHooks hooks;
    return hooks;
}

MoneyTabRequest &MoneyTabRequest::instance()
{
    static MoneyTabRequest *r = new MoneyTabRequest;
    return *r;
}

void MoneyTabRequest::setValue(int v)
{
    m_value = v;
    Q_EMIT changed();
}

// ---------------------------------------------------------------- actions

QCoro::Task<QString> storeBusinessExpense(QString category, QString title, QString amountText)
{
    const auto amount = readAmountField(amountText);
    if (!amount) {
        QString refused = kUnreadableAmount;
        co_return refused;
    }
    if (*amount <= 0)
        co_return QString();
    const QString refused = co_await financeRefusalOf(insertExpense(expenseRow(0, category, title, amountText, QString())));
    if (!refused.isEmpty())
        co_return refused;
    notifyDataChanged();
    co_return QString();
}

QCoro::Task<QString> applyFeeInput(qint64 orderId, QString text)
{
    if (text.trimmed().isEmpty())
        co_return QString(QStringLiteral("Введите сумму гонорара"));
    const auto fee = readAmountField(text);
    if (!fee)
        co_return QString(kUnreadableAmount);
    if (*fee <= 0)
        co_return QString(QStringLiteral("Введите сумму гонорара"));
    const auto order = co_await getOrder(orderId);
    if (!order)
        co_return QString(QStringLiteral("Заказа больше нет"));
    const double budget = getClientBudget(*order);
    if (budget > 0 && *fee > budget)
        co_return QString(QStringLiteral("Гонорар больше бюджета клиента (") + formatMoney(budget) + QLatin1Char(')'));
    Row values;
    values.insert(QStringLiteral("fee"), formatAmountPlain(*fee));
    const QString refused = co_await financeRefusalOf(updateNote(orderId, values));
    if (!refused.isEmpty())
        co_return refused;
    notifyDataChanged(ChangedRows{{orderId}});
    QString out = QStringLiteral("Гонорар ") + formatMoney(*fee) + QStringLiteral(" записан");
    if (budget > *fee)
        out += QStringLiteral(" · ") + formatMoney(budget - *fee) + QStringLiteral(" ушли в транзит, из налоговой базы");
    co_return out;
}

QCoro::Task<QString> runFindingAction(AdvisorFinding finding, FindingAction action, QString input,
                                      std::function<void()> onChanged)
{
    if (action.id == QLatin1String("say")) {
        auto &hook = MoneyHooks::instance().fillAssistantInput;
        if (!hook || !hook(action.sayText))
            co_return QString(QStringLiteral("Откройте Ассистента и продиктуйте команду"));
        co_return QString(QStringLiteral("Фраза в поле ассистента — договорите и отправьте"));
    }
    if (action.id == QLatin1String("input_fee")) {
        const QString text = co_await applyFeeInput(finding.orderId, input);
        if (text.contains(QStringLiteral("записан")) && onChanged)
            onChanged();
        co_return text;
    }
    const QString text = co_await applyFindingFix(finding, action);
    if (onChanged)
        onChanged();
    co_return text;
}

void FindingActionsBase::runAction(int index, const QString &actionId, const QString &input)
{
    if (index < 0 || index >= m_findings.size())
        return;
    const AdvisorFinding f = m_findings[index];
    if (actionId == QLatin1String("open")) {
        Q_EMIT openOrderRequested(f.orderId);
        return;
    }
    if (actionId == QLatin1String("add_expense")) {
        Q_EMIT addExpenseRequested();
        return;
    }
    FindingAction a;
    a.id = actionId;
    for (const auto &x : f.actions)
        if (x.id == actionId)
            a = x;
    QPointer<FindingActionsBase> self(this);
    detach([](QPointer<FindingActionsBase> self, AdvisorFinding f, FindingAction a, QString input, int index) -> QCoro::Task<void> {
        // The callback is a named local: GCC 12 destroys a lambda with captures
        // twice when it is a temporary inside a co_await expression.
        std::function<void()> reload = [self] {
            if (self)
                self->reloadNow();
        };
        QString text;
        try {
            text = co_await runFindingAction(f, a, input, std::move(reload));
        } catch (...) {
            if (self) // a card waiting on its fee must not stay busy
                Q_EMIT self->actionFinished(index, a.id);
            throw;
        }
        if (self) {
            if (!text.isEmpty())
                Q_EMIT self->toast(text);
            Q_EMIT self->actionDone();
            Q_EMIT self->actionFinished(index, a.id);
        }
    }(self, f, a, input, index));
}

void FindingActionsBase::hide(int index) { runAction(index, QStringLiteral("hide")); }

// ---------------------------------------------------------------- money screen

namespace {
// View maps become model rows keyed by their "id".
Rows toRows(const QVariant &list)
{
    Rows out;
    const QVariantList l = list.toList();
    out.reserve(l.size());
    for (const QVariant &v : l)
        out << v.toMap();
    return out;
}
} // namespace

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

void MoneyScreenState::rebuildExpenses()
{
    m_expensesTab = m_pulse ? expensesTabView(m_expenses, m_orderTitles, *m_pulse, m_kind, m_period, Clock::instance().now().date())
                            : QVariantMap{};
    m_expenseRows->apply(toRows(m_expensesTab.value(QStringLiteral("rows"))));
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

namespace {
// Saving the scheme signals no data change; its page closing is the cue.
bool schemeClosed(const QString &pageKey) { return pageKey == QLatin1String("financialScheme"); }
} // namespace

void MoneyScreenState::pageClosed(const QString &key)
{
    if (schemeClosed(key))
        reload();
}

QCoro::Task<void> MoneyScreenState::loadMoneyScreen()
{
    QPointer<MoneyScreenState> self(this);
    MoneyPulse pulse = co_await measureSpan(QStringLiteral("деньги.PulseSummary"), currentMoneyPulse());
    AdvisorResult advisor = co_await measureSpan(QStringLiteral("деньги.Advisor"), loadAdvisorFindings(pulse));
    Rows expenses = co_await measureSpan(QStringLiteral("деньги.getAllExpenses"), loadAllExpenses());
    Rows orders = co_await measureSpan(QStringLiteral("деньги.getTasks"), listOrders());
    if (!self)
        co_return;
    QHash<qint64, QString> titles;
    for (const Row &o : orders)
        titles.insert(o.value("id").toLongLong(), o.value("title").isNull() ? QString() : o.value("title").toString());
    const QDateTime now = Clock::instance().now();
    self->m_pulse = pulse;
    self->m_findings = advisor.findings;
    self->m_checkFailed = advisor.failed;
    self->m_expenses = expenses;
    self->m_orderTitles = titles;
    self->m_overview = overviewView(pulse, expenses, now.date());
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

// ---------------------------------------------------------------- narrow page

MoneyTabPageState::MoneyTabPageState(QObject *parent)
    : QObject(parent), m_projectRows(new RowListModel(this)), m_business(new RowListModel(this))
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void MoneyTabPageState::pageClosed(const QString &key)
{
    if (schemeClosed(key))
        reload();
}

void MoneyTabPageState::setView(int v)
{
    if (v == m_view)
        return;
    m_view = v;
    Q_EMIT viewChanged();
}

void MoneyTabPageState::refresh()
{
    ++m_refreshing;
    Q_EMIT refreshingChanged();
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self) -> QCoro::Task<void> {
        // The indicator goes away also when the load fails.
        struct Done
        {
            QPointer<MoneyTabPageState> self;
            ~Done()
            {
                if (self) {
                    --self->m_refreshing;
                    Q_EMIT self->refreshingChanged();
                }
            }
        } done{self};
        if (self)
            co_await self->loadMoneyPageRows();
    }(self));
}

void MoneyTabPageState::reload()
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadMoneyPageRows();
    }(self));
}

QCoro::Task<void> MoneyTabPageState::loadMoneyPageRows()
{
    QPointer<MoneyTabPageState> self(this);
    MoneyPulse pulse = co_await currentMoneyPulse();
    Rows orders = co_await listOrders();
    ExpenseSplitByOrder split = co_await loadExpenseSplitByOrder();
    if (!self)
        co_return;
    self->m_pulse = pulse;
    self->m_rows = buildMoneyPageRows(orders, split);
    self->m_ordersById = ordersById(orders);
    self->m_orderList = orders;
    self->m_page = moneyPageView(pulse, self->m_rows, Clock::instance().now());
    self->m_projectRows->apply(toRows(self->m_page.value(QStringLiteral("projects"))));
    self->m_loading = false;
    Q_EMIT self->loaded();
}

QVariantList MoneyTabPageState::ordersWithoutFee() const
{
    QVariantList out;
    for (const Row &o : m_orderList)
        if (!isCancelledStatus(o.value("status")) && isOrderWithoutFee(o))
            out << o;
    return out;
}

QStringList MoneyTabPageState::businessCategories() const
{
    return {QStringLiteral("Аренда"), QStringLiteral("Подписки"), QStringLiteral("Связь"), QStringLiteral("Налоги"),
            QStringLiteral("Прочее")};
}

void MoneyTabPageState::loadBusinessExpenses()
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self) -> QCoro::Task<void> {
        Rows rows;
        try {
            rows = co_await loadOrderExpenses(0);
        } catch (...) {
            rows.clear(); // a failing query shows the empty text
        }
        if (!self)
            co_return;
        Rows out;
        for (const Row &e : rows) {
            const QString title = e.value("title").toString();
            QString second = e.value("category").toString();
            const QDateTime at = parseIsoInstant(e.value("createdAt").toString());
            if (at.isValid())
                second += QStringLiteral(" · ") + QString::number(at.date().day()) + QLatin1Char('.') +
                    QStringLiteral("%1").arg(at.date().month(), 2, 10, QLatin1Char('0'));
            out << QVariantMap{{"id", e.value("id")},
                               {"title", title.isEmpty() ? e.value("category").toString() : title},
                               {"subtitle", second},
                               {"amountText", formatMoney(parseAmount(e.value("amount")))}};
        }
        self->m_business->apply(out);
    }(self));
}

void MoneyTabPageState::saveBusinessExpense(const QString &category, const QString &title, const QString &amountText)
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self, QString category, QString title, QString amountText) -> QCoro::Task<void> {
        const QString refused = co_await storeBusinessExpense(category, title, amountText);
        if (!self)
            co_return;
        if (!refused.isEmpty())
            Q_EMIT self->expenseRefused(refused);
        self->loadBusinessExpenses();
        self->reload();
    }(self, category, title, amountText));
}

void MoneyTabPageState::deleteBusinessExpense(double id)
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self, double id) -> QCoro::Task<void> {
        co_await deleteExpense(qint64(id));
        if (!self)
            co_return;
        self->loadBusinessExpenses();
        self->reload();
    }(self, id));
}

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

// ---------------------------------------------------------------- order money block

OrderMoneyBlock::OrderMoneyBlock(QObject *parent) : QObject(parent), m_expenseRows(new RowListModel(this))
{
    m_block = makeBlock();
}

void OrderMoneyBlock::publish()
{
    m_block = makeBlock();
    m_expenseRows->apply(toRows(m_block.value(QStringLiteral("expenses"))));
    Q_EMIT changed();
}

void OrderMoneyBlock::setOrderId(double id)
{
    if (qint64(id) == m_orderId)
        return;
    m_orderId = qint64(id);
    Q_EMIT orderIdChanged();
    reload();
}

QStringList OrderMoneyBlock::expenseCategories() const
{
    return {QStringLiteral("Налоги"), QStringLiteral("Аренда"), QStringLiteral("Транспорт"), QStringLiteral("Прочее")};
}

QVariantMap OrderMoneyBlock::makeBlock() const
{
    double P = parseAmount(m_order.value("taxPercent"));
    if (P <= 0)
        P = m_taxLoaded ? taxPercentForClient(m_tax, m_clientIsCompany) : 0;
    QVariantMap v = orderMoneyBlockView(m_order, m_expenses, P);
    v["checkLine"] = m_checkFailed ? kCheckFailedTitle
        : m_findingCount > 0       ? QStringLiteral("Проверка: ") + QString::number(m_findingCount) +
                QStringLiteral(" — см. «Проверка»")
                                   : QString();
    return v;
}

void OrderMoneyBlock::reload()
{
    QPointer<OrderMoneyBlock> self(this);
    detach([](QPointer<OrderMoneyBlock> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadAll();
    }(self));
}

QCoro::Task<void> OrderMoneyBlock::loadAll()
{
    QPointer<OrderMoneyBlock> self(this);
    const qint64 id = m_orderId;
    if (id == 0) {
        m_expenses.clear();
        m_expensesLoading = false;
        publish();
        co_return;
    }
    const auto order = co_await getOrder(id);
    Rows expenses = co_await loadOrderExpenses(id);
    bool company = false;
    const qint64 clientId = order ? order->value("clientId").toLongLong() : 0;
    if (clientId > 0) {
        auto db = co_await DatabaseService::instance().getDatabase();
        const Rows c = db->query(QStringLiteral("clients"), {QStringLiteral("company")}, QStringLiteral("id = ?"), {clientId});
        company = !c.isEmpty() && !c.first().value("company").toString().trimmed().isEmpty();
    }
    AdvisorResult advisor = co_await loadAdvisorFindings();
    if (!self || self->m_orderId != id)
        co_return;
    self->m_order = order.value_or(Row{});
    self->m_expenses = expenses;
    self->m_tax = loadTaxSettings();
    self->m_clientIsCompany = company;
    self->m_taxLoaded = true;
    self->m_expensesLoading = false;
    self->m_checkFailed = advisor.failed;
    int n = 0;
    for (const auto &f : advisor.findings)
        if (f.orderId == id)
            ++n;
    self->m_findingCount = n;
    self->publish();
}

QVariantMap OrderMoneyBlock::editorDefaults(double expenseId) const
{
    const QStringList cats = expenseCategories();
    if (expenseId > 0)
        for (const Row &e : m_expenses)
            if (e.value("id").toLongLong() == qint64(expenseId)) {
                const QString c = e.value("category").toString();
                return QVariantMap{{"title", "Правка расхода"},
                                   {"category", cats.contains(c) ? c : cats.first()},
                                   {"payer", isClientPayer(e.value("payer")) ? QStringLiteral("client") : QString()},
                                   {"name", e.value("title").toString()},
                                   {"amount", formatAmountPlain(parseAmount(e.value("amount")))},
                                   {"editing", true}};
            }
    const bool transit = splitOrderMoney(m_order, m_expenses).transit;
    return QVariantMap{{"title", "Новый расход"}, {"category", cats.first()},
                       {"payer", transit ? QStringLiteral("client") : QString()}, {"name", QString()},
                       {"amount", QString()}, {"editing", false}};
}

void OrderMoneyBlock::saveExpense(double expenseId, const QString &category, const QString &title,
                                  const QString &amountText, const QString &payer)
{
    if (!m_canEdit) {
        Q_EMIT notice(QStringLiteral("Финансы правит только владелец базы"));
        return;
    }
    if (m_orderId == 0) {
        Q_EMIT notice(QStringLiteral("У задачи нет id, расход не сохранить"));
        return;
    }
    // An empty amount is stored as typed and counts as 0; an unreadable one is refused.
    if (!readAmountField(amountText)) {
        Q_EMIT notice(kUnreadableAmount);
        return;
    }
    QPointer<OrderMoneyBlock> self(this);
    const qint64 orderId = m_orderId;
    detach([](QPointer<OrderMoneyBlock> self, double expenseId, QString category, QString title, QString amountText, QString payer, qint64 orderId) -> QCoro::Task<void> {
        if (expenseId > 0)
        {
            Row values;
            values.insert(QStringLiteral("category"), category);
            values.insert(QStringLiteral("title"), title.trimmed());
            values.insert(QStringLiteral("amount"), amountText.trimmed());
            values.insert(QStringLiteral("payer"), payer);
            co_await updateExpense(qint64(expenseId), values);
        }
        else
            co_await insertExpense(expenseRow(orderId, category, title, amountText, payer));
        if (self)
            co_await self->loadAll();
        notifyDataChanged();
    }(self, expenseId, category, title, amountText, payer, orderId));
}

void OrderMoneyBlock::deleteExpense(double expenseId)
{
    if (!m_canEdit) {
        Q_EMIT notice(QStringLiteral("Финансы правит только владелец базы"));
        return;
    }
    QPointer<OrderMoneyBlock> self(this);
    detach([](QPointer<OrderMoneyBlock> self, double expenseId) -> QCoro::Task<void> {
        co_await tarvolen::deleteExpense(qint64(expenseId));
        if (self)
            co_await self->loadAll();
        notifyDataChanged();
    }(self, expenseId));
}

void OrderMoneyBlock::togglePayer(double expenseId)
{
    if (!m_canEdit) {
        Q_EMIT notice(QStringLiteral("Финансы правит только владелец базы"));
        return;
    }
    bool client = false;
    for (const Row &e : m_expenses)
        if (e.value("id").toLongLong() == qint64(expenseId))
            client = isClientPayer(e.value("payer"));
    QPointer<OrderMoneyBlock> self(this);
    detach([](QPointer<OrderMoneyBlock> self, double expenseId, bool client) -> QCoro::Task<void> {
        Row values;
        values.insert(QStringLiteral("payer"), client ? QString() : QStringLiteral("client"));
        co_await updateExpense(qint64(expenseId), values);
        if (self)
            co_await self->loadAll();
    }(self, expenseId, client));
}

// ---------------------------------------------------------------- opening an order

void OrderOpener::open(double orderId)
{
    QPointer<OrderOpener> self(this);
    detach([](QPointer<OrderOpener> self, qint64 id) -> QCoro::Task<void> {
        std::optional<Row> order;
        if (id > 0)
            order = co_await getOrder(id);
        if (!self)
            co_return;
        if (order)
            Q_EMIT self->ready(*order);
        else
            Q_EMIT self->missing();
    }(self, qint64(orderId)));
}

} // namespace tarvolen
