#pragma once

#include "personal/personaltasks.h"

#include <QHash>
#include <QList>
#include <QMap>

namespace tarvolen {

struct RhythmDay
{
    QDateTime date; // local midnight
    qint64 seconds = 0;
    qint64 focusMinutes = 0;
    QString energy;
};

struct OrderTimeShare
{
    QString title;
    qint64 seconds = 0;
    double share = 0;
    double hourlyRate = 0;
};

// What the personal section shows, built whole on each load.
struct PersonalSnapshot
{
    QMap<LifeBucket, QList<PersonalTask>> tasksByBucket; // no empty lists
    QMap<QString, qint64> openByCategory;               // no zero counts
    QList<RhythmDay> rhythm;                            // 28 days ending today, oldest first
    QList<OrderTimeShare> topOrders;
    qint64 totalSeconds = 0;
    qint64 weekSeconds = 0;
    qint64 rhythmSeconds = 0;
    qint64 focusSessions = 0;
    qint64 focusInterrupted = 0;
    qint64 todayFocusMinutes = 0;
    qint64 weekFocusMinutes = 0;
    QString todayEnergy;
};

struct PersonalSnapshotInputs
{
    Rows personalRows; // newest first
    Rows lifeDayRows;
    QDateTime now;
    Rows topOrderRows;
    QMap<QString, qint64> daySeconds;
    qint64 totalSeconds = 0;
    qint64 weekSeconds = 0;
    qint64 focusSessions = 0;
    qint64 focusInterrupted = 0;
};

PersonalSnapshot buildPersonalSnapshot(const PersonalSnapshotInputs &in);
// Focus minutes of the 7 calendar days ending with today's.
qint64 focusMinutesOfWeek(const QHash<QString, qint64> &minutesByDay, const QDateTime &now);
// Seven reads, then the build; a failed read throws and the caller keeps its old snapshot.
QCoro::Task<PersonalSnapshot> loadPersonalSnapshot();

} // namespace tarvolen
