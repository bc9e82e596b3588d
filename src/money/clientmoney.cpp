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

#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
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

namespace {
// A book summed in steps: the index of the orders first, then runs of
// clients. Any thread may take the next step (the rules only read the rows):
// the pool's thread that was given the job, and the screen that needs the
// book, which so never waits on work nobody has started.
class BookJob
{
public:
    BookJob(Rows clients, Rows orders, PaymentsByOrder payments, const QDateTime &now)
        : m_orders(std::move(orders))
        , m_payments(std::move(payments))
    {
        m_book.clients = std::move(clients);
        m_book.now = asInstant(now.isValid() ? now : Clock::instance().now());
    }
    DataStateKey key;

    // Takes steps until none is left to take.
    void work()
    {
        while (step()) {
        }
    }
    // Takes what steps are left, waits for those taken elsewhere, and hands over the book.
    ClientBook finish()
    {
        work();
        {
            QMutexLocker locked(&m_lock);
            while (m_left > 0)
                m_stepDone.wait(&m_lock);
        }
        const Rows &clients = m_book.clients;
        m_book.ordersOf.reserve(clients.size());
        for (qsizetype i = 0; i < clients.size(); ++i)
            if (const auto id = integerId(clients.at(i).value(QStringLiteral("id"))); id && *id != 0)
                m_book.ordersOf.insert(*id, m_figures.at(i));
        m_figures = {};
        return std::move(m_book);
    }

private:
    static constexpr int kRuns = 8;
    bool step()
    {
        const int s = m_next.fetch_add(1);
        if (s > kRuns)
            return false;
        if (s == 0) {
            m_book.index = indexOrdersByClient(m_orders, m_payments);
            m_figures.resize(m_book.clients.size());
            m_out = m_figures.data(); // taken once: the runs write through it from several threads
            m_orders = {};
            m_payments = {};
        } else {
            {
                QMutexLocker locked(&m_lock);
                while (!m_indexed)
                    m_stepDone.wait(&m_lock);
            }
            const qsizetype n = m_book.clients.size(), from = n * (s - 1) / kRuns, to = n * s / kRuns;
            ClientMoney *out = m_out + from;
            for (qsizetype i = from; i < to; ++i)
                *out++ = computeClientOrderFigures(ordersOfClient(m_book.index, m_book.clients.at(i)));
        }
        QMutexLocker locked(&m_lock);
        if (s == 0)
            m_indexed = true;
        --m_left;
        m_stepDone.wakeAll();
        return true;
    }

    ClientBook m_book;
    Rows m_orders;
    PaymentsByOrder m_payments;
    QList<ClientMoney> m_figures;
    ClientMoney *m_out = nullptr;
    std::atomic<int> m_next{0};
    QMutex m_lock;
    QWaitCondition m_stepDone;
    bool m_indexed = false;
    int m_left = kRuns + 1;
};
} // namespace

ClientBook makeClientBook(Rows clients, const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now)
{
    BookJob job(std::move(clients), orders, payments, now);
    return job.finish();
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

namespace {
std::shared_ptr<BookJob> &pendingBook()
{
    static std::shared_ptr<BookJob> pending;
    return pending;
}
} // namespace

QCoro::Task<void> prefetchClientBook()
{
    const DataStateKey key = currentDataStateKey();
    if (currentClientBook() || (pendingBook() && pendingBook()->key == key))
        co_return;
    Rows clients = co_await listClients();
    Rows orders = co_await listOrders();
    PaymentsByOrder payments = co_await paymentsByOrder();
    if (!(currentDataStateKey() == key) || currentClientBook())
        co_return; // written meanwhile, or summed by another screen
    auto job = std::make_shared<BookJob>(std::move(clients), std::move(orders), std::move(payments), Clock::instance().now());
    job->key = key;
    pendingBook() = job;
    QThreadPool::globalInstance()->start([job] { job->work(); });
}

QCoro::Task<std::shared_ptr<const ClientBook>> loadClientBook()
{
    const DataStateKey key = currentDataStateKey();
    if (std::shared_ptr<const ClientBook> book = currentClientBook())
        co_return book;
    std::shared_ptr<const ClientBook> book;
    if (std::shared_ptr<BookJob> job = pendingBook(); job && job->key == key) {
        pendingBook().reset();
        book = std::make_shared<const ClientBook>(job->finish());
    } else {
        Rows clients = co_await listClients();
        Rows orders = co_await listOrders();
        PaymentsByOrder payments = co_await paymentsByOrder();
        book = std::make_shared<const ClientBook>(makeClientBook(std::move(clients), orders, payments));
    }
    keptClientBook().keep(key, book);
    co_return book;
}

} // namespace tarvolen
