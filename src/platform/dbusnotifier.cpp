#include "dbusnotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QCoroDBusPendingCall>
#include <QVariantMap>

namespace tarvolen {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

QCoro::Task<bool> DbusNotifier::show(const DesktopNotification &notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    const uint replaces = m_serviceIds.value(notification.key, 0);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tarvolen"));
    if (!notification.payload.isEmpty())
        hints.insert(QStringLiteral("x-tarvolen-payload"), notification.payload);
    call << QStringLiteral("ТАРВОЛЕН")                // app_name
         << replaces                                   // replaces_id
         << QString()                                  // app_icon
         << notification.title                         // summary
         << notification.body                          // body
         << QStringList()                              // actions
         << hints                                      // hints
         << int(-1);                                   // expire_timeout: the server's default
    QDBusPendingReply<uint> reply = co_await bus.asyncCall(call, 5000);
    if (reply.isError())
        co_return false;
    m_serviceIds.insert(notification.key, reply.value());
    co_return true;
}

bool DbusNotifier::schedule(const DesktopNotification &, const QDateTime &)
{
    return false; // no queue yet
}

QCoro::Task<NotifierStatus> DbusNotifier::queryStatus()
{
    NotifierStatus status;
    status.allowed = QDBusConnection::sessionBus().isConnected();
    co_return status;
}

QCoro::Task<void> DbusNotifier::cancel(const NotificationKey &key)
{
    const auto it = m_serviceIds.constFind(key);
    if (it == m_serviceIds.constEnd())
        co_return;
    const uint serviceId = *it;
    m_serviceIds.remove(key);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << serviceId;
    co_await bus.asyncCall(call, 5000);
}

} // namespace tarvolen
