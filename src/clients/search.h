#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tarvolen {

// One normalisation for every search: records are compared against a query
// through a precomputed key, never through their raw fields. All pure; a null
// text counts as empty.

// Lower case, "ё" as "е", runs of white space as one space, trimmed.
QString normalizeText(const QString &text);
// Runs of letters and digits of a normalised text, so "Иванов," and
// "Анна-Мария" give their plain words.
QStringList normalizedWords(const QString &normalized);
// The ASCII digits of the text, in order.
QString digitsOnly(const QString &text);
// 7XXXXXXXXXX where the number is recognisable (11 digits from 8 or 7, or
// 10 digits), else its digits.
QString normalizePhone(const QString &text);
// The digit forms that stand for the same number, in order, without repeats.
QStringList phoneVariants(const QString &digits);

// Normalised texts, then normalised phones, then their digit forms.
QString searchKey(const QStringList &texts, const QStringList &phones = {});
// Empty query: everything. Phone-like query (digits, "+()-" and blanks): one
// of its variants occurs in the key. Else every word occurs in the key.
bool matchesQuery(const QString &key, const QString &query);
// True when the query is made only of digits, "+", "(", ")", "-" and blanks.
bool isPhoneLikeQuery(const QString &normalizedQuery);

// Upper-case base 36; "0" below 1; 7 or more digits keep their last 5.
QString base36Code(qint64 id);
// The id as an integer when it is one: any integer type, or a whole number
// carried as a double (rows that crossed into QML and back).
std::optional<qint64> integerRecordId(const QVariant &id);
// PREFIX-YYMMDD-IDCODE ("ORD" orders, "CLI" clients, "TM" team members).
// An integer id is base 36 padded to 3; any other id stays as its text.
QString recordCode(const QString &prefix, const Row &row);

} // namespace tarvolen
