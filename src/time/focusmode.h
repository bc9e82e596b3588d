#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tarvolen {

// What one focus earns when it ends: its seconds (the nominal length when it
// ran out, else the whole seconds it ran) and the whole minutes for the day.
struct FocusOutcome
{
    qint64 seconds = 0;
    qint64 creditedMinutes = 0;
};
FocusOutcome focusOutcome(int minutes, const QDateTime &startedAt, const QDateTime &endedAt, bool completed);

// The order a focus writes its time to, as the opener passed it.
struct FocusTarget
{
    qint64 orderId = 0; // 0: a personal focus, no session is written
    std::optional<int> stageIndex;
    QString stageTitle; // null: none
    QString memberName; // null: none
};

// The journal credit, then the order's session, on an open handle. The day is
// the one on which the focus ends.
void writeFocusOn(Database &db, const FocusOutcome &outcome, const FocusTarget &target, int interruptions,
                  const QDateTime &endedAt);

// Minutes and seconds, two digits each: 25:00, 00:59 for 59.6 s.
QString formatFocusClock(qint64 millis);

} // namespace tarvolen
