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

static inline QString t8(const char *s) { return QString::fromUtf8(s); }

namespace {
bool g_payoutRunning = false;

struct RunningMark
{
    RunningMark() { g_payoutRunning = true; }
    ~RunningMark() { g_payoutRunning = false; }
};

double owedOn(Database &db, qint64 memberId, qint64 taskId)
{
    double accrued = 0, paid = 0;
    for (const Row &a : db.rawQuery(t8("SELECT memberId, amount FROM task_assignees WHERE taskId = ?"), {taskId}))
        if (teamIntField(a.value(t8("memberId"))) == memberId)
            accrued += teamAmountField(a.value(t8("amount")));
    for (const Row &e : db.rawQuery(t8("SELECT memberId, amount FROM expenses WHERE taskId = ?"), {taskId}))
        if (teamIntField(e.value(t8("memberId"))) == memberId)
            paid += teamAmountField(e.value(t8("amount")));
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
    RunningMark mark;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) {
        const double remainder = owedOn(txn, memberId, taskId);
        if (remainder <= 0)
            return;
        const qint64 id = newRecordId();
        txn.insert(t8("expenses"), Row{{t8("id"), id},
                                       {t8("taskId"), taskId},
                                       {t8("category"), kPayoutCategory},
                                       {t8("title"), QString(t8("Выплата: ") + memberName)},
                                       {t8("amount"), paymentAmountText(remainder)},
                                       {t8("payer"), t8("")},
                                       {t8("createdAt"), isoNow()},
                                       {t8("memberId"), memberId}});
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
