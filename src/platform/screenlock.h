#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QCoroTask>

#include <memory>

namespace tarvolen {

// Whether someone passing by may be looking at the screen instead of the
// user: the login session is locked (logind's LockedHint on the system bus),
// a desktop screensaver is showing (ActiveChanged of org.freedesktop or
// org.gnome ScreenSaver on the session bus), or the application's own
// screensaver covers the window (raised by the root gate).
class ScreenLock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
public:
    explicit ScreenLock(QObject *parent = nullptr);
    ~ScreenLock() override;

    // The process's one; its bus watchers start with start().
    static ScreenLock &instance();

    // Starts watching the buses (once). Without a system bus the session
    // watcher logs that once and stays quiet; a missing screensaver service
    // is simply not there.
    void start();

    bool locked() const { return m_session || m_fdoSaver || m_gnomeSaver || m_app; }
    bool sessionLocked() const { return m_session; }
    bool screensaverActive() const { return m_fdoSaver || m_gnomeSaver; }
    bool appScreensaver() const { return m_app; }
    // The desktop's own lock or screensaver covers the screen: nothing of the app is seen.
    bool desktopLocked() const { return m_session || screensaverActive(); }
    void setAppScreensaver(bool on);

Q_SIGNALS:
    void lockedChanged(bool locked);
    void desktopLockedChanged(bool locked);

private Q_SLOTS:
    void onSessionProperties(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void onFdoActiveChanged(bool active);
    void onGnomeActiveChanged(bool active);

private:
    QCoro::Task<void> watchSession();
    QCoro::Task<void> readLockedHint();
    QCoro::Task<void> readSaverActive(bool gnome);
    void change(bool &field, bool value);

    bool m_started = false;
    bool m_session = false;
    bool m_fdoSaver = false;
    bool m_gnomeSaver = false;
    bool m_app = false;
    QString m_sessionPath;
    // Signals seen per source: a first read answered after a signal is older than it.
    quint64 m_sessionEvents = 0;
    quint64 m_fdoEvents = 0;
    quint64 m_gnomeEvents = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
