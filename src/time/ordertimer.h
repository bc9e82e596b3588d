#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tarvolen {

// The order card's timer rules: its clock, its stage choices, the manual
// hours entry and the hour rate.

// "07:05" below an hour, "1:07:05" from one; negative counts as 0.
QString formatTimerClock(qint64 seconds);

struct TimerStageOption
{
    std::optional<int> index; // none: the whole order
    QString title;
};
// "Весь заказ" first, then each stage: its `title` when the key holds a value
// (even an empty one), else its `text`, else "Этап N"; "❗ " taken out.
QList<TimerStageOption> timerStageOptions(const QList<QVariantMap> &stages);

// A trimmed whole number with an optional sign; 0 when it is none or does not fit 64 bits.
qint64 parseWholeNumber(const QString &text);
// The seconds of a manual entry, or none when hours × 60 + minutes is not
// above 0 ("Укажите часы или минуты"). Minutes of 60 or more count as they are.
std::optional<qint64> manualHoursSeconds(const QString &hoursText, const QString &minutesText);
inline const QString kManualHoursEmpty = QStringLiteral("Укажите часы или минуты");
// The chosen day at 18:00, or now when that is later than now.
QDateTime manualHoursEnd(const QDate &day, const QDateTime &now);

// Seconds shown: the finished total plus the running session's whole seconds
// from its start (a start that does not parse adds nothing).
qint64 displayedWorkSeconds(qint64 totalSeconds, const std::optional<Row> &running, const QDateTime &now);
// Income per hour, from an hour of work on; 0 (not shown) otherwise.
double orderHourRate(double income, qint64 seconds);

} // namespace tarvolen
