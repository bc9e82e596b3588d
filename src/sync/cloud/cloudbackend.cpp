#include "cloudbackend.h"

#include "diagnostics/log/logservice.h"
#include "platform/securestore.h"

namespace tarvolen {

namespace {
const QString kBackendTag = QStringLiteral("supabase");
}

CloudBackend &CloudBackend::instance()
{
    static CloudBackend *backend = new CloudBackend;
    return *backend;
}

CloudBackend::CloudBackend()
    : m_settings(CloudSettings::fromBuild())
{
}

void CloudBackend::resetForTest()
{
    m_client.reset();
    m_enabled = false;
    m_initialised = false;
    m_lockedLogged = false;
    m_settings = CloudSettings::fromBuild();
}

QCoro::Task<void> CloudBackend::initBackend()
{
    if (m_initialised)
        co_return;
    m_initialised = true;
    const QUrl url = m_settings.validatedUrl();
    const QString key = m_settings.anonKey();
    if (url.isEmpty() || key.isEmpty()) {
        m_enabled = false;
        co_return;
    }
    m_client = std::make_unique<CloudClient>(url, key, &SecureStore::instance());
    connect(m_client.get(), &CloudClient::sessionChanged, this, &CloudBackend::sessionChanged);
    co_await m_client->restoreSession();
    m_enabled = true;
}

std::optional<CloudUser> CloudBackend::currentCloudUser() const
{
    if (!m_enabled || !m_client)
        return std::nullopt;
    return m_client->currentUser();
}

QString CloudBackend::currentUserId() const
{
    const auto user = currentCloudUser();
    return user ? user->id : QString();
}

bool CloudBackend::isAnonymousSession() const
{
    const auto user = currentCloudUser();
    return !user || user->isAnonymous;
}

QCoro::Task<bool> CloudBackend::ensureCloudSession()
{
    CloudClient *client = cloudClient();
    if (!client)
        co_return false;
    if (client->hasSession())
        co_return true;
    std::function<QCoro::Task<bool>()> work = [this] { return signUpShared(); };
    const bool ok = co_await m_signUp.run(work);
    co_return ok;
}

QCoro::Task<bool> CloudBackend::settleSessionRequest(std::chrono::milliseconds limit)
{
    if (m_signUp.running())
        co_await waitForSignal(&m_signUp, &SharedRun::settled, limit);
    co_return !m_signUp.running();
}

QCoro::Task<bool> CloudBackend::signUpShared()
{
    CloudClient *client = cloudClient();
    if (!client)
        co_return false;
    // The keyring may have been locked at start and opened since: look again
    // before deciding there is no session.
    if (client->sessionStoreLocked())
        co_await client->restoreSession();
    if (client->hasSession())
        co_return true;
    if (client->sessionStoreLocked()) {
        if (!m_lockedLogged)
            logWarn(kBackendTag, QStringLiteral("хранилище секретов заперто: сессия облака подождёт"));
        m_lockedLogged = true;
        co_return false;
    }
    const SecureValue email = co_await SecureStore::instance().read(kAccountCredEmailKey);
    const SecureValue password = co_await SecureStore::instance().read(kAccountCredPassKey);
    if (email.status == SecureValue::Unavailable || password.status == SecureValue::Unavailable) {
        logWarn(kBackendTag, QStringLiteral("хранилище секретов не ответило: сессия облака подождёт"));
        co_return false;
    }
    const bool pinned = email.found() && password.found() && !email.value.isEmpty() && !password.value.isEmpty();
    QString failure;
    try {
        if (pinned)
            co_await client->signInWithPassword(email.value, password.value);
        else
            co_await client->signUpAnonymously();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        logWarn(kBackendTag, (pinned ? QStringLiteral("вход постоянным логином не удался: ") : QStringLiteral("анонимный вход не удался: "))
                                 + failure);
        co_return false;
    }
    co_return client->hasSession() && !client->currentUser()->id.isEmpty();
}

QCoro::Task<CloudClient *> CloudBackend::requireCloudClient()
{
    if (!m_enabled)
        throw SupportException(QStringLiteral("Облако выключено в настройках"));
    const bool ok = co_await ensureCloudSession();
    CloudClient *client = cloudClient();
    if (!ok || !client)
        throw SupportException(QStringLiteral("Нет связи с облаком"));
    co_return client;
}

} // namespace tarvolen
