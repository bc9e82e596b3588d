#include "clientmoney.h"
#include "rowids.h"

#include "moneyfigures.h"
#include "moneyperiods.h"
#include "orderfinance.h"

#include "clients/clientstore.h"
#include "data/datastate.h"
#include "orders/orderstatus.h"
#include "platform/clock.h"
#include "platform/isotime.h"

#include <QSet>
#include <cmath>

namespace tarvolen {

namespace {

QString nameKey(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed().toLower(); }

std::optional<qint64> integerId(const QVariant &v) { return rowIntegerId(v); }

} // namespace

std::optional<qint64> orderClientId(const Row &order)
{
    const auto id = integerId(order.value(QStringLiteral("clientId")));
    if (id && *id >= 1)
        return id;
    return std::nullopt;
}

OrdersByClient indexOrdersByClient(const Rows &orders, const PaymentsByOrder &payments)
{
    OrdersByClient index;
    index.orderPayments = payments;
    for (const Row &order : orders) {
        const auto id = orderClientId(order);
        if (id) {
            index.byClientId[*id].append(order);
            continue;
        }
        const QString name = nameKey(order.value(QStringLiteral("clientName")));
        if (!name.isEmpty())
            index.byName[name].append(order);
        else
            index.withoutClient.append(order);
    }
    return index;
}

Rows ordersOfClient(const OrdersByClient &index, const Row &client)
{
    const auto id = integerId(client.value(QStringLiteral("id")));
    if (id && index.byClientId.contains(*id))
        return index.byClientId.value(*id);
    const QString name = nameKey(client.value(QStringLiteral("name")));
    if (name.isEmpty())
        return {};
    return index.byName.value(name);
}

const Rows &ordersWithoutClient(const OrdersByClient &index) { return index.withoutClient; }

namespace {
// The figures an order gives without its payments; its income.
double countOrder(ClientMoney &m, const Row &order, bool done)
{
    if (isOrderWithoutFee(order))
        m.feeMissing = true;
    const double income = computeOrderIncome(order);
    m.orderCount += 1;
    if (!done)
        m.activeCount += 1;
    m.income += income;
    if (const std::optional<RecognitionItem> item = recognitionOf(order))
        m.recognised += item->amount;
    return income;
}
} // namespace

ClientMoney computeClientOrderFigures(const Rows &orders)
{
    ClientMoney m;
    for (const Row &order : orders) {
        const QVariant status = order.value(QStringLiteral("status"));
        if (!isCancelledStatus(status))
            countOrder(m, order, isCompletedStatus(status));
    }
    return m;
}

ClientMoney computeClientMoney(const Rows &orders, const PaymentsByOrder &payments, const QDateTime &nowIn)
{
    const QDateTime now = asInstant(nowIn.isValid() ? nowIn : Clock::instance().now());
    const QDate today = now.date();
    ClientMoney m;
    // Each payment's dates are read once, into facts: copying every payment
    // map to read its dates made the clients' first visit slow on a big business.
    QList<PaymentFacts> all;
    for (const Row &order : orders) {
        const QVariant status = order.value(QStringLiteral("status"));
        if (isCancelledStatus(status))
            continue;
        const bool done = isCompletedStatus(status);
        const double income = countOrder(m, order, done);
        const double budget = getClientBudget(order);
        const auto id = integerId(order.value(QStringLiteral("id")));
        const QList<PaymentFacts> facts = id ? paymentFacts(payments.value(*id)) : QList<PaymentFacts>{};
        all += facts;
        const double ours = computeReceivedIncome(done, facts, budget, income, now);
        for (const PaymentFacts &p : facts) {
            if (p.paid())
                continue;
            const QDateTime &planned = p.plannedAt;
            if (planned.isValid())
                m.maxOverdueDays = int(std::clamp<qint64>(planned.date().daysTo(today), m.maxOverdueDays, 100000));
        }
        m.received += ours;
        m.owed += std::max(0.0, income - ours);
    }
    m.avgPayDelayDays = averagePayDelayDays(all);
    return m;
}

ClientMoney clientMoneyOf(const OrdersByClient &index, const Row &client, const QDateTime &now)
{
    return computeClientMoney(ordersOfClient(index, client), index.orderPayments, now);
}

ClientMoney totalClientMoney(const OrdersByClient &index, const Rows &clients, const QDateTime &now)
{
    QSet<qint64> seen;
    Rows unique;
    for (const Row &client : clients) {
        for (const Row &order : ordersOfClient(index, client)) {
            const qint64 id = order.value(QStringLiteral("id")).toLongLong();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            unique.append(order);
        }
    }
    return computeClientMoney(unique, index.orderPayments, now);
}

ClientBook makeClientBook(Rows clients, const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now)
{
    ClientBook book;
    book.clients = std::move(clients);
    book.index = indexOrdersByClient(orders, payments);
    book.now = asInstant(now.isValid() ? now : Clock::instance().now());
    book.ordersOf.reserve(book.clients.size());
    for (const Row &c : std::as_const(book.clients))
        if (const auto id = integerId(c.value(QStringLiteral("id"))); id && *id != 0)
            book.ordersOf.insert(*id, computeClientOrderFigures(ordersOfClient(book.index, c)));
    return book;
}

ClientMoney ClientBook::orderFiguresOf(const Row &client) const
{
    const auto id = integerId(client.value(QStringLiteral("id")));
    if (id && *id != 0)
        if (const auto it = ordersOf.constFind(*id); it != ordersOf.constEnd())
            return *it;
    return computeClientOrderFigures(ordersOfClient(index, client));
}

ClientMoney ClientBook::moneyOf(const Row &client) const
{
    const auto id = integerId(client.value(QStringLiteral("id")));
    if (!id || *id == 0 || !ordersOf.contains(*id))
        return clientMoneyOf(index, client, now);
    if (const auto it = m_money.constFind(*id); it != m_money.constEnd())
        return *it;
    const ClientMoney m = clientMoneyOf(index, client, now);
    m_money.insert(*id, m);
    return m;
}

const ClientMoney &ClientBook::withoutClient() const
{
    if (!m_withoutClient)
        m_withoutClient = computeClientMoney(ordersWithoutClient(index), index.orderPayments, now);
    return *m_withoutClient;
}

namespace {
KeptAtDataState<std::shared_ptr<const ClientBook>> &keptClientBook()
{
    static KeptAtDataState<std::shared_ptr<const ClientBook>> kept;
    return kept;
}
} // namespace

int clientBookReads() { return keptClientBook().reads; }

std::shared_ptr<const ClientBook> currentClientBook()
{
    const auto *book = keptClientBook().at(currentDataStateKey());
    return book ? *book : nullptr;
}

QCoro::Task<std::shared_ptr<const ClientBook>> loadClientBook()
{
    const DataStateKey key = currentDataStateKey();
    if (std::shared_ptr<const ClientBook> book = currentClientBook())
        co_return book;
    Rows clients = co_await listClients();
    Rows orders = co_await listOrders();
    PaymentsByOrder payments = co_await paymentsByOrder();
    auto book = std::make_shared<const ClientBook>(makeClientBook(std::move(clients), orders, payments));
    keptClientBook().keep(key, book);
    co_return book;
}

} // namespace tarvolen
