#pragma once

#include <QCoroTask>
#include <QString>

namespace tarvolen {

// "Выплатил": pays a person what is still owed to them on one order, from the
// own pocket, as an expense of that order.
struct PayoutResult
{
    enum Status { Recorded, NothingOwed, Forbidden, Busy };
    Status status = NothingOwed;
    qint64 expenseId = 0;
    double amount = 0;
};

// Reads the person's slots and payouts on the order again and inserts the
// remainder in one transaction, so a second tap or a payout synced in since
// the screen loaded records nothing. One payout runs at a time; without the
// finance right nothing is written. Signals the data change when it wrote.
QCoro::Task<PayoutResult> recordMemberPayout(qint64 memberId, qint64 taskId, QString memberName);
// Deletes that expense row and signals the change; false when it was gone.
QCoro::Task<bool> undoMemberPayout(qint64 expenseId);

inline const QString kPayoutCategory = QStringLiteral("Подряд");

} // namespace tarvolen
