#pragma once

#include "data/database.h"
#include "platform/notifier.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tarvolen {

// What a record's dates ask for, before anything is queued: the alarms of one
// start, deadline or checklist step with their moments and texts. Moments
// already past are kept in the plan (an alarm that rang stays wanted, so its
// shown notification is not closed); the scheduler skips them.

struct AlarmSwitches
{
    bool deadlines = true;  // notif_deadlines
    bool stages = true;     // notif_stages
    bool escalation = true; // notif_escalation
    static AlarmSwitches read();
};

struct PlannedAlarm
{
    NotificationKey key;
    QDateTime at;
    QString title;
    QString body;
    bool loud = false; // alarm_channel, else tasks_channel
};

// The nearest future moment named in the next-up line; on equal moments the first offered stays.
struct NextUpCandidate
{
    QDateTime at;
    QString text;
    void offer(const QDateTime &moment, const QString &label);
};

// A deadline or an explicit step time at 00:00 rings at 10:00 of that day.
QDateTime applyMidnightRule(const QDateTime &t);
// "заверш" or "отмен" in the status, or the orders' done fold ("выполнено", "готово").
bool isFinishedStatus(const QVariant &status);
// A stored date text, trimmed; invalid for an empty or unreadable one.
QDateTime readAlarmDate(const QString &text);

QList<PlannedAlarm> startAlarmPlan(qint64 id, const QString &title, const QDateTime &start, const QString &location,
                                   const AlarmSwitches &switches);
// `deadline` as stored; the midnight rule is applied here.
QList<PlannedAlarm> deadlineAlarmPlan(qint64 id, const QString &title, const QDateTime &deadline,
                                      const AlarmSwitches &switches);
QList<PlannedAlarm> escalationAlarmPlan(NotificationKey (*nagKey)(qint64, int), qint64 id, const QString &title,
                                        const QDateTime &base, const AlarmSwitches &switches);
// Nothing outside slots 0 to 19; `at` takes the midnight rule.
QList<PlannedAlarm> stageAlarmPlan(qint64 id, int slot, const QString &orderTitle, const QString &stepTitle,
                                   const QDateTime &at, const AlarmSwitches &switches);

// The object elements of a checklist text; empty for anything that is not a JSON list.
QList<QVariantMap> checklistSteps(const QString &checklist);
bool isStepDone(const QVariantMap &step);
// The step's title, else its text without the due suffix and the "❗ " marks.
QString stepAlarmTitle(const QVariantMap &step);

struct DatedStep
{
    int slot = 0; // position among the checklist's objects, done ones included
    QDateTime at; // midnight rule applied
    QString title;
};
// Open steps with a moment, in list order.
QList<DatedStep> datedOpenSteps(const QList<QVariantMap> &steps, const QString &deadline);

struct RowAlarmPlan
{
    QList<PlannedAlarm> alarms;
    int dates = 0; // start and deadline texts present
    int steps = 0; // open dated steps still ahead, slots beyond 19 included
};
// One source row: nothing for a finished one. Future moments are offered to `nextUp`.
RowAlarmPlan planRowAlarms(const Row &row, const AlarmSwitches &switches, const QDateTime &now,
                           NextUpCandidate &nextUp);

} // namespace tarvolen
