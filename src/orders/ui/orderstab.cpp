#include "orderstab.h"

#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/palette.h"

#include <QPointer>
#include <algorithm>
#include <climits>

namespace tarvolen {

namespace {
const QString kAll = QStringLiteral("Все");

bool isActive(const Row &o)
{
    const QString c = canonicalStatus(o.value(QStringLiteral("status")));
    return c != status::kDone && c != status::kCancelled;
}

QString priorityKind(const Row &o)
{
    const QString p = o.value(QStringLiteral("priority")).toString().toLower();
    if (p.contains(u"крит") || p.contains(u"высок"))
        return QStringLiteral("high");
    if (p.contains(u"средн"))
        return QStringLiteral("medium");
    return {};
}

QVariantMap statusCardView(const Row &o)
{
    const QString canonical = canonicalStatus(o.value(QStringLiteral("status")));
    const double income = computeOrderIncome(o);
    const QString client = o.value(QStringLiteral("clientName")).toString();
    QString dueText;
    QColor dueColour;
    if (!isCompletedStatus(o.value(QStringLiteral("status")))) {
        if (auto chip = dueChipFor(orderDeadline(o), 21)) {
            dueText = chip->text;
            dueColour = chip->colour;
        }
    }
    QString incomeCaption;
    if (income > 0) {
        const double budget = getClientBudget(o);
        const bool feeAndBudget = amountValue(o.value(QStringLiteral("fee"))) > 0 && budget > 0;
        incomeCaption = feeAndBudget && computeOrderTransit(o) > 0
                            ? QStringLiteral("гонорар · из ") + formatMoney(budget)
                            : QStringLiteral("сумма клиента");
    }
    const QString pk = priorityKind(o);
    return {
        {QStringLiteral("title"), orderTitleOrPlaceholder(o)},
        {QStringLiteral("dotColour"), boardStatusColour(canonical)},
        {QStringLiteral("priorityKind"), pk},
        {QStringLiteral("priorityColour"), priorityColor(o.value(QStringLiteral("priority")).toString())},
        {QStringLiteral("clientName"), client},
        {QStringLiteral("incomeText"), income > 0 ? formatMoney(income) : QString()},
        {QStringLiteral("incomeCaption"), incomeCaption},
        {QStringLiteral("noMoneyText"),
         income <= 0 && client.isEmpty() && dueText.isEmpty() ? QStringLiteral("без суммы · без срока") : QString()},
        {QStringLiteral("dueText"), dueText},
        {QStringLiteral("dueColour"), dueColour},
        {QStringLiteral("sourceText"), dueText.isEmpty() ? o.value(QStringLiteral("source")).toString() : QString()},
    };
}

QVariantMap dateCardView(const Row &o)
{
    const QString canonical = canonicalStatus(o.value(QStringLiteral("status")));
    QStringList parts;
    bool overdue = false;
    if (auto chip = dueChipFor(orderDeadline(o), INT_MAX)) {
        parts << chip->text;
        overdue = chip->days < 0;
    }
    const QString client = o.value(QStringLiteral("clientName")).toString();
    if (!client.isEmpty())
        parts << client;
    const double income = computeOrderIncome(o);
    return {
        {QStringLiteral("title"), orderTitleOrPlaceholder(o)},
        {QStringLiteral("barColour"), boardStatusColour(canonical)},
        {QStringLiteral("line"), parts.join(QStringLiteral("  ·  "))},
        {QStringLiteral("overdue"), overdue},
        {QStringLiteral("incomeText"), income > 0 ? formatMoney(income) : QString()},
        {QStringLiteral("section"), deadlineBucket(o, Clock::instance().now().date())},
    };
}

QString dayForm(qint64 n) { return pluralRu(n, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")).section(QLatin1Char(' '), 1); }
} // namespace

namespace {
QString bucketOf(const std::optional<QDateTime> &d, const QDate &today)
{
    if (!d)
        return QStringLiteral("Без срока");
    const qint64 days = today.daysTo(d->date());
    if (days < 0)
        return QStringLiteral("Просрочено");
    if (days == 0)
        return QStringLiteral("Сегодня");
    if (days == 1)
        return QStringLiteral("Завтра");
    if (days < 7)
        return QStringLiteral("На неделе");
    return QStringLiteral("Позже");
}
} // namespace

QString deadlineBucket(const Row &order, const QDate &today) { return bucketOf(orderDeadline(order), today); }

OrdersTabState::OrdersTabState(QObject *parent)
    : QObject(parent)
    , m_statusList(new RowListModel(this))
    , m_dateList(new RowListModel(this))
{
    m_statusList->setViewFunction(statusCardView);
    m_dateList->setViewFunction(dateCardView);
    m_entranceTimer.setSingleShot(true);
    m_entranceTimer.setInterval(900);
    connect(&m_entranceTimer, &QTimer::timeout, this, [this] {
        m_entranceDone = true;
        Q_EMIT entranceDoneChanged();
    });
    rebuild();
}

void OrdersTabState::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void OrdersTabState::setViewMode(int mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    Q_EMIT viewModeChanged();
    Q_EMIT contentChanged(); // the hero and the empty text follow the view
}

void OrdersTabState::setStatusFilter(const QString &label)
{
    if (label == m_statusFilter)
        return;
    m_statusFilter = label;
    Q_EMIT statusFilterChanged();
    rebuild();
}

bool OrdersTabState::emptyOffersCreate() const { return m_viewMode == 0 && m_statusFilter == kAll; }

bool OrdersTabState::listEmpty() const
{
    if (m_viewMode == 1)
        return m_dateList->count() == 0;
    return m_statusList->count() == 0 && m_hero.isEmpty();
}

QString OrdersTabState::emptyText() const
{
    if (m_viewMode == 1)
        return QStringLiteral("Нет заказов со сроками сдачи");
    if (m_statusFilter == kAll)
        return QStringLiteral("Заказов пока нет");
    return QStringLiteral("В статусе «") + m_statusFilter + QStringLiteral("» пусто");
}

void OrdersTabState::reload()
{
    [](QPointer<OrdersTabState> self) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->loadOrdersTab();
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("tab load failed: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<void> OrdersTabState::loadOrdersTab()
{
    QPointer<OrdersTabState> self(this);
    Rows rows = co_await listOrders();
    if (!self)
        co_return;
    self->applyRows(rows);
}

void OrdersTabState::applyRows(const Rows &orders)
{
    m_orders = orders;
    m_deadlines.clear();
    m_deadlines.reserve(m_orders.size());
    for (const Row &o : m_orders)
        m_deadlines.append(orderDeadline(o));
    rebuild();
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
    if (!m_entranceDone && !m_entranceTimer.isActive())
        m_entranceTimer.start();
}

void OrdersTabState::rebuild()
{
    const QDate today = Clock::instance().now().date();

    // Tabs.
    int notCancelled = 0, cancelled = 0;
    QHash<QString, int> counts;
    for (const Row &o : m_orders) {
        const QString c = canonicalStatus(o.value(QStringLiteral("status")));
        counts[c] += 1;
        if (c == status::kCancelled)
            ++cancelled;
        else
            ++notCancelled;
    }
    m_tabs.clear();
    auto tab = [&](const QString &label, const QColor &colour, int count) {
        m_tabs.append(QVariantMap{{QStringLiteral("label"), label},
                                  {QStringLiteral("colour"), colour},
                                  {QStringLiteral("count"), count}});
    };
    tab(kAll, accentColor, notCancelled);
    for (const QString &s : boardStatuses())
        tab(s, boardStatusColour(s), counts.value(s));
    if (cancelled > 0)
        tab(status::kCancelled, mutedColor, cancelled);

    // The nearest delivery, only for "Все".
    m_heroOrderId = 0;
    m_hero.clear();
    if (m_statusFilter == kAll) {
        QList<QPair<QDateTime, Row>> candidates;
        for (qsizetype i = 0; i < m_orders.size(); ++i)
            if (m_deadlines.at(i) && isActive(m_orders.at(i)))
                candidates.append({*m_deadlines.at(i), m_orders.at(i)});
        if (!candidates.isEmpty()) {
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            const Row &h = candidates.first().second;
            m_heroOrderId = rowId(h);
            const DueChip chip = *dueChipFor(candidates.first().first, INT_MAX);
            int overdue = 0;
            for (const auto &c : candidates)
                if (calendarDaysUntil(c.first.date(), today) < 0)
                    ++overdue;
            QString figure, caption;
            if (chip.days < 0) {
                figure = QString::number(-chip.days);
                caption = dayForm(-chip.days) + QStringLiteral(" просрочки");
            } else if (chip.days == 0) {
                figure = QStringLiteral("Сегодня");
                caption = QStringLiteral("сдача");
            } else if (chip.days == 1) {
                figure = QStringLiteral("Завтра");
                caption = QStringLiteral("сдача");
            } else {
                figure = QString::number(chip.days);
                caption = dayForm(chip.days) + QStringLiteral(" до сдачи");
            }
            const QString client = h.value(QStringLiteral("clientName")).toString();
            const double income = computeOrderIncome(h);
            m_hero = {
                {QStringLiteral("kind"), QStringLiteral("order")},
                {QStringLiteral("orderId"), double(m_heroOrderId)},
                {QStringLiteral("header"),
                 chip.days < 0 ? QStringLiteral("ПРОСРОЧЕНА СДАЧА") : QStringLiteral("БЛИЖАЙШАЯ СДАЧА")},
                {QStringLiteral("colour"), chip.colour},
                {QStringLiteral("figure"), figure},
                {QStringLiteral("caption"), caption},
                {QStringLiteral("title"), orderTitleOrPlaceholder(h)},
                {QStringLiteral("clientText"), client.isEmpty() ? QStringLiteral("клиент не указан") : client},
                {QStringLiteral("incomeText"), income > 0 ? formatMoney(income) : QString()},
                {QStringLiteral("moreOverdueText"),
                 overdue > 1 ? QStringLiteral("Ещё ") + QString::number(overdue - 1)
                                   + QStringLiteral(" с просроченной сдачей")
                             : QString()},
            };
        } else {
            // Without deadlines: the orders still in work. Only active rows
            // count; a cancelled order is not work and brings no income.
            int n = 0;
            double sum = 0;
            for (const Row &o : m_orders) {
                if (!isActive(o))
                    continue;
                ++n;
                sum += computeOrderIncome(o);
            }
            if (n > 0) {
                m_hero = {
                    {QStringLiteral("kind"), QStringLiteral("noDeadlines")},
                    {QStringLiteral("header"), QStringLiteral("В РАБОТЕ")},
                    {QStringLiteral("figure"), QString::number(n)},
                    {QStringLiteral("caption"),
                     pluralRu(n, QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов")).section(QLatin1Char(' '), 1)},
                    {QStringLiteral("incomeText"), sum > 0 ? formatMoney(sum) : QString()},
                    {QStringLiteral("note"), QStringLiteral("Сроки сдачи не проставлены — напомнить о них нечем")},
                };
            }
        }
    }

    // Status list.
    Rows list;
    for (const Row &o : m_orders) {
        const QString c = canonicalStatus(o.value(QStringLiteral("status")));
        if (m_statusFilter == kAll) {
            if (c != status::kCancelled && (m_heroOrderId == 0 || rowId(o) != m_heroOrderId))
                list.append(o);
        } else if (c == m_statusFilter) {
            list.append(o);
        }
    }
    m_statusList->apply(list);

    // Date list: buckets in their order, each by deadline.
    static const QStringList order{QStringLiteral("Просрочено"), QStringLiteral("Сегодня"), QStringLiteral("Завтра"),
                                   QStringLiteral("На неделе"), QStringLiteral("Позже"), QStringLiteral("Без срока")};
    struct Dated
    {
        qsizetype index;
        int bucket;
    };
    QList<Dated> dated;
    for (qsizetype i = 0; i < m_orders.size(); ++i)
        if (isActive(m_orders.at(i)))
            dated.append({i, int(order.indexOf(bucketOf(m_deadlines.at(i), today)))});
    std::stable_sort(dated.begin(), dated.end(), [&](const Dated &a, const Dated &b) {
        if (a.bucket != b.bucket)
            return a.bucket < b.bucket;
        const auto &da = m_deadlines.at(a.index), &db = m_deadlines.at(b.index);
        if (da && db)
            return *da < *db;
        return bool(da) && !db;
    });
    Rows active;
    active.reserve(dated.size());
    QHash<int, int> perBucket;
    for (const Dated &d : dated) {
        active.append(m_orders.at(d.index));
        ++perBucket[d.bucket];
    }
    m_bucketHeaders.clear();
    for (auto it = perBucket.cbegin(); it != perBucket.cend(); ++it)
        m_bucketHeaders.insert(order.at(it.key()), QVariantMap{{QStringLiteral("count"), it.value()},
                                                               {QStringLiteral("overdue"), it.key() == 0}});
    m_dateList->apply(active);
    Q_EMIT contentChanged();
}

QCoro::Task<void> OrdersTabState::moveOrderFromTab(qint64 orderId, QString target)
{
    QPointer<OrdersTabState> self(this);
    const Row row = orderRow(double(orderId));
    if (row.isEmpty() || canonicalStatus(row.value(QStringLiteral("status"))) == target)
        co_return;
    co_await setOrderStatus(orderId, target);
    if (!self)
        co_return;
    co_await self->loadOrdersTab();
    notifyDataChanged(ChangedRows{{orderId}});
}

QCoro::Task<bool> OrdersTabState::quickAddOrder(QString text)
{
    QPointer<OrdersTabState> self(this);
    const QString t = text.trimmed();
    if (t.isEmpty())
        co_return false;
    Row values;
    values.insert(QStringLiteral("type"), kOrderType);
    values.insert(QStringLiteral("category"), QStringLiteral("рабочее"));
    values.insert(QStringLiteral("project"), QString(QLatin1String("")));
    values.insert(QStringLiteral("title"), t);
    values.insert(QStringLiteral("body"), t);
    values.insert(QStringLiteral("status"), status::kNew);
    values.insert(QStringLiteral("priority"), QStringLiteral("обычный"));
    values.insert(QStringLiteral("createdAt"), isoNow());
    const qint64 id = co_await insertNote(values);
    if (self)
        co_await self->loadOrdersTab();
    notifyDataChanged(ChangedRows{{id}});
    co_return true;
}

void OrdersTabState::moveOrder(double orderId, const QString &target)
{
    [](QPointer<OrdersTabState> self, qint64 id, QString s) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->moveOrderFromTab(id, s);
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("move failed: ") + QString::fromUtf8(e.what()));
        }
    }(this, qint64(orderId), target);
}

void OrdersTabState::quickAdd(const QString &text)
{
    [](QPointer<OrdersTabState> self, QString t) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->quickAddOrder(t);
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("quick add failed: ") + QString::fromUtf8(e.what()));
        }
    }(this, text);
}

QString OrdersTabState::canonicalOf(double orderId) const
{
    const Row r = orderRow(orderId);
    return r.isEmpty() ? QString() : canonicalStatus(r.value(QStringLiteral("status")));
}

QVariantList OrdersTabState::moveChoices(double orderId) const
{
    const QString own = canonicalOf(orderId);
    QVariantList out;
    for (const QString &s : boardStatuses())
        out.append(QVariantMap{{QStringLiteral("label"), s},
                               {QStringLiteral("colour"), boardStatusColour(s)},
                               {QStringLiteral("current"), s == own}});
    return out;
}

QVariantMap OrdersTabState::orderRow(double orderId) const
{
    for (const Row &o : m_orders)
        if (rowId(o) == qint64(orderId))
            return o;
    return {};
}

} // namespace tarvolen
