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

StatusPie buildStatusPie(const QList<StatusPieEntry> &entries, const QColor &accent)
{
    StatusPie pie;
    pie.glow = accent;
    int best = 0;
    for (const StatusPieEntry &e : entries) {
        pie.total += std::max(0, e.count);
        // Strictly greater: on a tie the earlier status leads.
        if (e.count > best) {
            best = e.count;
            pie.glow = e.colour;
        }
    }
    if (pie.total == 0)
        return pie;
    double angle = -90;
    for (const StatusPieEntry &e : entries) {
        if (e.count <= 0)
            continue;
        StatusPieSection s;
        s.key = e.key;
        s.colour = e.colour;
        s.lightColour = QColor::fromRgbF(e.colour.redF() + (1 - e.colour.redF()) * 0.2f,
                                         e.colour.greenF() + (1 - e.colour.greenF()) * 0.2f,
                                         e.colour.blueF() + (1 - e.colour.blueF()) * 0.2f, e.colour.alphaF());
        s.value = e.count;
        s.startAngle = angle;
        s.sweepAngle = 360.0 * e.count / pie.total;
        s.radius = e.count == best ? 20 : 15;
        angle += s.sweepAngle;
        pie.sections.append(s);
    }
    return pie;
}

QList<StatusPieEntry> StatusStatsPanelState::entries() const
{
    static const QList<QPair<QString, QString>> order{{status::kNew, QStringLiteral("new")},
                                                      {status::kProgress, QStringLiteral("progress")},
                                                      {status::kReview, QStringLiteral("review")},
                                                      {status::kDone, QStringLiteral("done")}};
    QList<StatusPieEntry> out;
    for (const auto &e : order) {
        int n = 0;
        for (const Row &o : m_live)
            if (statusKey(o.value(QStringLiteral("status"))) == e.second)
                ++n;
        out.append({e.second, e.first, boardStatusColour(e.first), n});
    }
    return out;
}

StatusPie StatusStatsPanelState::pie() const { return buildStatusPie(entries(), accentColor); }

QVariantMap StatusStatsPanelState::pieMap() const
{
    const StatusPie p = pie();
    QVariantList sections;
    for (const StatusPieSection &s : p.sections)
        sections.append(QVariantMap{{QStringLiteral("key"), s.key},
                                    {QStringLiteral("colour"), s.colour},
                                    {QStringLiteral("lightColour"), s.lightColour},
                                    {QStringLiteral("startAngle"), s.startAngle},
                                    {QStringLiteral("sweepAngle"), s.sweepAngle},
                                    {QStringLiteral("radius"), s.radius}});
    return QVariantMap{{QStringLiteral("empty"), p.empty()},
                       {QStringLiteral("glow"), p.glow},
                       {QStringLiteral("total"), p.total},
                       {QStringLiteral("sections"), sections}};
}

QVariantList StatusStatsPanelState::counters() const
{
    QVariantList out;
    for (const StatusPieEntry &e : entries())
        out.append(QVariantMap{{QStringLiteral("label"), e.label},
                               {QStringLiteral("key"), e.key},
                               {QStringLiteral("colour"), e.colour},
                               {QStringLiteral("count"), e.count},
                               {QStringLiteral("active"), e.count > 0}});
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
