#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Linear-time detectors for the brief patterns of the import. Each answers
// whether the pattern it is named after matches anywhere in the text, exactly
// as the regular expression would (ASCII \d, \w and \b, case-insensitive where
// the pattern is), without the backtracking that makes a regular expression
// quadratic on long runs of digits, blanks or word characters.
namespace tarvolen::textscan {

// "\d[\d\s]{2,}[\s]*(?:₽|руб|р\.|тыс|к\b)|₽|\bруб", case-insensitive.
bool hasMoney(QStringView s);
// "(?:\+7|8)?[\s(-]*\d{3}[\s)-]*\d{3}[\s-]*\d{2}[\s-]*\d{2}".
bool hasPhone(QStringView s);
// "[\w.\-]+@[\w\-]+\.\w{2,}".
bool hasEmail(QStringView s);
// "\d{1,2}[.\/]\d{1,2}(?:[.\/]\d{2,4})?|\b(?:янв|фев|мар|апр|ма[йя]|июн|июл|авг|сен|окт|ноя|дек)", case-insensitive.
bool hasDate(QStringView s);
// "\b(?:г\.|город|ул\.|улица|просп|пр-кт|д\.|дом|кв\.|адрес|локац|студи[яи])", case-insensitive.
bool hasAddress(QStringView s);
// The order words ("заказ", "съёмк", "монтаж", "бюджет" …), case-insensitive.
bool hasOrderWords(QStringView s);

// JavaScript's white space and line terminators (what trim() removes).
inline bool isJsSpace(char16_t u)
{
    if (u < 0x80)
        return u == 0x20 || (u >= 0x09 && u <= 0x0D);
    return u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

// Text of a plain-text file: by its byte-order mark when it has one, else as
// UTF-8 when that is valid (or only its last character is cut off), else as
// Windows-1251 (what Russian spreadsheet and text programs save).
QString decodeText(const QByteArray &bytes);
// UTF-8 with malformed sequences as U+FFFD; a leading byte-order mark dropped.
QString decodeUtf8(const QByteArray &bytes);
QString decodeWindows1251(const QByteArray &bytes);

} // namespace tarvolen::textscan
