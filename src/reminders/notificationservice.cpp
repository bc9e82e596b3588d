#include "notificationservice.h"

#include "notificationids.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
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

bool isRecordAlarm(const NotificationKey &key)
{
    return key.kind == u"start" || key.kind == u"deadline" || key.kind == u"stage";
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

static_assert(NotificationService::kDailyPlanId == dailyPlanNotificationId);
static_assert(NotificationService::kNextUpId == nextUpNotificationId);
static_assert(NotificationService::kTestId == testNotificationId);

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
    Notifier::instance().setTapHandler(&NotificationService::onNotificationTap);
    m_initialised = true;
}

void NotificationService::onNotificationTap(const QString &payload)
{
    if (payload != u"digest")
        return;
    runDetached(TelemetryService::instance().trackEvent(QStringLiteral("digest_opened")), QStringLiteral("notify"));
}

QCoro::Task<bool> NotificationService::scheduleNotification(const NotificationKey &key, const QString &title,
                                                            const QString &body, const QDateTime &when,
                                                            const QString &payload, bool alarm)
{
    DesktopNotification n;
    n.key = key;
    n.channel = alarm ? alarmChannel().id : tasksChannel().id;
    n.title = title;
    n.body = body;
    n.payload = payload;
    const bool queued = co_await queue(std::move(n), when);
    co_return queued;
}

QCoro::Task<bool> NotificationService::scheduleNotification(DesktopNotification notification, QDateTime when)
{
    const bool queued = co_await queue(std::move(notification), std::move(when));
    co_return queued;
}

QCoro::Task<bool> NotificationService::queue(DesktopNotification n, QDateTime when)
{
    co_await initNotifications();
    // Compared as instants: a local-time comparison asks the C library for the zone each time.
    if (!when.isValid() || when.toMSecsSinceEpoch() < Clock::instance().microsSinceEpoch() / 1000)
        co_return false;
    Notifier &notifier = Notifier::instance();
    const QString number = QString::number(n.key.id);
    bool queued = notifier.schedule(n, when);
    if (!queued) {
        // The desktop knows no inexact mode: the second request is the same one.
        logWarn(QStringLiteral("alarms"), QStringLiteral("точный будильник #") + number
                                              + QStringLiteral(" отклонён (очередь не приняла), ставлю неточный"));
        queued = notifier.schedule(n, when);
        if (!queued)
            logError(QStringLiteral("alarms"), QStringLiteral("будильник #") + number + QStringLiteral(" не поставлен"),
                     ErrorInfo{QStringLiteral("NotifierRefused"), QStringLiteral("очередь не приняла ") + n.key.text()});
    }
    if (queued && isRecordAlarm(n.key))
        m_recordAlarms[n.key.record].insert(n.key);
    co_return queued;
}

QCoro::Task<void> NotificationService::cancelNotification(const NotificationKey &key)
{
    if (const auto it = m_recordAlarms.find(key.record); it != m_recordAlarms.end()) {
        it->remove(key);
        if (it->isEmpty())
            m_recordAlarms.erase(it);
    }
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

QCoro::Task<bool> NotificationService::scheduleDailyDigest(QDateTime when, Compose compose)
{
    co_await initNotifications();
    co_await cancelNotification(dailyPlanKey());
    if (!readNotifySwitch(QStringLiteral("notif_digest"), false))
        co_return false;
    DesktopNotification n;
    n.key = dailyPlanKey();
    n.channel = tasksChannel().id;
    n.title = QStringLiteral("ТАРВОЛЕН: план на день");
    n.payload = QStringLiteral("digest");
    n.composeAtFire = std::move(compose);
    const bool queued = co_await queue(std::move(n), std::move(when));
    co_return queued;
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
    const NotifierStatus status = co_await Notifier::instance().queryStatus();
    m_status = status;
    if (status.serverName.isEmpty()) {
        logWarn(QStringLiteral("notify"), status.allowed ? QStringLiteral("служба уведомлений не назвала себя")
                                                          : QStringLiteral("служба уведомлений не отвечает"));
        co_return;
    }
    logInfo(QStringLiteral("notify"), QStringLiteral("служба уведомлений: ") + status.serverName + QStringLiteral(" (")
                                          + status.vendor + QStringLiteral(") ") + status.version
                                          + QStringLiteral(", протокол ") + status.specVersion
                                          + QStringLiteral(", возможности: ") + status.capabilities.join(QStringLiteral(", ")));
}

QCoro::Task<bool> NotificationService::areNotificationsAllowed()
{
    co_await initNotifications();
    const NotifierStatus status = co_await Notifier::instance().queryStatus();
    m_status = status;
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

QCoro::Task<bool> NotificationService::showTestNotification()
{
    co_await initNotifications();
    DesktopNotification n;
    n.key = testKey();
    n.channel = tasksChannel().id;
    n.title = QStringLiteral("Проверка");
    n.body = QStringLiteral("Уведомления работают");
    const bool shown = co_await Notifier::instance().show(n);
    co_return shown;
}

void NotificationService::resetForTest()
{
    m_initialised = false;
    m_zone = QTimeZone();
    m_status = NotifierStatus();
    m_recordAlarms.clear();
}

} // namespace tarvolen
