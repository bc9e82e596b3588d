#include "isotime.h"

#include "clock.h"

#include <QTimeZone>

namespace tarvolen {

QString toIsoLocal(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString isoNow() { return toIsoLocal(Clock::instance().now()); }

QString toIsoUtc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime parseIsoDateTimeFields(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    // Qt reads at most milliseconds; drop extra fraction digits (microseconds).
    const int dot = text.indexOf(QLatin1Char('.'), 19);
    if (dot == 19) {
        int end = dot + 1;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (end - dot - 1 > 3)
            text.remove(dot + 4, end - dot - 4);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QDateTime parseIsoDateTime(const QString &text)
{
    QDateTime t = parseIsoDateTimeFields(text);
    if (t.isValid() && t.timeSpec() != Qt::LocalTime)
        t = t.toLocalTime();
    return t;
}

} // namespace tarvolen
