#pragma once

#include "cloudclient.h"
#include "clouderror.h"
#include "cloudsettings.h"
#include "supportexception.h"
#include "platform/sharedrun.h"
#include "platform/timelimit.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace tarvolen {

// The permanent login of this account (pinned by the first account key export
// or brought by a key from another device).
inline const QString kAccountCredEmailKey = QStringLiteral("tarvolen_acc_cred_email_v1");
inline const QString kAccountCredPassKey = QStringLiteral("tarvolen_acc_cred_pass_v1");

// The only way to the hosted backend. Decides once per run whether the cloud
// is on (the build's settings), holds the one client, and keeps a session:
// the stored one, or a new anonymous one. Without settings or network every
// caller gets a null client, false or a SupportException.
class CloudBackend : public QObject
{
    Q_OBJECT
public:
    static CloudBackend &instance();

    QCoro::Task<void> initBackend();
    bool isCloudEnabled() const { return m_enabled; }
    bool isInitialised() const { return m_initialised; }
    CloudClient *cloudClient() const { return m_enabled ? m_client.get() : nullptr; }
    std::optional<CloudUser> currentCloudUser() const;
    QString currentUserId() const; // empty when there is none
    bool isAnonymousSession() const;

    // Never throws. Concurrent callers share one sign-up; a locked keyring
    // is not an absent session, so it answers false rather than make a
    // second user. With a stored permanent login it signs in with that
    // instead of signing up: a pinned account never becomes a new anonymous one.
    QCoro::Task<bool> ensureCloudSession();
    QCoro::Task<CloudClient *> requireCloudClient();
    // Waits for a session request under way (the start-up's sign-up) to
    // end, at most `limit`; false when it is still running then. A sign-in
    // that comes after it is the session that stays.
    QCoro::Task<bool> settleSessionRequest(std::chrono::milliseconds limit);

    // The query's answer, or CloudError (Timeout) when `limit` passes first;
    // the late answer is dropped.
    template <typename T>
    QCoro::Task<T> fetchWithTimeout(std::function<QCoro::Task<T>()> query, std::chrono::milliseconds limit)
    {
        std::function<QCoro::Task<T>(std::stop_token)> work = [query](std::stop_token) { return query(); };
        std::optional<T> answer = co_await withTimeout<T>(this, limit, work);
        if (!answer)
            throw CloudError(CloudError::Kind::Timeout, 0, {},
                             QStringLiteral("облако не ответило за %1 с").arg(limit.count() / 1000.0));
        T value = std::move(*answer);
        co_return value;
    }

    // Tests: the settings the next initBackend reads, and a fresh start.
    void setSettingsForTest(const CloudSettings &settings) { m_settings = settings; }
    void resetForTest();

Q_SIGNALS:
    void sessionChanged();

private:
    CloudBackend();
    QCoro::Task<bool> signUpShared();

    CloudSettings m_settings;
    bool m_enabled = false;
    bool m_initialised = false;
    bool m_lockedLogged = false;
    std::unique_ptr<CloudClient> m_client;
    SharedRun m_signUp;
};

} // namespace tarvolen
