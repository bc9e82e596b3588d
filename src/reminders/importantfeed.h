#pragma once

#include "agenda.h"
#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvolen {

// What the important centres read in one load: the feed, the dated plan and
// the team's rows.

// A burning agenda item of an order somebody is assigned to.
struct RadarRow
{
    qint64 taskId = 0;
    QString label;
    QString members; // distinct trimmed names, ", "-joined
    QDateTime due;
    AgendaBucket bucket = AgendaBucket::soon;
    bool high = false;
};

// Finished work time of one member on a step that is not marked done.
struct UnmarkedWork
{
    qint64 taskId = 0;
    QString taskTitle;
    QString stageTitle;
    QString memberName;
    qint64 seconds = 0;
};

struct ImportantScreenData
{
    QString seenMarker; // as it stood before this load marked anything
    Rows events;        // newest first
    QList<AgendaItem> agenda;
    QList<RadarRow> radarRows;
    QList<UnmarkedWork> unmarkedWork;
};

// An event is new when nothing was ever seen, or when it was filed after the marker.
bool isNewImportantEvent(const QString &createdAt, const QString &seenMarker);

// Unfinished orders: time per member and step, on steps not marked done, largest first.
QList<UnmarkedWork> loadUnmarkedStageWork(Database &db);
// Assigned names of an order, trimmed, blank and repeated ones left out.
QString joinMemberNames(const Rows &assignments);

// The marker, the events, then (in one guarded block) the stage work, the agenda
// at `now` and the radar rows: a failure there keeps what was gathered so far.
QCoro::Task<ImportantScreenData> loadImportantScreenData(QDateTime now);

// The centre's due text by calendar days: "сегодня", "завтра", "вчера",
// "N дн назад", "через N дн" up to a week, then the date as dd.MM.
QString formatCentreDue(const QDateTime &due, const QDateTime &now);

// "Сегодня", "Вчера" or "Раньше" (also for a time that does not parse).
QString importantDayGroup(const QString &createdAt, const QDateTime &now);

} // namespace tarvolen
