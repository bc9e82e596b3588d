#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QCoroTask>

namespace tarvolen {

// Turns the dates of orders and other dated notes into desktop alarms.
class AlarmPlanner
{
public:
    enum class Resync {
        IfChanged, // skipped when this process already planned the same rows today
        Always,    // a switch changed: plan again whatever the rows say
    };
    static inline const QString kFingerprintKey = QStringLiteral("notif_resync_fingerprint");
    static constexpr int kChangeDebounceMs = 2000;

    // Plans every alarm again (and cancels what is no longer planned), then the
    // next-up line. Never throws; one pass at a time, a request meanwhile queues one more.
    static QCoro::Task<void> resyncAllAlarms(Resync mode = Resync::IfChanged);
    // A resync ~2 s after the last of a burst of data changes (status, restore, undo, pull).
    static void watchDataChanges();

    // The step alarms of one row; answers the open steps still ahead (slots past 19 too).
    static QCoro::Task<int> scheduleOrderStageAlarms(qint64 id, QString orderTitle, QString deadline, QString checklist);
    // Shows the nearest planned moment, or hides the line (switched off, nothing ahead).
    static QCoro::Task<void> updateNextUpLine();
    static QDateTime nextUpAt();
    static QString nextUpText();

    // --- what the order card and the task editor set off ---
    // The card's current step list planned again; true when any alarm was set.
    static QCoro::Task<bool> scheduleOrderStepAlarms(qint64 id, QString orderTitle, QString deadline,
                                                     QList<QVariantMap> steps);
    // A deadline just stored: its alarms and the steps that hang on it, then a resync.
    static QCoro::Task<bool> saveOrderDeadline(qint64 id, QString title, QString deadline, QList<QVariantMap> steps);
    // A start just stored (empty: cleared): its alarms, then a resync.
    static QCoro::Task<bool> saveOrderStartDate(qint64 id, QString title, QString datetime, QString location);
    static QCoro::Task<void> cancelOrderAlarms(qint64 id);
    // A personal task's start alarms, or all its alarms cancelled when the date is empty.
    static QCoro::Task<bool> schedulePersonalTaskReminder(qint64 id, QString title, QString datetime);

    // Points the order card's date, stage and trash actions at the operations above.
    static void installOrderAlarmHook();

    static bool resyncRunning();
    // Tests: forget the completed pass, the next-up candidate and the watcher, as at process start.
    static void resetForTest();
};

} // namespace tarvolen
