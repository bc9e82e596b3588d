#include "ocrtext.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarvolen {

namespace {
bool hasLetterOrDigit(const QString &line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if ((u >= u'А' && u <= u'я') || u == u'Ё' || u == u'ё' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9'))
            return true;
    }
    return false;
}
} // namespace

QString cleanOcrText(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList out;
    int empties = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.replace(blanks, QStringLiteral(" "));
        line = line.trimmed();
        if (!line.isEmpty()) {
            if (hasLetterOrDigit(line))
                out << line;
            empties = 0;
            continue;
        }
        if (empties == 0 && !out.isEmpty())
            out << QString();
        ++empties;
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out.join(QLatin1Char('\n')).trimmed();
}

} // namespace tarvolen
