#pragma once

#include "data/database.h"

#include <QDateTime>
#include <optional>

namespace tarvolen {

// The money of one order. Two units never mix here:
//  - client money (gross): the budget (`amount`) and every payment row's
//    amount, what the client transfers, transit included;
//  - income: the user's own fee, and the share income ÷ budget of each payment.
// Every function names its unit. `now` invalid means Clock::instance().now().

// Money value of a stored amount: a number as it is, a text through
// parseAmount; never NaN or infinite.
double amountValue(const QVariant &value);
// A payment row's `amount` (client money).
double paymentAmount(const Row &payment);
// A stored date, or an invalid QDateTime when absent or not a date; read
// with parseIsoInstant, so it compares cheaply with asInstant() bounds.
QDateTime rowDate(const Row &row, const QString &column);
// The same reading of a value already taken from its row.
QDateTime dateValue(const QVariant &value);
// Payments whose paidAt, plannedAt and createdAt are read once into QDateTime
// values (an unreadable one into a missing one), for sums that pass over the
// same rows many times; rowDate answers the same for them.
Rows withPaymentDatesRead(const Rows &payments);
// A payment counts as paid when its `paidAt` parses; every other one is a promise.
bool isPaidPayment(const Row &payment);

// One payment's dates and amount read once, as rowDate and paymentAmount read
// them, for passes that visit the same payments many times.
struct PaymentFacts
{
    QDateTime paidAt, plannedAt, createdAt; // invalid when absent or not a date
    double amount = 0;                      // client money
    bool paid() const { return paidAt.isValid(); }
};
PaymentFacts paymentFacts(const Row &payment);
QList<PaymentFacts> paymentFacts(const Rows &payments);

// Client money: the budget, `parseAmount` of `amount`.
double getClientBudget(const Row &order);
// Income: the fee when above 0, else the budget.
double computeOrderIncome(const Row &order);
// An order's profit: its income less its own expenses, the part of them the
// client's leftover transit covers (budget less income less what the client's
// budget already paid) not counted. One rule for the pulse, the assistant's
// summary and its expense card.
double orderProfit(double income, double budget, double clientPaidExpenses, double ownExpenses);
// The own expenses of one order that cut its income: those the client's
// leftover transit does not pay for.
double chargedOwnExpenses(double income, double budget, double clientPaidExpenses, double ownExpenses);
// Client money passing through: budget − fee when 0 < fee < budget, else 0.
double computeOrderTransit(const Row &order);
// A budget is stated but no fee.
bool isOrderWithoutFee(const Row &order);

struct PaidWindow
{
    std::optional<QDateTime> from;  // inclusive
    std::optional<QDateTime> until; // exclusive
};
// Client money: paid payments dated before tomorrow 00:00, within the window.
double sumPaidPayments(const Rows &payments, const PaidWindow &window = {}, const QDateTime &now = {});
double sumPaidPayments(const QList<PaymentFacts> &payments, const PaidWindow &window = {}, const QDateTime &now = {});

// Client money received: with any payment row, only the paid ones count;
// without rows a done order counts as paid in full (max of budget and income).
double computeReceivedAmount(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now = {});
// Income received: the income share of the received money, at most the income.
double computeReceivedIncome(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now = {});
double computeReceivedIncome(bool isDone, const QList<PaymentFacts> &payments, double budget, double income,
                             const QDateTime &now = {});
// Income still to come, never below 0.
double computeRemainingIncome(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now = {});
// Client money still to come: what the client has to transfer so that the
// order is paid in full (budget − paid when the budget exceeds the income),
// rounded to kopecks. This, not the remaining income, is what a payment that
// settles the order records.
double computeClientRemainder(bool isDone, const Rows &payments, double budget, double income, const QDateTime &now = {});

// One transfer split into the user's share (income) and transit (client money
// that only passes through).
struct FeeShare
{
    double share = 0;
    double transit = 0;
};
FeeShare splitFeeShare(double amount, double income, double budget);

// Rounds roubles to kopecks, for sums that must balance.
double roundKopecks(double amount);

// One order's money against its expenses, for the order card and the work
// chats alike. Client-paid expenses use up the transit (budget − income)
// first; own expenses use what is left of it, and the rest cuts the income.
// Every figure in whole kopecks: a budget spent to the kopeck leaves no
// overspend of 1e-12.
struct OrderMoneySplit
{
    double budget = 0, fee = 0, own = 0, clientPaid = 0;
    double income = 0;        // the fee when above 0, else the budget
    double expenseBudget = 0; // the transit: budget − income, at least 0
    double freeBeforeOwn = 0; // the transit left after client-paid expenses
    double covered = 0;       // own expenses the transit covers
    double overspend = 0;     // own expenses beyond it (the overrun)
    double net = 0;           // income − overrun (the result)
    double freeLeft = 0;      // transit still unspent
    bool hasFee = false, transit = false;
};
OrderMoneySplit splitOrderMoney(const Row &order, const Rows &expenses);


// Amount text for inputs and files: "1500", "1500.50", no grouping.
QString formatAmountPlain(double x);
// Only the ASCII digits of the text.
QString keepDigits(const QString &text);

} // namespace tarvolen
