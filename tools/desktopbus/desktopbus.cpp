#include "desktopbus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace tarvolen::desktopbus {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
constexpr auto kExport = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
    | QDBusConnection::ExportAllProperties;

// A hint's value as JSON, with its type kept beside it (urgency must be a byte).
QJsonValue hintValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::UChar:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong();
    default:
        return v.toString();
    }
}

} // namespace

NotificationsServer::NotificationsServer(DesktopBus &bus)
    : m_bus(bus)
{
}

bool NotificationsServer::inhibited() const { return m_bus.inhibited; }

uint NotificationsServer::Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                                 const QString &summary, const QString &body, const QStringList &actions,
                                 const QVariantMap &hints, int expire_timeout)
{
    QJsonObject hintValues;
    QJsonObject hintTypes;
    for (auto it = hints.constBegin(); it != hints.constEnd(); ++it) {
        hintValues.insert(it.key(), hintValue(it.value()));
        hintTypes.insert(it.key(), QString::fromLatin1(it.value().metaType().name()));
    }
    uint id = 0;
    if (!m_bus.zeroIds)
        id = replaces_id != 0 ? replaces_id : m_bus.nextId++;
    m_bus.record({{QStringLiteral("method"), QStringLiteral("Notify")},
                  {QStringLiteral("app_name"), app_name},
                  {QStringLiteral("replaces_id"), replaces_id},
                  {QStringLiteral("app_icon"), app_icon},
                  {QStringLiteral("summary"), summary},
                  {QStringLiteral("body"), body},
                  {QStringLiteral("actions"), actions},
                  {QStringLiteral("hints"), hintValues.toVariantMap()},
                  {QStringLiteral("hint_types"), hintTypes.toVariantMap()},
                  {QStringLiteral("expire_timeout"), expire_timeout},
                  {QStringLiteral("id"), id}});
    if (!m_bus.notifyError.isEmpty()) {
        sendErrorReply(m_bus.notifyError, QStringLiteral("refused by the stand-in"));
        return 0;
    }
    if (m_bus.notifyDelayMs > 0) {
        setDelayedReply(true);
        const QDBusMessage reply = message().createReply(id);
        QDBusConnection conn = connection();
        QTimer::singleShot(m_bus.notifyDelayMs, [conn, reply]() mutable { conn.send(reply); });
    }
    return id;
}

void NotificationsServer::CloseNotification(uint id)
{
    m_bus.record({{QStringLiteral("method"), QStringLiteral("CloseNotification")}, {QStringLiteral("id"), id}});
    Q_EMIT NotificationClosed(id, 3);
}

QStringList NotificationsServer::GetCapabilities()
{
    m_bus.record({{QStringLiteral("method"), QStringLiteral("GetCapabilities")}});
    return m_bus.capabilities;
}

QString NotificationsServer::GetServerInformation(QString &vendor, QString &version, QString &spec_version)
{
    m_bus.record({{QStringLiteral("method"), QStringLiteral("GetServerInformation")}});
    vendor = QStringLiteral("tarvolen");
    version = QStringLiteral("1.0");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("desktopbus");
}

LoginManager::LoginManager(DesktopBus &bus)
    : m_bus(bus)
{
}

QDBusObjectPath LoginManager::GetSession(const QString &session_id)
{
    m_bus.record({{QStringLiteral("method"), QStringLiteral("GetSession")}, {QStringLiteral("session_id"), session_id}});
    return QDBusObjectPath(kSessionPath);
}

QDBusObjectPath LoginManager::GetSessionByPID(uint pid)
{
    m_bus.record({{QStringLiteral("method"), QStringLiteral("GetSessionByPID")}, {QStringLiteral("pid"), pid}});
    return QDBusObjectPath(kSessionPath);
}

ScreenSaver::ScreenSaver(DesktopBus &bus)
    : m_bus(bus)
{
}

bool ScreenSaver::GetActive() { return m_bus.screenSaverActive; }

Control::Control(DesktopBus &bus)
    : m_bus(bus)
{
}

QString Control::Calls()
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(m_bus.calls)).toJson(QJsonDocument::Compact));
}

void Control::ClearCalls() { m_bus.calls.clear(); }

void Control::InvokeAction(uint id, const QString &action_key)
{
    if (m_bus.notifications)
        Q_EMIT m_bus.notifications->ActionInvoked(id, action_key);
}

void Control::CloseFromServer(uint id, uint reason)
{
    if (m_bus.notifications)
        Q_EMIT m_bus.notifications->NotificationClosed(id, reason);
}

void Control::Sleep(bool start) { Q_EMIT m_bus.login->PrepareForSleep(start); }
void Control::SetLocked(bool locked) { m_bus.setLocked(locked); }
void Control::SetScreenSaverActive(bool active) { m_bus.setScreenSaverActive(active); }
void Control::SetCapabilities(const QStringList &capabilities) { m_bus.capabilities = capabilities; }
void Control::SetNotifyDelay(int ms) { m_bus.notifyDelayMs = ms; }
void Control::SetZeroIds(bool zero) { m_bus.zeroIds = zero; }
void Control::SetNotifyError(const QString &error_name) { m_bus.notifyError = error_name; }
void Control::SetInhibited(bool inhibited) { m_bus.setInhibited(inhibited); }

void Control::RestartNotifications()
{
    m_bus.stopNotifications();
    m_bus.nextId = 1;
    m_bus.startNotifications();
}

void Control::StopNotifications() { m_bus.stopNotifications(); }
void Control::StartNotifications() { m_bus.startNotifications(); }

DesktopBus::DesktopBus()
    : m_main(QDBusConnection::sessionBus())
{
}

DesktopBus::~DesktopBus() { stopNotifications(); }

bool DesktopBus::start(QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_main.isConnected())
        return fail(QStringLiteral("no session bus: ") + m_main.lastError().message());
    login = std::make_unique<LoginManager>(*this);
    session = std::make_unique<LoginSession>();
    screenSaver = std::make_unique<ScreenSaver>(*this);
    control = std::make_unique<Control>(*this);
    if (!m_main.registerObject(QStringLiteral("/org/freedesktop/login1"), login.get(), kExport)
        || !m_main.registerObject(kSessionPath, session.get(), kExport)
        || !m_main.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaver.get(), kExport)
        || !m_main.registerObject(QStringLiteral("/control"), control.get(), kExport))
        return fail(QStringLiteral("objects not registered"));
    for (const QString &name : {kLogin, kScreenSaver, QString::fromLatin1(kControlService)})
        if (!m_main.registerService(name))
            return fail(QStringLiteral("name not owned: ") + name);
    return startNotifications(error);
}

bool DesktopBus::startNotifications(QString *error)
{
    if (notifications)
        return true;
    m_notificationsConnection = QStringLiteral("desktopbus-notifications-%1").arg(++m_generation);
    QDBusConnection conn = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_notificationsConnection);
    notifications = std::make_unique<NotificationsServer>(*this);
    if (!conn.isConnected() || !conn.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                    notifications.get(), kExport)
        || !conn.registerService(kNotifications)) {
        if (error)
            *error = QStringLiteral("notification server not started: ") + conn.lastError().message();
        return false;
    }
    return true;
}

void DesktopBus::stopNotifications()
{
    if (!notifications)
        return;
    {
        QDBusConnection conn(m_notificationsConnection);
        conn.unregisterService(kNotifications);
        conn.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    notifications.reset();
    QDBusConnection::disconnectFromBus(m_notificationsConnection);
}

void DesktopBus::setLocked(bool on)
{
    session->locked = on;
    QDBusMessage changed = QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.freedesktop.login1.Session")
            << QVariantMap{{QStringLiteral("LockedHint"), on}} << QStringList();
    m_main.send(changed);
}

void DesktopBus::setInhibited(bool on)
{
    inhibited = on;
    if (!notifications)
        return;
    // From the server's own connection: listeners match the signal by its sender.
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << kNotifications << QVariantMap{{QStringLiteral("Inhibited"), on}} << QStringList();
    QDBusConnection(m_notificationsConnection).send(changed);
}

void DesktopBus::setScreenSaverActive(bool on)
{
    screenSaverActive = on;
    Q_EMIT screenSaver->ActiveChanged(on);
}

} // namespace tarvolen::desktopbus
