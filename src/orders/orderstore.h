#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace tarvolen {

// Rows of `notes` (orders are type 'задача'), and of `payments`.
// None of these writers signals a data change: the caller calls
// notifyDataChanged() after its writes. Value maps are checked against the
// table's columns, so a key that is not a column fails before any SQL.

inline const QString kOrderType = QStringLiteral("задача");

// --- notes ---

// The live notes row with that id, of any type.
QCoro::Task<std::optional<Row>> getOrder(qint64 id);
// Live orders (all statuses), newest id first.
QCoro::Task<Rows> listOrders();
// The live orders among these ids, newest id first: the rows listOrders()
// reads for them.
QCoro::Task<Rows> listOrdersById(QList<qint64> ids);
// Live notes of any type, newest id first.
QCoro::Task<Rows> listNotes();
// Live notes of any type linked to the client by `clientId`, newest id first.
QCoro::Task<Rows> listClientNotes(qint64 clientId);
QCoro::Task<std::optional<Row>> findNoteById(qint64 id);

struct NoteIdSets
{
    QSet<qint64> live;      // every live notes row
    QSet<qint64> cancelled; // those whose status folds to "Отменено"
};
// Reads on the handle it is given (callers inside a transaction use theirs).
NoteIdSets noteIdSets(Database &db);

// Supplies `status` 'активна' when missing or empty and `id` from
// newRecordId() when missing; the caller supplies `body` and `createdAt`.
// Without the finance right the order is created without its money
// (`amount`, `fee`, `taxPercent` left unset). Answers the new row's id.
QCoro::Task<qint64> insertNote(Row values);
// Updates the given columns (at least one) of the row, trashed rows too.
QCoro::Task<int> updateNote(qint64 id, Row values);
QCoro::Task<int> setOrderStatus(qint64 id, QString status);

// YYMMDD of a stored date-time ("000000" when it is not a date); a text with
// a zone designator is read in UTC, any other as written.
QString dateCode(const QString &dateTime);

// --- payments ---
// A payment's `amount` is the client's gross transfer, never the user's share.

struct PaymentFields
{
    QString kind = QStringLiteral("payment"); // 'prepay', 'final', 'milestone' or 'payment'
    QDateTime paidAt;                         // invalid = not received
    QDateTime plannedAt;                      // invalid = no promised date
    QString note;                             // null = NULL
};

// The stored text of a payment amount: the shortest decimal that reads back
// to the same number, always with a point (50000.0, 12500.5). Throws
// AppError "invalid_amount" for NaN or infinity.
QString paymentAmountText(double amount);

// Inserts a payment with a fresh record id and createdAt now; answers the id.
QCoro::Task<qint64> insertPayment(qint64 orderId, double amount, PaymentFields fields = {});
// The order's payments, latest first by COALESCE(paidAt, plannedAt, createdAt).
QCoro::Task<Rows> listOrderPayments(qint64 orderId);

// Every payment row grouped by `taskId`, in the order read; payments of
// trashed or missing orders included.
using PaymentsByOrder = QHash<qint64, Rows>;
QCoro::Task<PaymentsByOrder> paymentsByOrder();
// The same for these orders only: each order's rows as paymentsByOrder()
// groups them.
QCoro::Task<PaymentsByOrder> paymentsOfOrders(QList<qint64> orderIds);
PaymentsByOrder groupPaymentsByOrder(const Rows &payments);

// 0 without touching the database when the map is empty.
QCoro::Task<int> updatePayment(qint64 id, Row values);
QCoro::Task<void> deletePayment(qint64 id);
QCoro::Task<void> markPaymentPaid(qint64 id, QDateTime paidAt);

// --- the same on an open handle ---
// For work that must change several rows in one transaction
// (db.transaction([](Database &txn) { updateNote(txn, ...); ... })).
// The coroutines above are these on the shared connection.
std::optional<Row> getOrder(Database &db, qint64 id);
Rows listOrders(Database &db);
// The same rows with only these columns, for passes over every order that
// read a few of them (no checklist or body text is read).
Rows listOrderColumns(Database &db, const QStringList &columns);
// The same rows, in the same order, handed one at a time to `each` and never
// held together (the row is valid only inside the call). `columns` are the
// caller's own names, never input.
void scanOrderColumns(Database &db, const QStringList &columns, const std::function<void(const Row &)> &each);
Rows listOrdersById(Database &db, const QList<qint64> &ids);
Rows listNotes(Database &db);
Rows listClientNotes(Database &db, qint64 clientId);
qint64 insertNote(Database &db, Row values);
int updateNote(Database &db, qint64 id, const Row &values);
int setOrderStatus(Database &db, qint64 id, const QString &status);
qint64 insertPayment(Database &db, qint64 orderId, double amount, const PaymentFields &fields = {});
Rows listOrderPayments(Database &db, qint64 orderId);
PaymentsByOrder paymentsByOrder(Database &db);
// Every payment row in id order, as paymentsByOrder() reads them, with only these columns.
Rows listPaymentColumns(Database &db, const QStringList &columns);
PaymentsByOrder paymentsOfOrders(Database &db, const QList<qint64> &orderIds);
int updatePayment(Database &db, qint64 id, const Row &values);
void deletePayment(Database &db, qint64 id);
void markPaymentPaid(Database &db, qint64 id, const QDateTime &paidAt);

} // namespace tarvolen
