#include "focusmode.h"

#include "dayjournal.h"
#include "worksessions.h"

namespace tarvolen {

FocusOutcome focusOutcome(int minutes, const QDateTime &startedAt, const QDateTime &endedAt, bool completed)
{
    FocusOutcome out;
    out.seconds = completed ? qint64(minutes) * 60 : std::max<qint64>(0, startedAt.msecsTo(endedAt) / 1000);
    out.creditedMinutes = out.seconds / 60;
    return out;
}

void writeFocusOn(Database &db, const FocusOutcome &outcome, const FocusTarget &target, int interruptions,
                  const QDateTime &endedAt)
{
    if (outcome.creditedMinutes >= 1)
        addFocusMinutesOn(db, dayKey(endedAt), outcome.creditedMinutes);
    if (target.orderId != 0 && outcome.seconds > 0) {
        WorkSessionExtras extras;
        extras.stageIndex = target.stageIndex;
        extras.endedAt = endedAt;
        extras.memberName = target.memberName;
        extras.interruptions = interruptions;
        recordWorkSessionOn(db, target.orderId, outcome.seconds, target.stageTitle, extras);
    }
}

QString formatFocusClock(qint64 millis)
{
    const qint64 secs = std::max<qint64>(0, millis) / 1000;
    return QStringLiteral("%1:%2").arg(secs / 60, 2, 10, QLatin1Char('0')).arg(secs % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tarvolen
