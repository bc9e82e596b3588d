#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>

namespace tarvolen {

// "Деньги пришли" on a promised payment. The row on screen may be stale: the
// payment can have been marked on another screen or device, or pulled away,
// since the last reload. It is read again first, and a payment that already
// has its paidAt keeps it.
enum class PaymentMarkOutcome { Marked, AlreadyPaid, Gone, NoPayment };
struct PaymentMark
{
    PaymentMarkOutcome outcome = PaymentMarkOutcome::NoPayment;
    QDateTime paidAt; // what was written, for the undo
    double amount = 0;
};

// Inside the caller's transaction.
PaymentMark markPaymentPaidIfOpen(Database &db, qint64 paymentId, const QDateTime &now);
// Clears the mark only while the payment still holds the paidAt this mark wrote.
bool undoPaymentMark(Database &db, qint64 paymentId, const QDateTime &markedAt);

// The same on the shared connection; a write signals a data change.
QCoro::Task<PaymentMark> markExpectedPaymentPaid(qint64 paymentId);
QCoro::Task<bool> undoExpectedPaymentMark(qint64 paymentId, QDateTime markedAt);

// The undo snack bar's text.
QString paymentMarkedText(double amount);

} // namespace tarvolen
