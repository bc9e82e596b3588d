#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

namespace tarvolen {

class SerialQueue;

// Rows of `work_sessions`: one measured stretch of work on an order. A row is
// running while `endedAt` is NULL and finished once it is set; every sum reads
// finished rows only. None of these operations signals a data change: the
// screen that wrote reloads itself, the others follow the change pulse.
//
// Running rows: at most one per device, and this device's one is known by the
// id kept in the device-local preferences. Rows running on another device
// arrive through sync and are neither shown nor closed here.

// Origin markers in `note` (NULL is the order timer).
inline const QString kFocusNote = QStringLiteral("focus");
inline const QString kInterruptedNotePrefix = QStringLiteral("focus·прерван×");
inline const QString kManualHoursNote = QStringLiteral("вписано вручную");
inline const QString kSpokenNote = QStringLiteral("сказано словами");
inline const QString kWholeOrderStage = QStringLiteral("Весь заказ");

// Device-local preferences: this device's running session and the last
// moment it was seen running (ISO local text).
inline const QString kRunningSessionIdKey = QStringLiteral("work_timer_session_id");
inline const QString kRunningHeartbeatKey = QStringLiteral("work_timer_heartbeat");
// Set while the machine sleeps with the timer running.
inline const QString kTimerAsleepKey = QStringLiteral("work_timer_asleep");

struct WorkSessionExtras
{
    std::optional<int> stageIndex;
    QDateTime endedAt;     // invalid: now
    QString memberName;    // null: NULL
    QString note;          // null: "focus", or the interrupted marker with the count
    int interruptions = 0;
};

struct FocusSessionStats
{
    qint64 sessions = 0;
    qint64 interrupted = 0;
};

// A null `stageTitle` writes NULL. Answers the new id; 0 when seconds < 1
// (nothing is read or written).
QCoro::Task<qint64> recordWorkSession(qint64 taskId, qint64 seconds, QString stageTitle, WorkSessionExtras extras = {});
// The same on a handle already open: the exit path writes without awaiting.
qint64 recordWorkSessionOn(Database &db, qint64 taskId, qint64 seconds, const QString &stageTitle,
                           const WorkSessionExtras &extras = {});

// Closes this device's running session, then inserts a running one and keeps
// its id (and a first heartbeat) in the preferences. Start, stop and the
// heartbeat close run one at a time, so overlapping starts leave one running row.
QCoro::Task<qint64> startWorkTimer(qint64 taskId, QString memberName, std::optional<int> stageIndex, QString stageTitle);
// Closes that session at now if it still runs. False when nothing changed: no
// such row, a start that does not parse, or a row already finished elsewhere
// (the caller reloads).
QCoro::Task<bool> stopWorkSession(qint64 id);
QCoro::Task<bool> stopRunningWorkSession();
// This device's running session, or none. A kept id whose row is gone or
// finished is forgotten.
QCoro::Task<std::optional<Row>> runningWorkSession();
// The id kept for this device's running session (0 = none); no database read.
qint64 keptRunningSessionId();

QCoro::Task<int> updateWorkSession(qint64 id, Row values);
QCoro::Task<int> deleteWorkSession(qint64 id);

QCoro::Task<Rows> workSessionsOfOrder(qint64 taskId); // newest startedAt first, running ones included
QCoro::Task<Rows> listWorkSessions();                 // newest startedAt first

QCoro::Task<qint64> orderWorkSeconds(qint64 taskId);
// Rows {stage, seconds}: titles as given, "Весь заказ" for none; most first.
QCoro::Task<Rows> stageWorkSeconds(qint64 taskId);
struct OrderWorkTime
{
    qint64 totalSeconds = 0;
    Rows stages; // as stageWorkSeconds
};
// Both of the above from one read of the order's sessions.
QCoro::Task<OrderWorkTime> orderWorkTime(qint64 taskId);
// A null `since` counts every finished session.
QCoro::Task<qint64> totalWorkSeconds(QString since = {});
// Day text (yyyy-MM-dd of the start) → seconds, for sessions started at or after `since`.
QCoro::Task<QMap<QString, qint64>> workSecondsByDay(QDateTime since);
// Rows {taskId, title, fee, amount, seconds}, most time first, at most `limit`.
QCoro::Task<Rows> topOrdersByTime(int limit);
QCoro::Task<FocusSessionStats> focusSessionStats(QString since = {});
// Time since `since` on live, not cancelled orders whose fee (else amount) is above 0.
QCoro::Task<qint64> billableSecondsSince(QString since);

// A stored figure as whole seconds: NULL, junk and values beyond any real
// length read as 0.
qint64 wholeSecondsOf(const QVariant &v);

// The queue start, stop and the heartbeat close share.
SerialQueue &workTimerQueue();

} // namespace tarvolen
