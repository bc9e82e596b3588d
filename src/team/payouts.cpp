#include "payouts.h"

#include "settlements.h"
#include "teamrows.h"
#include "teamservice.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/recordid.h"
#include "money/expenses.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"

namespace tarvolen {

static inline QString payoutText8(const char *s) { return QString::fromUtf8(s); }

namespace {
bool g_payoutRunning = false;

struct PayoutRunningMark
{
    PayoutRunningMark() { g_payoutRunning = true; }
    ~PayoutRunningMark() { g_payoutRunning = false; }
};

double payoutOwedOn(Database &db, qint64 memberId, qint64 taskId)
{
    double accrued = 0, paid = 0;
    for (const Row &a : db.rawQuery(payoutText8("SELECT memberId, amount FROM task_assignees WHERE taskId = ?"), {taskId}))
        if (teamIntField(a.value(payoutText8("memberId"))) == memberId)
            accrued += teamAmountField(a.value(payoutText8("amount")));
    for (const Row &e : db.rawQuery(payoutText8("SELECT memberId, amount FROM expenses WHERE taskId = ?"), {taskId}))
        if (teamIntField(e.value(payoutText8("memberId"))) == memberId)
            paid += teamAmountField(e.value(payoutText8("amount")));
    return roundKopecks(roundKopecks(accrued) - roundKopecks(paid));
}
} // namespace

QCoro::Task<PayoutResult> recordMemberPayout(qint64 memberId, qint64 taskId, QString memberName)
{
    PayoutResult result;
    if (!TeamService::instance().canEditFinances()) {
        result.status = PayoutResult::Forbidden;
        co_return result;
    }
    if (g_payoutRunning) {
        result.status = PayoutResult::Busy;
        co_return result;
    }
    if (memberId == 0 || taskId < 1)
        co_return result;
    PayoutRunningMark mark;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) {
        const double remainder = payoutOwedOn(txn, memberId, taskId);
        if (remainder <= 0)
            return;
        const qint64 id = newRecordId();
        txn.insert(payoutText8("expenses"), Row{{payoutText8("id"), id},
                                       {payoutText8("taskId"), taskId},
                                       {payoutText8("category"), kPayoutCategory},
                                       {payoutText8("title"), QString(payoutText8("Выплата: ") + memberName)},
                                       {payoutText8("amount"), paymentAmountText(remainder)},
                                       {payoutText8("payer"), payoutText8("")},
                                       {payoutText8("createdAt"), isoNow()},
                                       {payoutText8("memberId"), memberId}});
        result.status = PayoutResult::Recorded;
        result.expenseId = id;
        result.amount = remainder;
    });
    if (result.status == PayoutResult::Recorded)
        notifyDataChanged(ChangedRows{{taskId}});
    co_return result;
}

QCoro::Task<bool> undoMemberPayout(qint64 expenseId)
{
    const int n = co_await deleteExpense(expenseId);
    if (n > 0)
        notifyDataChanged();
    co_return n > 0;
}

} // namespace tarvolen
