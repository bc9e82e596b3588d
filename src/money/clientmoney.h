#pragma once

#include "data/database.h"
#include "orders/orderstore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <memory>
#include <optional>

namespace tarvolen {

// Orders grouped by client, and what each client brought in and still owes.
// Income figures are the user's income (fees); payments are client money.

struct OrdersByClient
{
    QHash<qint64, Rows> byClientId;
    // Orders without a usable clientId, by clientName trimmed and lower-cased.
    // An order linked by id is never here, so it counts for one client only.
    QHash<QString, Rows> byName;
    Rows withoutClient;
    PaymentsByOrder orderPayments;
};

struct ClientMoney
{
    qint64 orderCount = 0;
    qint64 activeCount = 0;
    double income = 0;     // fees of the orders that are not cancelled
    // The part of income recognised by the one rule (recognitionOf): a new
    // order's fee is not recognised yet. Screens that say "Признано" show this.
    double recognised = 0;
    double received = 0; // income part of the money received
    double owed = 0;     // income still owed
    double avgPayDelayDays = 0;
    int maxOverdueDays = 0;
    bool feeMissing = false;
};

// The order's clientId when it is an integer of at least 1.
std::optional<qint64> orderClientId(const Row &order);

OrdersByClient indexOrdersByClient(const Rows &orders, const PaymentsByOrder &payments = {});
// The orders linked by id, else those matched by name only.
Rows ordersOfClient(const OrdersByClient &index, const Row &client);
const Rows &ordersWithoutClient(const OrdersByClient &index);
ClientMoney computeClientMoney(const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now = {});
ClientMoney clientMoneyOf(const OrdersByClient &index, const Row &client, const QDateTime &now = {});
// Totals over several clients, each order counted once even when two clients
// of the same name both reach it.
ClientMoney totalClientMoney(const OrdersByClient &index, const Rows &clients, const QDateTime &now = {});

// What a client's orders give without reading their payments: orderCount,
// activeCount, income, recognised and feeMissing as computeClientMoney
// gives them; the figures of money received are left at 0.
ClientMoney computeClientOrderFigures(const Rows &orders);

// The live clients with their money at one data state, as the clients
// screens read them. What the orders alone give is summed for every client
// at once; a client's money received and owed, and that of the orders
// without a client, the first time a screen asks for it (a screen shows a
// few clients' figures, not thousands), always at the book's `now`.
struct ClientBook
{
    Rows clients;
    OrdersByClient index;
    QDateTime now;
    QHash<qint64, ClientMoney> ordersOf; // by client id, for clients that have one

    // The client's figures without their payments.
    ClientMoney orderFiguresOf(const Row &client) const;
    // The client's whole money, summed once per book.
    ClientMoney moneyOf(const Row &client) const;
    const ClientMoney &withoutClient() const; // the orders without a client
    // How many clients' whole money this book summed, for tests.
    int moneySums() const { return int(m_money.size()); }

private:
    mutable QHash<qint64, ClientMoney> m_money;
    mutable std::optional<ClientMoney> m_withoutClient;
};
ClientBook makeClientBook(Rows clients, const Rows &orders, const PaymentsByOrder &payments, const QDateTime &now = {});
// The book of the current data state: read and summed at most once per
// state, and shared by every screen made again with nothing changed.
QCoro::Task<std::shared_ptr<const ClientBook>> loadClientBook();
// Reads the rows of the current data state and starts summing their book on
// a pool thread, for a screen being made: loadClientBook then takes it,
// summing itself what the pool has not started on yet.
QCoro::Task<void> prefetchClientBook();
// The book kept for the current data state without reading, or null.
std::shared_ptr<const ClientBook> currentClientBook();
// How many times loadClientBook read the rows, for tests.
int clientBookReads();

} // namespace tarvolen
