#pragma once

#include <QString>
#include <QVariant>

namespace tarvolen {

// Money texts. Amounts are doubles of roubles; stored amounts are text and are
// always read back through parseAmount.

// Whole roubles, digits grouped by a plain space, " ₽" after: "-2 500 ₽".
QString formatMoney(double amount);
// Short form for tight places: "—" below 1, "1 тыс", "2,5 млн", "12 млн".
QString formatCompact(double amount);

// The amount in free text ("50 000 ₽", "1 234,56", "3 заказа по 10 000"),
// 0 when there is none. Never fails.
double parseAmount(const QString &text);
// A stored value of any type, read as its text; a null/invalid value gives 0.
double parseAmount(const QVariant &value);

} // namespace tarvolen
