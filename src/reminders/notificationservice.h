#pragma once

#include "platform/notifier.h"

#include <QDateTime>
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
    bool initialised() const { return m_initialised; }
    QTimeZone localZone() const { return m_zone; }

    // At `when` (local), on alarm_channel when `alarm`, else tasks_channel.
    // A moment already past is skipped. True when something was queued.
    QCoro::Task<bool> scheduleNotification(const NotificationKey &key, const QString &title, const QString &body,
                                           const QDateTime &when, const QString &payload = {}, bool alarm = false);
    QCoro::Task<void> cancelNotification(const NotificationKey &key);

    // At once on important_channel; false when the desktop did not take it.
    QCoro::Task<bool> showImportantPopup(const NotificationKey &key, const QString &title, const QString &body);
    QCoro::Task<void> showNextUpLine(const QString &title, const QString &body);
    QCoro::Task<void> hideNextUpLine();
    QCoro::Task<void> scheduleDailyDigest(const QDateTime &when, const QString &text);
    QCoro::Task<void> cancelDailyDigest();

    // The boolean preference `key`, or `fallback` when it was never stored.
    static bool readNotifySwitch(const QString &key, bool fallback = true);

    QCoro::Task<void> requestNotificationPermissions();
    QCoro::Task<bool> areNotificationsAllowed();
    QCoro::Task<bool> canScheduleExactAlarms();
    QCoro::Task<int> countPendingNotifications();
    QCoro::Task<void> showTestNotification();

    void resetForTest();

private:
    NotificationService() = default;
    bool m_initialised = false;
    QTimeZone m_zone;
};

} // namespace tarvolen
