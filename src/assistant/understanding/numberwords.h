#pragma once

#include <QString>

namespace tarvolen {

// Sums written in words turned into digits, so the readers of figures take
// them: «двадцать пять тысяч» → «25000», «полторы тысячи» → «1500»,
// «полтинник» → «50000». A run of number words becomes a figure only when it
// is money: a thousand or million word follows, a currency follows, a money
// word stands before it, or it is one of the slang sums. «два заказа» and
// «через две недели» stay as they are.
QString spellMoneyWords(const QString &text);

} // namespace tarvolen
