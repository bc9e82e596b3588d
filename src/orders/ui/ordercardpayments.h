#pragma once

#include "orders/ui/ordercardsection.h"
#include "orders/ui/rowlistmodel.h"

#include <QDateTime>

namespace tarvolen {

// The kind of a new payment of `amount` given the order's current rows.
QString inferPaymentKind(double amount, double budget, double income, const Rows &payments);
QString paymentKindLabel(const QVariant &kind);
// True when a non-empty amount text holds no number the amount parser can read.
bool isUnreadableAmount(const QString &text);

// The card's payments: the order's payment rows, their figures and edits.
class OrderCardPayments : public OrderCardSection
{
    Q_OBJECT
public:
    explicit OrderCardPayments(OrderCardState *card);

    RowListModel *rows() const { return m_rows; }
    Rows payments() const { return m_payments; }
    QVariantMap section() const;
    // The rows again, after the finance right changed.
    void refreshViews();

    QCoro::Task<void> load();
    QVariantMap editorDefaults(const QVariantMap &payment) const;
    QCoro::Task<QString> save(qint64 paymentId, QString amountText, bool received, QDateTime date, QString kind,
                              QString note);
    QCoro::Task<void> remove(qint64 paymentId);
    QCoro::Task<void> markReceived(qint64 paymentId);
    QCoro::Task<bool> requestRemainder(QDate day);
    double clientRemainder() const;

private:
    Rows m_payments;
    RowListModel *m_rows;
};

} // namespace tarvolen
