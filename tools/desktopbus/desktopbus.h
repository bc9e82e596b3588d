#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace tarvolen::desktopbus {

class DesktopBus;

// org.freedesktop.Notifications: numbers what it is sent, records every call.
// Its Inhibited property ("do not disturb") is announced by PropertiesChanged.
class NotificationsServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited READ inhibited)
public:
    explicit NotificationsServer(DesktopBus &bus);
    bool inhibited() const;

public Q_SLOTS:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString &action_key);

private:
    DesktopBus &m_bus;
};

// org.freedesktop.login1.Manager: the one session, and the sleep signal.
class LoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit LoginManager(DesktopBus &bus);

public Q_SLOTS:
    QDBusObjectPath GetSession(const QString &session_id);
    QDBusObjectPath GetSessionByPID(uint pid);

Q_SIGNALS:
    void PrepareForSleep(bool start);

private:
    DesktopBus &m_bus;
};

// org.freedesktop.login1.Session: its LockedHint, announced by PropertiesChanged.
class LoginSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
    Q_PROPERTY(QString Id READ id)
public:
    using QObject::QObject;
    bool lockedHint() const { return locked; }
    QString id() const { return QStringLiteral("1"); }
    bool locked = false;
};

// org.freedesktop.ScreenSaver: GetActive and ActiveChanged.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ScreenSaver(DesktopBus &bus);

public Q_SLOTS:
    bool GetActive();

Q_SIGNALS:
    void ActiveChanged(bool active);

private:
    DesktopBus &m_bus;
};

// org.tarvolen.DesktopBus.Control at /control.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarvolen.DesktopBus.Control")
public:
    explicit Control(DesktopBus &bus);

public Q_SLOTS:
    // Every recorded call as a JSON array of objects, oldest first.
    QString Calls();
    void ClearCalls();
    // Signals as the desktop raises them.
    void InvokeAction(uint id, const QString &action_key);
    void CloseFromServer(uint id, uint reason);
    void Sleep(bool start);
    void SetLocked(bool locked);
    void SetScreenSaverActive(bool active);
    // How the notification server behaves from now on.
    void SetCapabilities(const QStringList &capabilities);
    void SetNotifyDelay(int ms);
    void SetZeroIds(bool zero);
    void SetNotifyError(const QString &error_name); // empty: none
    // "Do not disturb" on or off, announced as the desktop does.
    void SetInhibited(bool inhibited);
    // Another server takes the name (a fresh owner, numbering from 1 again).
    void RestartNotifications();
    // Nobody owns the name / the server is back.
    void StopNotifications();
    void StartNotifications();

private:
    DesktopBus &m_bus;
};

// The whole stand-in on the session bus of the process's environment.
class DesktopBus
{
public:
    static constexpr const char *kControlService = "org.tarvolen.DesktopBus";

    DesktopBus();
    ~DesktopBus();
    bool start(QString *error = nullptr);

    void record(const QVariantMap &call) { calls.append(call); }
    bool startNotifications(QString *error = nullptr);
    void stopNotifications();
    void setLocked(bool on);
    void setScreenSaverActive(bool on);
    void setInhibited(bool on);

    QVariantList calls;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup"),
                             QStringLiteral("persistence")};
    int notifyDelayMs = 0;
    bool zeroIds = false;
    QString notifyError;
    uint nextId = 1;
    bool screenSaverActive = false;
    bool inhibited = false;

    std::unique_ptr<NotificationsServer> notifications;
    std::unique_ptr<LoginManager> login;
    std::unique_ptr<LoginSession> session;
    std::unique_ptr<ScreenSaver> screenSaver;
    std::unique_ptr<Control> control;

private:
    QDBusConnection m_main;
    QString m_notificationsConnection;
    int m_generation = 0;
};

} // namespace tarvolen::desktopbus
