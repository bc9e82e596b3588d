#pragma once

#include "data/database.h"
#include "moneyperiods.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <optional>

namespace tarvolen {

// Rows of `expenses`. Amounts are the user's money unless the payer is the
// client ("client"), whose money only uses up an order's transit. No function
// here signals a data change; callers call notifyDataChanged() after writing.

// The payer text, trimmed and lower-cased, is "client".
bool isClientPayer(const QVariant &payer);
// The row's `taskId` when it is an integer; none otherwise (such rows are skipped).
std::optional<qint64> expenseTaskId(const Row &expense);

// The kind of one expense, the same on every money screen: paid from the
// client's budget; fixed (a business expense, or an own expense of a cancelled
// order, which no income carries); else an order's own (an absent order id too).
enum class ExpenseKind { Project, Fixed, ClientPaid };
ExpenseKind expenseKindOf(const Row &expense, const QSet<qint64> &cancelledOrders);

struct ExpenseSplit
{
    double clientPaid = 0;
    double own = 0;
};
using ExpenseSplitByOrder = QHash<qint64, ExpenseSplit>;

// One expense's columns read once, as the functions below read them, for the
// passes that visit the same expenses many times.
struct ExpenseFacts
{
    std::optional<qint64> taskId; // expenseTaskId
    bool kindIdRead = false;      // taskId as expenseKindOf reads it
    qint64 kindId = 0;
    bool clientPaid = false;
    QString createdAt; // null when the column is NULL
    double amount = 0;
};
QList<ExpenseFacts> expenseFacts(const Rows &expenses);

// The sums over rows already read. `since` is compared as text with
// `createdAt`, both in the one stored date form; an empty `since` means all time.
// Counted rows: taskId 0 or a live notes id.
double sumOwnExpensesIn(const Rows &expenses, const QSet<qint64> &liveIds, const QString &since = {});
// The rows sumOwnExpensesIn counts, read once for many sums over them: each
// sum adds the same amounts in the same order as sumOwnExpensesIn would.
class OwnExpenses
{
public:
    OwnExpenses(const Rows &expenses, const QSet<qint64> &liveIds);
    OwnExpenses(const QList<ExpenseFacts> &expenses, const QSet<qint64> &liveIds);
    double sumSince(const QString &since = {}) const;

private:
    struct Item
    {
        QString createdAt; // null when the column is NULL
        double amount = 0;
    };
    QList<Item> m_items;
};
MonthMap ownExpensesByMonthIn(const Rows &expenses, const QSet<qint64> &liveIds, const QString &since);
MonthMap ownExpensesByMonthIn(const QList<ExpenseFacts> &expenses, const QSet<qint64> &liveIds, const QString &since);
double businessExpensesIn(const Rows &expenses, const QString &since);
double businessExpensesIn(const QList<ExpenseFacts> &expenses, const QString &since);
double cancelledOrderExpensesIn(const Rows &expenses, const QSet<qint64> &cancelledIds, const QString &since);
double cancelledOrderExpensesIn(const QList<ExpenseFacts> &expenses, const QSet<qint64> &cancelledIds, const QString &since);
// Expenses of the fixed kind (expenseKindOf) created since `since`: the month's
// fixed costs of the overview and of the expenses tab alike.
double fixedExpensesIn(const Rows &expenses, const QSet<qint64> &cancelledIds, const QString &since);
double fixedExpensesIn(const QList<ExpenseFacts> &expenses, const QSet<qint64> &cancelledIds, const QString &since);
ExpenseSplitByOrder splitExpensesByOrder(const Rows &expenses);
ExpenseSplitByOrder splitExpensesByOrder(const QList<ExpenseFacts> &expenses);

// The store.
QCoro::Task<Rows> loadAllExpenses();                // newest id first
QCoro::Task<Rows> loadOrderExpenses(qint64 taskId); // 0 = business expenses; newest id first
// Gives the row a new record id when it has none; answers the row's id.
QCoro::Task<qint64> insertExpense(Row values);
// 0 without touching the database when the map is empty.
QCoro::Task<int> updateExpense(qint64 id, Row values);
QCoro::Task<int> deleteExpense(qint64 id);
// The same on an open handle, for several writes in one transaction.
qint64 insertExpense(Database &db, Row values);
int deleteExpense(Database &db, qint64 id);
// 0 without touching the database when the map is empty.
int updateExpense(Database &db, qint64 id, const Row &values);
QCoro::Task<ExpenseSplitByOrder> loadExpenseSplitByOrder();
QCoro::Task<double> sumOwnExpensesAllTime();
QCoro::Task<double> sumOwnExpensesSince(QDateTime since);
QCoro::Task<MonthMap> ownExpensesByMonthSince(QDateTime since);
QCoro::Task<double> businessExpensesSince(QDateTime since);
QCoro::Task<double> cancelledOrderExpensesSince(QDateTime since);
QCoro::Task<double> sumOwnExpensesOfOrder(qint64 taskId);

} // namespace tarvolen
