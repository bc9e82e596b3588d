#include "orderlists.h"

#include "clients/clientstore.h"
#include "data/datachange.h"
#include "diagnostics/log/logservice.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "orders/ui/orderfigures.h"
#include "platform/clock.h"
#include "ui/format/moneyformat.h"
#include "ui/palette.h"

#include <QPointer>
#include <algorithm>

namespace tarvolen {

void sortOrderRows(Rows &rows, const QString &label)
{
    if (label == u"Сначала старые")
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return rowId(a) < rowId(b); });
    else if (label == u"Сумма по убыванию")
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return computeOrderIncome(a) > computeOrderIncome(b); });
    else if (label == u"Сумма по возрастанию")
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return computeOrderIncome(a) < computeOrderIncome(b); });
    else
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return rowId(a) > rowId(b); });
}

OrderListPageState::OrderListPageState(QObject *parent)
    : QObject(parent)
    , m_sorted(new RowListModel(this))
{
    m_sorted->setViewFunction([](const Row &o) {
        const double income = computeOrderIncome(o);
        const QString status = o.value(QStringLiteral("status")).toString();
        return QVariantMap{{QStringLiteral("title"), orderTitleOrPlaceholder(o)},
                           {QStringLiteral("incomeText"), income > 0 ? formatMoney(income) : QString()},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("statusColour"), statusColor(status)},
                           {QStringLiteral("clientName"), o.value(QStringLiteral("clientName")).toString()}};
    });
}

QVariantList OrderListPageState::ordersIn() const
{
    QVariantList out;
    for (const Row &r : m_rows)
        out.append(r);
    return out;
}

void OrderListPageState::setOrders(const QVariantList &orders)
{
    Rows rows;
    for (const QVariant &v : orders)
        rows.append(v.toMap());
    setRows(rows);
}

void OrderListPageState::setRows(const Rows &rows)
{
    m_rows = rows;
    sortOrderRows(m_rows, m_sortLabel);
    m_sorted->apply(m_rows);
    Q_EMIT sortChanged();
}

void OrderListPageState::setSortLabel(const QString &label)
{
    m_sortLabel = label;
    sortOrderRows(m_rows, m_sortLabel);
    m_sorted->apply(m_rows);
    Q_EMIT sortChanged();
}

QStringList OrderListPageState::sortLabels() const
{
    return {QStringLiteral("Сначала новые"), QStringLiteral("Сначала старые"), QStringLiteral("Сумма по убыванию"),
            QStringLiteral("Сумма по возрастанию")};
}

StatusStatsPanelState::StatusStatsPanelState(QObject *parent)
    : QObject(parent)
{
}

void StatusStatsPanelState::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void StatusStatsPanelState::reload()
{
    [](QPointer<StatusStatsPanelState> s) -> QCoro::Task<void> {
        try {
            if (s)
                co_await s->loadStatusStats();
        } catch (const std::exception &e) {
            logError(QStringLiteral("work"), QStringLiteral("status panel load failed: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<void> StatusStatsPanelState::loadStatusStats()
{
    QPointer<StatusStatsPanelState> self(this);
    const Rows orders = co_await listOrders();
    Rows live;
    for (const Row &o : orders)
        if (!isCancelledStatus(o.value(QStringLiteral("status"))))
            live.append(o);
    const Rows clients = co_await listClients();
    if (!self)
        co_return;
    self->m_live = live;
    self->m_clientCount = int(clients.size());
    self->m_loading = false;
    Q_EMIT self->changed();
}

QVariantList StatusStatsPanelState::counters() const
{
    static const QList<QPair<QString, QString>> entries{{status::kNew, QStringLiteral("new")},
                                                        {status::kProgress, QStringLiteral("progress")},
                                                        {status::kReview, QStringLiteral("review")},
                                                        {status::kDone, QStringLiteral("done")}};
    QList<int> counts;
    for (const auto &e : entries) {
        int n = 0;
        for (const Row &o : m_live)
            if (statusKey(o.value(QStringLiteral("status"))) == e.second)
                ++n;
        counts << n;
    }
    const int best = counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end());
    int leading = -1;
    for (int i = 0, top = 0; i < counts.size(); ++i)
        if (counts.at(i) > top) {
            top = counts.at(i);
            leading = i;
        }
    QVariantList out;
    for (int i = 0; i < entries.size(); ++i)
        out.append(QVariantMap{{QStringLiteral("label"), entries.at(i).first},
                               {QStringLiteral("key"), entries.at(i).second},
                               {QStringLiteral("colour"), boardStatusColour(entries.at(i).first)},
                               {QStringLiteral("count"), counts.at(i)},
                               {QStringLiteral("leading"), i == leading},
                               {QStringLiteral("enlarged"), best > 0 && counts.at(i) == best},
                               {QStringLiteral("share"), m_live.isEmpty() ? 0.0 : double(counts.at(i)) / double(m_live.size())}});
    return out;
}

QVariantList StatusStatsPanelState::ordersOf(const QString &key) const
{
    QVariantList out;
    for (const Row &o : m_live)
        if (statusKey(o.value(QStringLiteral("status"))) == key)
            out.append(o);
    return out;
}

OrderPaymentPromptState::OrderPaymentPromptState(QObject *parent)
    : QObject(parent)
{
}

void OrderPaymentPromptState::setAmountText(const QString &t)
{
    if (t == m_amountText)
        return;
    m_amountText = t;
    Q_EMIT changed();
}

void OrderPaymentPromptState::setFigures(double rest, double income)
{
    m_rest = rest;
    m_income = income;
    Q_EMIT changed();
}

double OrderPaymentPromptState::effectiveAmount() const
{
    const double typed = parseAmount(m_amountText);
    if (typed > 0 && typed < 1000 && m_income > 0 && 1000 * typed <= 1.5 * m_income)
        return 1000 * typed;
    return typed;
}

bool OrderPaymentPromptState::canSubmit() const
{
    const double x = effectiveAmount();
    // Kopeck rounding so that the remainder itself can always be entered.
    return x > 0 && roundKopecks(x) <= roundKopecks(m_rest);
}

QString OrderPaymentPromptState::hint() const
{
    const double typed = parseAmount(m_amountText);
    const double x = effectiveAmount();
    if (roundKopecks(x) > roundKopecks(m_rest))
        return QStringLiteral("Больше остатка ") + formatMoney(m_rest) + QStringLiteral(" — для полной оплаты жми «Оплачен целиком»");
    if (typed > 0 && x != typed)
        return QStringLiteral("Запишу ") + formatMoney(x);
    return {};
}

bool OrderPaymentPromptState::hintWarns() const { return roundKopecks(effectiveAmount()) > roundKopecks(m_rest); }

QString OrderPaymentPromptState::restText() const { return formatMoney(m_rest); }

QString OrderPaymentPromptState::incomeLine() const
{
    return m_income > 0 ? QStringLiteral("из ") + formatMoney(m_income) + QStringLiteral(" по заказу") : QString();
}

PromptFigures paymentPromptFigures(const Row &order, const Rows &payments)
{
    const bool done = isCompletedStatus(order.value(QStringLiteral("status")));
    const double income = computeOrderIncome(order);
    return {computeClientRemainder(done, payments, getClientBudget(order), income), income};
}

QCoro::Task<double> recordRemainderReceived(qint64 orderId)
{
    const std::optional<Row> order = co_await getOrder(orderId);
    if (!order)
        co_return 0.0;
    const Rows payments = co_await listOrderPayments(orderId);
    const double rest = paymentPromptFigures(*order, payments).rest;
    if (rest <= 0)
        co_return 0.0;
    PaymentFields f;
    f.kind = QStringLiteral("final");
    f.paidAt = Clock::instance().now();
    co_await insertPayment(orderId, rest, f);
    notifyDataChanged(ChangedRows{{orderId}});
    co_return rest;
}

} // namespace tarvolen
