#pragma once

#include <QRegularExpression>
#include <QString>

namespace tarvolen {

// Compiles a pattern written for ECMAScript semantics: `\d`, `\w`, `\b` stay
// ASCII (as Qt has them without Unicode properties), and `\s`, `\S` take the
// no-break and other Unicode spaces that ECMAScript counts as white space.
QRegularExpression ecmaRegex(const QString &pattern,
                             QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);
// The pattern text ecmaRegex compiles.
QString widenSpaces(const QString &pattern);

} // namespace tarvolen
