#include "notificationservice.h"

#include "platform/clock.h"
#include "platform/prefs.h"

namespace tarvolen {

namespace {

NotificationKey fixedKey(const char *kind, int id)
{
    NotificationKey key;
    key.kind = QString::fromLatin1(kind);
    key.id = id;
    return key;
}

} // namespace

const NotificationChannel &NotificationService::alarmChannel()
{
    static const NotificationChannel channel{
        QStringLiteral("alarm_channel"), QStringLiteral("Будильники сроков"),
        QStringLiteral("Громкий сигнал в момент срока и дожим, если напоминание проигнорировано")};
    return channel;
}

const NotificationChannel &NotificationService::tasksChannel()
{
    static const NotificationChannel channel{QStringLiteral("tasks_channel"), QStringLiteral("Напоминания по задачам"),
                                             QStringLiteral("Сроки заказов и задач")};
    return channel;
}

const NotificationChannel &NotificationService::importantChannel()
{
    static const NotificationChannel channel{
        QStringLiteral("important_channel"), QStringLiteral("Важное из чатов"),
        QStringLiteral("Всплывающий сигнал о важных сообщениях команды (деньги, сроки, вопросы)")};
    return channel;
}

const NotificationChannel &NotificationService::nextUpChannel()
{
    static const NotificationChannel channel{QStringLiteral("next_up_channel"), QStringLiteral("Ближайшая задача"),
                                             QStringLiteral("Постоянная строка с ближайшим сроком")};
    return channel;
}

NotificationKey NotificationService::dailyPlanKey() { return fixedKey("digest", kDailyPlanId); }
NotificationKey NotificationService::nextUpKey() { return fixedKey("next_up", kNextUpId); }
NotificationKey NotificationService::testKey() { return fixedKey("test", kTestId); }

NotificationService &NotificationService::instance()
{
    static NotificationService service;
    return service;
}

QCoro::Task<void> NotificationService::initNotifications()
{
    if (m_initialised)
        co_return;
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        zone = QTimeZone(QByteArrayLiteral("Europe/Moscow"));
    m_zone = zone;
    m_initialised = true;
}

QCoro::Task<bool> NotificationService::scheduleNotification(const NotificationKey &key, const QString &title,
                                                            const QString &body, const QDateTime &when,
                                                            const QString &payload, bool alarm)
{
    co_await initNotifications();
    if (!when.isValid() || when < Clock::instance().now())
        co_return false;
    DesktopNotification n;
    n.key = key;
    n.channel = alarm ? alarmChannel().id : tasksChannel().id;
    n.title = title;
    n.body = body;
    n.payload = payload;
    co_return Notifier::instance().schedule(n, when);
}

QCoro::Task<void> NotificationService::cancelNotification(const NotificationKey &key)
{
    co_await Notifier::instance().cancel(key);
}

QCoro::Task<bool> NotificationService::showImportantPopup(const NotificationKey &key, const QString &title,
                                                          const QString &body)
{
    co_await initNotifications();
    DesktopNotification n;
    n.key = key;
    n.channel = importantChannel().id;
    n.title = title;
    n.body = body;
    const bool shown = co_await Notifier::instance().show(n);
    co_return shown;
}

QCoro::Task<void> NotificationService::showNextUpLine(const QString &title, const QString &body)
{
    co_await initNotifications();
    DesktopNotification n;
    n.key = nextUpKey();
    n.channel = nextUpChannel().id;
    n.title = title;
    n.body = body;
    co_await Notifier::instance().show(n);
}

QCoro::Task<void> NotificationService::hideNextUpLine()
{
    co_await initNotifications();
    co_await cancelNotification(nextUpKey());
}

QCoro::Task<void> NotificationService::scheduleDailyDigest(const QDateTime &when, const QString &text)
{
    co_await initNotifications();
    co_await cancelNotification(dailyPlanKey());
    if (!readNotifySwitch(QStringLiteral("notif_digest"), false))
        co_return;
    co_await scheduleNotification(dailyPlanKey(), QStringLiteral("ТАРВОЛЕН: план на день"), text, when,
                                  QStringLiteral("digest"));
}

QCoro::Task<void> NotificationService::cancelDailyDigest()
{
    co_await initNotifications();
    co_await cancelNotification(dailyPlanKey());
}

bool NotificationService::readNotifySwitch(const QString &key, bool fallback)
{
    return Prefs::instance().boolean(key, fallback);
}

QCoro::Task<void> NotificationService::requestNotificationPermissions()
{
    co_await initNotifications();
}

QCoro::Task<bool> NotificationService::areNotificationsAllowed()
{
    co_await initNotifications();
    const NotifierStatus status = co_await Notifier::instance().queryStatus();
    co_return status.allowed;
}

QCoro::Task<bool> NotificationService::canScheduleExactAlarms()
{
    co_await initNotifications();
    co_return true;
}

QCoro::Task<int> NotificationService::countPendingNotifications()
{
    co_await initNotifications();
    co_return Notifier::instance().pendingCount();
}

QCoro::Task<void> NotificationService::showTestNotification()
{
    co_await initNotifications();
    DesktopNotification n;
    n.key = testKey();
    n.channel = tasksChannel().id;
    n.title = QStringLiteral("Проверка");
    n.body = QStringLiteral("Уведомления работают");
    co_await Notifier::instance().show(n);
}

void NotificationService::resetForTest()
{
    m_initialised = false;
    m_zone = QTimeZone();
}

} // namespace tarvolen
