#include "notificationservice.h"

#include "platform/notifier.h"

namespace tarvolen {

const NotificationChannel &NotificationService::importantChannel()
{
    static const NotificationChannel channel{
        QStringLiteral("important_channel"), QStringLiteral("Важное из чатов"),
        QStringLiteral("Всплывающий сигнал о важных сообщениях команды (деньги, сроки, вопросы)")};
    return channel;
}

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
    // The D-Bus service needs no set-up; it is reached on the first call.
    m_initialised = true;
}

QCoro::Task<bool> NotificationService::showImportantPopup(int id, const QString &title, const QString &body)
{
    co_await initNotifications();
    DesktopNotification n;
    n.id = id;
    n.channel = importantChannel().id;
    n.title = title;
    n.body = body;
    const bool shown = co_await Notifier::instance().show(n);
    co_return shown;
}

void NotificationService::resetForTest()
{
    m_initialised = false;
    m_zone = QTimeZone();
}

} // namespace tarvolen
