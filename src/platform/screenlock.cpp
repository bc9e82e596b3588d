#include "screenlock.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "systembus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QCoroDBusPendingCall>

namespace tarvolen {

namespace {

const QString kScreenLockTag = QStringLiteral("notify");
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kCallTimeoutMs = 5000;

struct Saver
{
    QString service;
    QString path;
};
const Saver kFdoSaver{QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver")};
const Saver kGnomeSaver{QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")};

} // namespace

ScreenLock::ScreenLock(QObject *parent)
    : QObject(parent)
{
}

ScreenLock::~ScreenLock() { *m_alive = false; }

ScreenLock &ScreenLock::instance()
{
    static ScreenLock *lock = new ScreenLock; // lives to the end of the process, like the buses it watches
    return *lock;
}

void ScreenLock::start()
{
    if (m_started)
        return;
    m_started = true;
    runDetached(watchSession(), kScreenLockTag, QStringLiteral("блокировка сеанса не отслеживается"));

    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    session.connect(kFdoSaver.service, kFdoSaver.path, kFdoSaver.service, QStringLiteral("ActiveChanged"), this,
                    SLOT(onFdoActiveChanged(bool)));
    session.connect(kGnomeSaver.service, kGnomeSaver.path, kGnomeSaver.service, QStringLiteral("ActiveChanged"), this,
                    SLOT(onGnomeActiveChanged(bool)));
    runDetached(readSaverActive(false), kScreenLockTag);
    runDetached(readSaverActive(true), kScreenLockTag);
}

void ScreenLock::setAppScreensaver(bool on) { change(m_app, on); }

void ScreenLock::change(bool &field, bool value)
{
    const bool before = locked();
    const bool desktopBefore = desktopLocked();
    field = value;
    if (locked() != before)
        Q_EMIT lockedChanged(locked());
    if (desktopLocked() != desktopBefore)
        Q_EMIT desktopLockedChanged(desktopLocked());
}

QCoro::Task<void> ScreenLock::watchSession()
{
    const auto alive = m_alive;
    const std::optional<QDBusConnection> bus = systemBusIfAny();
    if (!bus)
        co_return;
    // The session this process runs in; an application started by the
    // desktop's service manager belongs to none, and "auto" then names the
    // user's graphical session.
    QStringList names;
    const QString own = qEnvironmentVariable("XDG_SESSION_ID");
    if (!own.isEmpty())
        names << own;
    names << QStringLiteral("auto");
    QString path;
    QString problem;
    for (const QString &name : std::as_const(names)) {
        QDBusMessage call = QDBusMessage::createMethodCall(kLogin, QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                                           QStringLiteral("GetSession"));
        call << name;
        QDBusPendingCall pending = bus->asyncCall(call, kCallTimeoutMs);
        const QDBusMessage reply = co_await pending;
        if (!*alive)
            co_return;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            path = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
            if (!path.isEmpty())
                break;
        }
        problem = reply.errorMessage();
    }
    if (path.isEmpty()) {
        logInfo(kScreenLockTag, QStringLiteral("сеанс входа не найден, его блокировка не отслеживается: ") + problem);
        co_return;
    }
    m_sessionPath = path;
    QDBusConnection(*bus).connect(kLogin, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                                  SLOT(onSessionProperties(QString, QVariantMap, QStringList)));
    co_await readLockedHint();
}

QCoro::Task<void> ScreenLock::readLockedHint()
{
    const auto alive = m_alive;
    const std::optional<QDBusConnection> bus = systemBusIfAny();
    if (!bus || m_sessionPath.isEmpty())
        co_return;
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin, m_sessionPath, kProperties, QStringLiteral("Get"));
    call << kSessionInterface << QStringLiteral("LockedHint");
    const quint64 seen = m_sessionEvents;
    QDBusPendingCall pending = bus->asyncCall(call, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!*alive || seen != m_sessionEvents || reply.type() != QDBusMessage::ReplyMessage
        || reply.arguments().isEmpty())
        co_return;
    change(m_session, qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool());
}

QCoro::Task<void> ScreenLock::readSaverActive(bool gnome)
{
    const auto alive = m_alive;
    const Saver &saver = gnome ? kGnomeSaver : kFdoSaver;
    QDBusMessage call = QDBusMessage::createMethodCall(saver.service, saver.path, saver.service,
                                                       QStringLiteral("GetActive"));
    const quint64 seen = gnome ? m_gnomeEvents : m_fdoEvents;
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // No such service is the common case, not a fault.
    if (!*alive || seen != (gnome ? m_gnomeEvents : m_fdoEvents) || reply.type() != QDBusMessage::ReplyMessage
        || reply.arguments().isEmpty())
        co_return;
    change(gnome ? m_gnomeSaver : m_fdoSaver, reply.arguments().constFirst().toBool());
}

void ScreenLock::onSessionProperties(const QString &interface, const QVariantMap &changed,
                                     const QStringList &invalidated)
{
    if (interface != kSessionInterface)
        return;
    const auto it = changed.constFind(QStringLiteral("LockedHint"));
    if (it != changed.constEnd()) {
        ++m_sessionEvents;
        change(m_session, it->toBool());
    } else if (invalidated.contains(QStringLiteral("LockedHint"))) {
        ++m_sessionEvents;
        runDetached(readLockedHint(), kScreenLockTag);
    }
}

void ScreenLock::onFdoActiveChanged(bool active)
{
    ++m_fdoEvents;
    change(m_fdoSaver, active);
}

void ScreenLock::onGnomeActiveChanged(bool active)
{
    ++m_gnomeEvents;
    change(m_gnomeSaver, active);
}

} // namespace tarvolen
