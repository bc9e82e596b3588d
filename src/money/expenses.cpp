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

bool createdSince(const Row &row, const QString &since)
{
    if (since.isEmpty())
        return true;
    const QVariant v = row.value(QStringLiteral("createdAt"));
    return !v.isNull() && v.toString() >= since;
}

bool isCounted(const Row &row, const QSet<qint64> &liveIds, qint64 *taskIdOut = nullptr)
{
    const auto taskId = expenseTaskId(row);
    if (!taskId)
        return false;
    if (taskIdOut)
        *taskIdOut = *taskId;
    return *taskId == 0 || liveIds.contains(*taskId);
}

double amountOf(const Row &row) { return amountValue(row.value(QStringLiteral("amount"))); }

} // namespace

bool isClientPayer(const QVariant &payer)
{
    return !payer.isNull() && payer.toString().trimmed().toLower() == QLatin1String("client");
}

std::optional<qint64> expenseTaskId(const Row &expense)
{
    return rowIntegerId(expense.value(QStringLiteral("taskId")), IdText::Accept);
}

double sumOwnExpensesIn(const Rows &expenses, const QSet<qint64> &liveIds, const QString &since)
{
    double sum = 0;
    for (const Row &row : expenses)
        if (!isClientPayer(row.value(QStringLiteral("payer"))) && isCounted(row, liveIds) && createdSince(row, since))
            sum += amountOf(row);
    return sum;
}

OwnExpenses::OwnExpenses(const Rows &expenses, const QSet<qint64> &liveIds)
{
    for (const Row &row : expenses) {
        if (isClientPayer(row.value(QStringLiteral("payer"))) || !isCounted(row, liveIds))
            continue;
        const QVariant created = row.value(QStringLiteral("createdAt"));
        m_items.append({created.isNull() ? QString() : created.toString(), amountOf(row)});
    }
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
    MonthMap out;
    for (const Row &row : expenses) {
        if (isClientPayer(row.value(QStringLiteral("payer"))) || !isCounted(row, liveIds) || !createdSince(row, since))
            continue;
        const QString created = row.value(QStringLiteral("createdAt")).toString();
        if (created.size() < 7)
            continue;
        addMonthAmounts(out, created.left(7), amountOf(row));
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

double businessExpensesIn(const Rows &expenses, const QString &since)
{
    double sum = 0;
    for (const Row &row : expenses)
        if (expenseTaskId(row) == 0 && createdSince(row, since))
            sum += amountOf(row);
    return sum;
}

double cancelledOrderExpensesIn(const Rows &expenses, const QSet<qint64> &cancelledIds, const QString &since)
{
    if (cancelledIds.isEmpty())
        return 0;
    double sum = 0;
    for (const Row &row : expenses) {
        const auto taskId = expenseTaskId(row);
        if (taskId && cancelledIds.contains(*taskId) && !isClientPayer(row.value(QStringLiteral("payer")))
            && createdSince(row, since))
            sum += amountOf(row);
    }
    return sum;
}

double fixedExpensesIn(const Rows &expenses, const QSet<qint64> &cancelledIds, const QString &since)
{
    double sum = 0;
    for (const Row &row : expenses)
        if (expenseKindOf(row, cancelledIds) == ExpenseKind::Fixed && createdSince(row, since))
            sum += amountOf(row);
    return sum;
}

ExpenseSplitByOrder splitExpensesByOrder(const Rows &expenses)
{
    ExpenseSplitByOrder out;
    for (const Row &row : expenses) {
        const auto taskId = expenseTaskId(row);
        if (!taskId)
            continue;
        ExpenseSplit &split = out[*taskId];
        if (isClientPayer(row.value(QStringLiteral("payer"))))
            split.clientPaid += amountOf(row);
        else
            split.own += amountOf(row);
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
