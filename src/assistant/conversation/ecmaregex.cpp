#include "ecmaregex.h"

namespace tarvolen {

namespace {
// ECMAScript's white space beyond the ASCII set Qt already has.
const QString kExtraSpaces = QStringLiteral("\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
                                            "\\x{3000}\\x{FEFF}");
} // namespace

QString widenSpaces(const QString &pattern)
{
    QString out;
    out.reserve(pattern.size() + 32);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            const QChar n = pattern.at(i + 1);
            ++i;
            if (n == QLatin1Char('s')) {
                if (inClass)
                    out += QStringLiteral("\\s") + kExtraSpaces;
                else
                    out += QStringLiteral("[\\s") + kExtraSpaces + QLatin1Char(']');
            } else if (n == QLatin1Char('S') && !inClass) {
                out += QStringLiteral("[^\\s") + kExtraSpaces + QLatin1Char(']');
            } else if (n == QLatin1Char('S')) {
                // A negated space inside a class cannot be widened by listing;
                // no pattern here needs it, so it keeps Qt's meaning.
                out += QStringLiteral("\\S");
            } else {
                out += c;
                out += n;
            }
            continue;
        }
        if (!inClass && c == QLatin1Char('[')) {
            inClass = true;
            out += c;
            // A leading "]" or "^]" is a literal inside the class.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('^')) {
                out += pattern.at(++i);
            }
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char(']')) {
                out += pattern.at(++i);
            }
            continue;
        }
        if (inClass && c == QLatin1Char(']'))
            inClass = false;
        out += c;
    }
    return out;
}

QRegularExpression ecmaRegex(const QString &pattern, QRegularExpression::PatternOptions options)
{
    QRegularExpression re(widenSpaces(pattern), options);
    Q_ASSERT_X(re.isValid(), "ecmaRegex", qPrintable(re.errorString() + QStringLiteral(": ") + pattern));
    return re;
}

} // namespace tarvolen
