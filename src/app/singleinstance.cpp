#include "singleinstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

namespace tarvolen {

namespace {
const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");

QString tokenOf(const QVariantMap &platformData)
{
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    return token.isEmpty() ? platformData.value(QStringLiteral("desktop-startup-id")).toString() : token;
}
} // namespace

QString activationTokenFromEnvironment()
{
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

ApplicationAdaptor::ApplicationAdaptor(SingleInstance *owner)
    : QDBusAbstractAdaptor(owner)
    , m_owner(owner)
{
}

void ApplicationAdaptor::Activate(const QVariantMap &platformData) { Q_EMIT m_owner->activateRequested(tokenOf(platformData)); }

void ApplicationAdaptor::Open(const QStringList &, const QVariantMap &platformData) { Activate(platformData); }

void ApplicationAdaptor::ActivateAction(const QString &, const QVariantList &, const QVariantMap &platformData)
{
    Activate(platformData);
}

SingleInstance::SingleInstance(QString appId, QObject *parent)
    : QObject(parent)
    , m_appId(std::move(appId))
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::objectPath() const { return QLatin1Char('/') + QString(m_appId).replace(QLatin1Char('.'), QLatin1Char('/')); }

QString SingleInstance::lockPath(const QString &appId)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(appId + QStringLiteral(".lock"));
}

SingleInstance::Outcome SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
            m_appId, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_onBus = true;
            return Outcome::First;
        }
        bus.unregisterObject(objectPath());
        QDBusMessage call = QDBusMessage::createMethodCall(m_appId, objectPath(), kApplicationInterface, QStringLiteral("Activate"));
        const QString token = activationTokenFromEnvironment();
        QVariantMap platformData;
        if (!token.isEmpty())
            platformData.insert(QStringLiteral("activation-token"), token);
        call << platformData;
        const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
        if (answer.type() == QDBusMessage::ErrorMessage)
            std::fprintf(stderr, "ТАРВОЛЕН уже запущен, но не ответил: %s\n", qPrintable(answer.errorMessage()));
        return Outcome::Handed;
    }
    m_lock = std::make_unique<QLockFile>(lockPath(m_appId));
    // Only a live owner keeps the lock: a copy that died leaves it to us.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Outcome::First;
    if (m_lock->error() == QLockFile::LockFailedError) {
        std::fprintf(stderr, "ТАРВОЛЕН уже запущен. Шины сеанса нет, поэтому его окно не поднять отсюда.\n");
        m_lock.reset();
        return Outcome::Refused;
    }
    // An unwritable runtime directory must not keep the app from starting.
    std::fprintf(stderr, "ТАРВОЛЕН: файл блокировки недоступен (%s), запускаюсь без проверки второй копии\n",
                 qPrintable(lockPath(m_appId)));
    m_lock.reset();
    return Outcome::First;
}

void SingleInstance::release()
{
    if (m_onBus) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(objectPath());
        if (bus.interface())
            bus.interface()->unregisterService(m_appId);
        m_onBus = false;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

} // namespace tarvolen
