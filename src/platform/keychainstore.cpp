#include "keychainstore.h"

#include "signalwait.h"
#include <qt6keychain/keychain.h>
#include <memory>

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

KeychainSecureStore::KeychainSecureStore(const QString &service)
    : m_service(service)
{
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
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    job->start();
    co_await waitForSignal(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError) {
        m_lastError = describe(*job);
        co_return false;
    }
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
