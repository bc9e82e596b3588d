#pragma once

#include "data/database.h"
#include "orders/orderstore.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

namespace tarvolen {

// What the work screens show of one order, from its row and its payments.
// Every figure comes from the money functions; nothing is stored.
struct OrderBoardFigures
{
    double income = 0;   // computeOrderIncome
    double received = 0; // computeReceivedIncome
    bool withoutFee = false;
    double progress = 0; // received / income, 0..1
    QString progressText;
    bool paidInFull = false;
    QString dueText; // empty: no chip
    QColor dueColour;
    bool overdue = false; // an open order whose deadline day has passed
};

const Rows &paymentsOf(const PaymentsByOrder &payments, const Row &order);
// `now` read once by a caller that makes many (the clock is slow to read).
OrderBoardFigures boardFigures(const Row &order, const Rows &payments, const QDateTime &now = {});
// The delegate map of a board card.
QVariantMap boardCardView(const Row &order, const Rows &payments);
QVariantMap boardCardView(const Row &order, const OrderBoardFigures &figures);
QString orderTitleOrPlaceholder(const Row &order);

// The canonical status colour of the work screens ("Новые" and "Отменено" grey).
QColor boardStatusColour(const QString &canonical);

} // namespace tarvolen
