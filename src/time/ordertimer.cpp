#include "ordertimer.h"

#include "platform/isotime.h"

namespace tarvolen {

QString formatTimerClock(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    const qint64 s = seconds % 60;
    const QString ms = QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QString::number(h) + QLatin1Char(':') + ms : ms;
}

QList<TimerStageOption> timerStageOptions(const QList<QVariantMap> &stages)
{
    QList<TimerStageOption> out{{std::nullopt, QStringLiteral("Весь заказ")}};
    for (int j = 0; j < stages.size(); ++j) {
        const QVariantMap &s = stages.at(j);
        const auto holds = [&s](const char *key) {
            const QVariant v = s.value(QLatin1String(key));
            return v.isValid() && !v.isNull();
        };
        QString title = holds("title") ? s.value(QStringLiteral("title")).toString()
                        : holds("text") ? s.value(QStringLiteral("text")).toString()
                                        : QStringLiteral("Этап ") + QString::number(j + 1);
        title.remove(QStringLiteral("❗ "));
        out.append({j, title});
    }
    return out;
}

qint64 parseWholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<qint64> manualHoursSeconds(const QString &hoursText, const QString &minutesText)
{
    const qint64 hours = parseWholeNumber(hoursText);
    const qint64 minutes = parseWholeNumber(minutesText);
    qint64 hourSeconds = 0, minuteSeconds = 0, total = 0;
    // A figure past 64 bits is no entry.
    if (__builtin_mul_overflow(hours, qint64(3600), &hourSeconds) || __builtin_mul_overflow(minutes, qint64(60), &minuteSeconds)
        || __builtin_add_overflow(hourSeconds, minuteSeconds, &total))
        return std::nullopt;
    if (total <= 0)
        return std::nullopt;
    return total;
}

QDateTime manualHoursEnd(const QDate &day, const QDateTime &now)
{
    const QDateTime evening(day, QTime(18, 0));
    return evening > now ? now : evening;
}

qint64 displayedWorkSeconds(qint64 totalSeconds, const std::optional<Row> &running, const QDateTime &now)
{
    qint64 shown = std::max<qint64>(0, totalSeconds);
    if (running) {
        const QVariant startedAt = running->value(QStringLiteral("startedAt"));
        const QDateTime start = parseIsoDateTime(startedAt.isNull() ? QString() : startedAt.toString());
        if (start.isValid())
            shown += std::max<qint64>(0, start.secsTo(now));
    }
    return shown;
}

double orderHourRate(double income, qint64 seconds)
{
    if (!(income > 0) || seconds < 3600)
        return 0;
    return income / (double(seconds) / 3600.0);
}

} // namespace tarvolen
