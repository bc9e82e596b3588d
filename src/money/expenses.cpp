#include "expenses.h"
#include "rowids.h"

#include "orderfinance.h"

#include "data/databaseservice.h"
#include "data/recordid.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "orders/rowcolumns.h"
#include "platform/isotime.h"

#include <cmath>

namespace tarvolen {

// GCC 12 cannot take QStringLiteral inside a coroutine body.
inline QString text8(const char *s) { return QString::fromUtf8(s); }

namespace {

const QString kExpenses = QStringLiteral("expenses");

QCoro::Task<std::shared_ptr<Database>> db() { return DatabaseService::instance().getDatabase(); }

double amountOf(const Row &row) { return amountValue(row.value(QStringLiteral("amount"))); }

bool createdSince(const ExpenseFacts &e, const QString &since)
{
    return since.isEmpty() || (!e.createdAt.isNull() && e.createdAt >= since);
}

bool isCounted(const ExpenseFacts &e, const QSet<qint64> &liveIds)
{
    return e.taskId && (*e.taskId == 0 || liveIds.contains(*e.taskId));
}

ExpenseKind kindOf(const ExpenseFacts &e, const QSet<qint64> &cancelledOrders)
{
    if (e.clientPaid)
        return ExpenseKind::ClientPaid;
    if (e.kindIdRead && (e.kindId == 0 || cancelledOrders.contains(e.kindId)))
        return ExpenseKind::Fixed;
    return ExpenseKind::Project;
}

} // namespace

bool isClientPayer(const QVariant &payer)
{
    return !payer.isNull() && payer.toString().trimmed().toLower() == QLatin1String("client");
}

std::optional<qint64> expenseTaskId(const Row &expense)
{
    return rowIntegerId(expense.value(QStringLiteral("taskId")), IdText::Accept);
}

QList<ExpenseFacts> expenseFacts(const Rows &expenses)
{
    QList<ExpenseFacts> out;
    out.reserve(expenses.size());
    for (const Row &row : expenses) {
        ExpenseFacts e;
        e.taskId = expenseTaskId(row);
        const QVariant t = row.value(QStringLiteral("taskId"));
        if (!t.isNull())
            e.kindId = t.toLongLong(&e.kindIdRead);
        e.clientPaid = isClientPayer(row.value(QStringLiteral("payer")));
        const QVariant created = row.value(QStringLiteral("createdAt"));
        e.createdAt = created.isNull() ? QString() : created.toString();
        e.amount = amountValue(row.value(QStringLiteral("amount")));
        out.append(e);
    }
    return out;
}

double sumOwnExpensesIn(const Rows &expenses, const QSet<qint64> &liveIds, const QString &since)
{
    double sum = 0;
    for (const ExpenseFacts &e : expenseFacts(expenses))
        if (!e.clientPaid && isCounted(e, liveIds) && createdSince(e, since))
            sum += e.amount;
    return sum;
}

OwnExpenses::OwnExpenses(const Rows &expenses, const QSet<qint64> &liveIds)
    : OwnExpenses(expenseFacts(expenses), liveIds)
{
}

OwnExpenses::OwnExpenses(const QList<ExpenseFacts> &expenses, const QSet<qint64> &liveIds)
{
    for (const ExpenseFacts &e : expenses)
        if (!e.clientPaid && isCounted(e, liveIds))
            m_items.append({e.createdAt, e.amount});
}

double OwnExpenses::sumSince(const QString &since) const
{
    double sum = 0;
    for (const Item &item : m_items)
        if (since.isEmpty() || (!item.createdAt.isNull() && item.createdAt >= since))
            sum += item.amount;
    return sum;
}

MonthMap ownExpensesByMonthIn(const Rows &expenses, const QSet<qint64> &liveIds, const QString &since)
{
    return ownExpensesByMonthIn(expenseFacts(expenses), liveIds, since);
}

MonthMap ownExpensesByMonthIn(const QList<ExpenseFacts> &expenses, const QSet<qint64> &liveIds, const QString &since)
{
    MonthMap out;
    for (const ExpenseFacts &e : expenses) {
        if (e.clientPaid || !isCounted(e, liveIds) || !createdSince(e, since))
            continue;
        if (e.createdAt.size() < 7)
            continue;
        addMonthAmounts(out, e.createdAt.left(7), e.amount);
    }
    return out;
}

ExpenseKind expenseKindOf(const Row &expense, const QSet<qint64> &cancelledOrders)
{
    if (isClientPayer(expense.value(QStringLiteral("payer"))))
        return ExpenseKind::ClientPaid;
    const QVariant t = expense.value(QStringLiteral("taskId"));
    bool ok = false;
    const qint64 id = t.isNull() ? -1 : t.toLongLong(&ok);
    if (ok && (id == 0 || cancelledOrders.contains(id)))
        return ExpenseKind::Fixed;
    return ExpenseKind::Project;
}

double businessExpensesIn(const Rows &expenses, const QString &since) { return businessExpensesIn(expenseFacts(expenses), since); }

double businessExpensesIn(const QList<ExpenseFacts> &expenses, const QString &since)
{
    double sum = 0;
    for (const ExpenseFacts &e : expenses)
        if (e.taskId == 0 && createdSince(e, since))
            sum += e.amount;
    return sum;
}

double cancelledOrderExpensesIn(const Rows &expenses, const QSet<qint64> &cancelledIds, const QString &since)
{
    if (cancelledIds.isEmpty())
        return 0;
    return cancelledOrderExpensesIn(expenseFacts(expenses), cancelledIds, since);
}

double cancelledOrderExpensesIn(const QList<ExpenseFacts> &expenses, const QSet<qint64> &cancelledIds, const QString &since)
{
    if (cancelledIds.isEmpty())
        return 0;
    double sum = 0;
    for (const ExpenseFacts &e : expenses)
        if (e.taskId && cancelledIds.contains(*e.taskId) && !e.clientPaid && createdSince(e, since))
            sum += e.amount;
    return sum;
}

double fixedExpensesIn(const Rows &expenses, const QSet<qint64> &cancelledIds, const QString &since)
{
    return fixedExpensesIn(expenseFacts(expenses), cancelledIds, since);
}

double fixedExpensesIn(const QList<ExpenseFacts> &expenses, const QSet<qint64> &cancelledIds, const QString &since)
{
    double sum = 0;
    for (const ExpenseFacts &e : expenses)
        if (kindOf(e, cancelledIds) == ExpenseKind::Fixed && createdSince(e, since))
            sum += e.amount;
    return sum;
}

ExpenseSplitByOrder splitExpensesByOrder(const Rows &expenses) { return splitExpensesByOrder(expenseFacts(expenses)); }

ExpenseSplitByOrder splitExpensesByOrder(const QList<ExpenseFacts> &expenses)
{
    ExpenseSplitByOrder out;
    for (const ExpenseFacts &e : expenses) {
        if (!e.taskId)
            continue;
        ExpenseSplit &split = out[*e.taskId];
        if (e.clientPaid)
            split.clientPaid += e.amount;
        else
            split.own += e.amount;
    }
    return out;
}

QCoro::Task<Rows> loadAllExpenses()
{
    auto d = co_await db();
    Rows rows = d->query(kExpenses, {}, {}, {}, text8("id DESC"));
    co_return rows;
}

QCoro::Task<Rows> loadOrderExpenses(qint64 taskId)
{
    auto d = co_await db();
    Rows rows = d->query(kExpenses, {}, text8("taskId = ?"), {taskId}, text8("id DESC"));
    co_return rows;
}

qint64 insertExpense(Database &d, Row values)
{
    requireFinanceRight();
    if (values.value(text8("id")).isNull())
        values.insert(text8("id"), newRecordId());
    requireColumns(d, kExpenses, values);
    d.insert(kExpenses, values);
    return values.value(text8("id")).toLongLong();
}

int deleteExpense(Database &d, qint64 id)
{
    requireFinanceRight();
    return d.remove(kExpenses, text8("id = ?"), {id});
}

QCoro::Task<qint64> insertExpense(Row values)
{
    auto d = co_await db();
    co_return insertExpense(*d, std::move(values));
}

int updateExpense(Database &d, qint64 id, const Row &values)
{
    if (values.isEmpty())
        return 0;
    requireFinanceRight();
    requireColumns(d, kExpenses, values);
    return d.update(kExpenses, values, text8("id = ?"), {id});
}

QCoro::Task<int> updateExpense(qint64 id, Row values)
{
    if (values.isEmpty())
        co_return 0;
    auto d = co_await db();
    co_return updateExpense(*d, id, values);
}

QCoro::Task<int> deleteExpense(qint64 id)
{
    auto d = co_await db();
    co_return deleteExpense(*d, id);
}

QCoro::Task<ExpenseSplitByOrder> loadExpenseSplitByOrder()
{
    auto d = co_await db();
    const Rows rows = d->query(kExpenses, {text8("taskId"), text8("amount"), text8("payer")});
    co_return splitExpensesByOrder(rows);
}

QCoro::Task<double> sumOwnExpensesAllTime()
{
    auto d = co_await db();
    const NoteIdSets ids = noteIdSets(*d);
    const Rows rows = d->query(kExpenses, {text8("taskId"), text8("amount"), text8("payer")});
    co_return sumOwnExpensesIn(rows, ids.live);
}

QCoro::Task<double> sumOwnExpensesSince(QDateTime since)
{
    auto d = co_await db();
    const NoteIdSets ids = noteIdSets(*d);
    const QString from = toIsoLocal(since);
    const Rows rows = d->query(kExpenses, {}, text8("createdAt >= ?"), {from});
    co_return sumOwnExpensesIn(rows, ids.live, from);
}

QCoro::Task<MonthMap> ownExpensesByMonthSince(QDateTime since)
{
    auto d = co_await db();
    const NoteIdSets ids = noteIdSets(*d);
    const QString from = toIsoLocal(since);
    const Rows rows = d->query(kExpenses, {}, text8("createdAt >= ?"), {from});
    co_return ownExpensesByMonthIn(rows, ids.live, from);
}

QCoro::Task<double> businessExpensesSince(QDateTime since)
{
    auto d = co_await db();
    const QString from = toIsoLocal(since);
    const Rows rows = d->query(kExpenses, {}, text8("taskId = ? AND createdAt >= ?"), {0, from});
    co_return businessExpensesIn(rows, from);
}

QCoro::Task<double> cancelledOrderExpensesSince(QDateTime since)
{
    auto d = co_await db();
    const NoteIdSets ids = noteIdSets(*d);
    if (ids.cancelled.isEmpty())
        co_return 0.0;
    const QString from = toIsoLocal(since);
    const Rows rows = d->query(kExpenses, {}, text8("createdAt >= ?"), {from});
    co_return cancelledOrderExpensesIn(rows, ids.cancelled, from);
}

QCoro::Task<double> sumOwnExpensesOfOrder(qint64 taskId)
{
    auto d = co_await db();
    const Rows rows = d->query(kExpenses, {}, text8("taskId = ?"), {taskId});
    double sum = 0;
    for (const Row &row : rows)
        if (!isClientPayer(row.value(text8("payer"))))
            sum += amountOf(row);
    co_return sum;
}

} // namespace tarvolen
