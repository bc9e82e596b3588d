#pragma once

#include <QString>
#include <QVariant>

namespace tarvolen {

// Money texts. Amounts are doubles of roubles; stored amounts are text and are
// always read back through parseAmount.

// Whole roubles, digits grouped by a plain space, " ₽" after: "-2 500 ₽".
// Every money text with a minus comes from here: a screen that shows an
// outflow passes the negated amount instead of putting a sign before it.
QString formatMoney(double amount);
// As formatMoney, with "+" before an amount above 0: "+2 500 ₽", "-2 500 ₽", "0 ₽".
QString formatMoneySigned(double amount);
// Short form for tight places: "—" below 1, "1 тыс", "2,5 млн", "12 млн".
QString formatCompact(double amount);

// A sentence for a wrapping text with every figure kept on one line: the plain
// spaces between digit groups ("1 104 340") and before " ₽" become no-break
// spaces (U+00A0). Stored and exported texts keep formatMoney's plain spaces;
// parseAmount reads both.
QString keepFiguresWhole(const QString &text);

// A blank between digit groups: any Unicode space separator (a no-break,
// narrow, thin or ideographic space among them), tabs, line breaks and U+FEFF,
// as a regular expression's \s reads them.
bool isMoneyBlank(QChar c);

// The amount in free text ("50 000 ₽", "1 234,56", "3 заказа по 10 000"),
// 0 when there is none. Never fails.
double parseAmount(const QString &text);
// A stored value of any type, read as its text; a null/invalid value gives 0.
double parseAmount(const QVariant &value);

} // namespace tarvolen
