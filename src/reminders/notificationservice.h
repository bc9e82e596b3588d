#pragma once

#include "platform/notifier.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QCoroTask>

#include <functional>

namespace tarvolen {

// One notification channel: how the application groups its notifications.
struct NotificationChannel
{
    QString id;
    QString name;
    QString description;
};

// The one way the application talks to the desktop's notifications; every
// operation makes sure the service is initialised first.
class NotificationService
{
public:
    static constexpr int kDailyPlanId = 999000;
    static constexpr int kNextUpId = 999001;
    static constexpr int kTestId = 999999;

    // Text of a queued notification written as it fires.
    using Compose = std::function<QCoro::Task<DesktopNotification>(DesktopNotification)>;
    // The key of one of a record's nag pair (startNagKey or deadlineNagKey).
    using NagKey = NotificationKey (*)(qint64 record, int nag);

    static const NotificationChannel &alarmChannel();
    static const NotificationChannel &tasksChannel();
    static const NotificationChannel &importantChannel();
    static const NotificationChannel &nextUpChannel();

    // Keys of the application's fixed notifications.
    static NotificationKey dailyPlanKey();
    static NotificationKey nextUpKey();
    static NotificationKey testKey();

    static NotificationService &instance();

    // Once per run: the local time zone ("Europe/Moscow" when the system gives
    // none) and the desktop's notification facility with the tap handler.
    QCoro::Task<void> initNotifications();
    // The tap handler: the daily plan's payload "digest" counts as opened.
    static void onNotificationTap(const QString &payload);
    bool initialised() const { return m_initialised; }
    QTimeZone localZone() const { return m_zone; }

    // At `when` (local), on alarm_channel when `alarm`, else tasks_channel.
    // A moment already past is skipped. True when something was queued.
    QCoro::Task<bool> scheduleNotification(const NotificationKey &key, const QString &title, const QString &body,
                                           const QDateTime &when, const QString &payload = {}, bool alarm = false);
    // The same for a notification already put together (its channel as given).
    QCoro::Task<bool> scheduleNotification(DesktopNotification notification, QDateTime when);
    QCoro::Task<void> cancelNotification(const NotificationKey &key);

    // --- a record's alarms (orders and personal tasks) ---
    // Each scheduler first cancels the alarms it owns, then answers whether it queued anything.
    QCoro::Task<bool> scheduleStartAlarms(qint64 id, QString title, QString datetime, QString location = {});
    QCoro::Task<void> cancelStartAlarms(qint64 id);
    QCoro::Task<bool> scheduleDeadlineAlarms(qint64 id, QString title, QString deadline);
    QCoro::Task<void> cancelDeadlineAlarms(qint64 id);
    QCoro::Task<bool> scheduleEscalationAlarms(NagKey nagKey, qint64 id, QString title, QDateTime base);
    // Only slots 0 to 19; `at` takes the midnight rule.
    QCoro::Task<bool> scheduleStageAlarm(qint64 id, int slot, QString orderTitle, QString stepTitle, QDateTime at);
    QCoro::Task<void> cancelStageAlarms(qint64 id);
    QCoro::Task<void> cancelOrderAlarms(qint64 id);
    // Keys of a record's alarms queued in this run and not cancelled since (fired ones included).
    QSet<NotificationKey> recordAlarmKeys(qint64 record) const { return m_recordAlarms.value(record); }
    // The records that have such keys.
    QList<qint64> recordsWithAlarms() const { return m_recordAlarms.keys(); }

    // At once on important_channel; false when the desktop did not take it.
    QCoro::Task<bool> showImportantPopup(const NotificationKey &key, const QString &title, const QString &body);
    QCoro::Task<void> showNextUpLine(const QString &title, const QString &body);
    QCoro::Task<void> hideNextUpLine();
    QCoro::Task<void> scheduleDailyDigest(const QDateTime &when, const QString &text);
    // The same with the text written by `compose` as it fires.
    QCoro::Task<bool> scheduleDailyDigest(QDateTime when, Compose compose);
    QCoro::Task<void> cancelDailyDigest();

    // The boolean preference `key`, or `fallback` when it was never stored.
    static bool readNotifySwitch(const QString &key, bool fallback = true);

    // Asks the desktop's service about itself, logs what it said and keeps it.
    QCoro::Task<void> requestNotificationPermissions();
    NotifierStatus serverStatus() const { return m_status; }
    QCoro::Task<bool> areNotificationsAllowed();
    QCoro::Task<bool> canScheduleExactAlarms();
    QCoro::Task<int> countPendingNotifications();
    // False when the desktop did not take it (no service, refused).
    QCoro::Task<bool> showTestNotification();

    void resetForTest();

private:
    NotificationService() = default;
    QCoro::Task<bool> queue(DesktopNotification notification, QDateTime when);

    bool m_initialised = false;
    QTimeZone m_zone;
    NotifierStatus m_status;
    QHash<qint64, QSet<NotificationKey>> m_recordAlarms;
};

} // namespace tarvolen
