#include "keychainstore.h"

#include "keystorestate.h"
#include "signalwait.h"
#include <qt6keychain/keychain.h>
#include <QTimer>
#include <memory>
#if defined(Q_OS_LINUX)
#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#endif

namespace tarvolen {

namespace {

// A job finishes by emitting a signal and the coroutine resumes inside that
// emission; the job still touches itself after the emit, so it is deleted
// from the event loop, never right there.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

template <typename JobT>
std::unique_ptr<JobT, DeleteLater> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobT, DeleteLater> job(new JobT(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QString describe(const QKeychain::Job &job)
{
    const QString text = job.errorString();
    return text.isEmpty() ? QStringLiteral("ошибка хранилища ключей %1").arg(int(job.error())) : text;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(const QString &service, int announceMs)
    : m_service(service)
    , m_announceMs(announceMs)
{
}

QCoro::Task<KeyStoreReadiness> KeychainSecureStore::readiness()
{
    if (m_declined)
        co_return KeyStoreReadiness::Declined;
#if defined(Q_OS_LINUX)
    // A name nobody owns or can start answers at once with an error.
    QDBusConnection bus = QDBusConnection::sessionBus();
    KeyStoreState &state = KeyStoreState::instance();
    if (!bus.isConnected()) {
        state.setPhase(KeyStoreState::Phase::Missing);
        co_return KeyStoreReadiness::Missing;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    QDBusPendingCall pending = bus.asyncCall(call, 10000);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        state.setPhase(KeyStoreState::Phase::Missing);
        co_return KeyStoreReadiness::Missing;
    }
    const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (path.isEmpty() || path == QLatin1String("/"))
        co_return KeyStoreReadiness::NeedsKeyring;
    state.setPhase(KeyStoreState::Phase::Ready);
    co_return KeyStoreReadiness::Ready;
#else
    co_return KeyStoreReadiness::Ready;
#endif
}

void KeychainSecureStore::allowKeyringPrompt()
{
    m_declined = false;
    if (KeyStoreState::instance().phase() == KeyStoreState::Phase::Declined)
        KeyStoreState::instance().setPhase(KeyStoreState::Phase::Unknown);
}

QCoro::Task<SecureValue> KeychainSecureStore::read(const QString &key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    job->start();
    co_await waitForSignal(job.get(), &QKeychain::Job::finished);
    switch (job->error()) {
    case QKeychain::NoError:
        co_return SecureValue::ofValue(job->textData());
    case QKeychain::EntryNotFound:
        co_return SecureValue::absent();
    default:
        co_return SecureValue::unavailable(describe(*job));
    }
}

QCoro::Task<bool> KeychainSecureStore::write(const QString &key, const QString &value)
{
    // Once the user has closed the desktop's dialog, nothing asks again
    // unasked: every later write of this run would bring it back.
    // Writes that come while the dialog is up wait for its outcome.
    while (m_asking)
        co_await waitForSignal(&KeyStoreState::instance(), &KeyStoreState::phaseChanged);
    const KeyStoreReadiness ready = co_await readiness();
    if (ready == KeyStoreReadiness::Declined) {
        m_lastError = QStringLiteral("связка ключей не создана");
        co_return false;
    }
    KeyStoreState &state = KeyStoreState::instance();
    if (ready == KeyStoreReadiness::NeedsKeyring) {
        m_asking = true;
        state.setPhase(KeyStoreState::Phase::Asking);
        if (m_announceMs > 0) {
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(m_announceMs);
            co_await waitForSignal(&pause, &QTimer::timeout);
        }
    }
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    job->start();
    co_await waitForSignal(job.get(), &QKeychain::Job::finished);
    m_asking = false;
    if (job->error() != QKeychain::NoError) {
        m_lastError = describe(*job);
        if (ready == KeyStoreReadiness::NeedsKeyring) {
            m_declined = true;
            state.setPhase(KeyStoreState::Phase::Declined);
        }
        co_return false;
    }
    state.setPhase(KeyStoreState::Phase::Ready);
    co_return true;
}

QCoro::Task<bool> KeychainSecureStore::remove(const QString &key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    job->start();
    co_await waitForSignal(job.get(), &QKeychain::Job::finished);
    // Removing what is not there leaves the wanted state.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        m_lastError = describe(*job);
        co_return false;
    }
    co_return true;
}

QString KeychainSecureStore::backendName() const
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows Credential Manager (QtKeychain)");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS Keychain (QtKeychain)");
#else
    return QStringLiteral("Secret Service (QtKeychain)");
#endif
}

} // namespace tarvolen
