#include "paymentmark.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

namespace tarvolen {

namespace {
const QString kMarkPaymentsTable = QStringLiteral("payments");

std::optional<Row> readPaymentRow(Database &db, qint64 id)
{
    const Rows rows = db.query(kMarkPaymentsTable, {QStringLiteral("id"), QStringLiteral("taskId"), QStringLiteral("amount"),
                                                    QStringLiteral("paidAt")},
                               QStringLiteral("id = ?"), {id}, {}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}
} // namespace

PaymentMark markPaymentPaidIfOpen(Database &db, qint64 paymentId, const QDateTime &now)
{
    PaymentMark mark;
    if (paymentId == 0)
        return mark;
    const std::optional<Row> row = readPaymentRow(db, paymentId);
    if (!row) {
        mark.outcome = PaymentMarkOutcome::Gone;
        return mark;
    }
    mark.amount = parseAmount(row->value(QStringLiteral("amount")));
    // Any stored paidAt, even one this build cannot read, is somebody's mark.
    if (!row->value(QStringLiteral("paidAt")).toString().trimmed().isEmpty()) {
        mark.outcome = PaymentMarkOutcome::AlreadyPaid;
        return mark;
    }
    markPaymentPaid(db, paymentId, now);
    mark.outcome = PaymentMarkOutcome::Marked;
    mark.paidAt = now;
    return mark;
}

bool undoPaymentMark(Database &db, qint64 paymentId, const QDateTime &markedAt)
{
    if (paymentId == 0 || !markedAt.isValid())
        return false;
    requireFinanceRight();
    return db.update(kMarkPaymentsTable, {{QStringLiteral("paidAt"), QVariant()}}, QStringLiteral("id = ? AND paidAt = ?"),
                     {paymentId, toIsoLocal(markedAt)})
           > 0;
}

QCoro::Task<PaymentMark> markExpectedPaymentPaid(qint64 paymentId)
{
    if (paymentId == 0)
        co_return PaymentMark{};
    const QDateTime now = Clock::instance().now();
    auto db = co_await DatabaseService::instance().getDatabase();
    PaymentMark mark;
    db->transaction([&](Database &txn) { mark = markPaymentPaidIfOpen(txn, paymentId, now); });
    if (mark.outcome == PaymentMarkOutcome::Marked)
        notifyDataChanged();
    co_return mark;
}

QCoro::Task<bool> undoExpectedPaymentMark(qint64 paymentId, QDateTime markedAt)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    bool cleared = false;
    db->transaction([&](Database &txn) { cleared = undoPaymentMark(txn, paymentId, markedAt); });
    if (cleared)
        notifyDataChanged();
    co_return cleared;
}

QString paymentMarkedText(double amount)
{
    return QString::fromUtf8("Оплата ") + formatMoney(amount) + QString::fromUtf8(" отмечена");
}

} // namespace tarvolen
