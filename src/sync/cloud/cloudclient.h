#pragma once

#include "cloudquery.h"
#include "cloudsession.h"
#include "cloudsettings.h"
#include "platform/net/http.h"
#include "platform/sharedrun.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QDeadlineTimer>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tarvolen {

class RealtimeClient;
class SecureStore;

inline const QString kCloudSessionKey = QStringLiteral("tarvolen_cloud_session_v1");

// The one client of the hosted backend: its auth service, tables and remote
// procedures behind the REST layer, storage, edge functions and realtime.
// It keeps the session in the secure store only, refreshes the access token
// before it runs out (one refresh at a time: the refresh token rotates) and
// once after a 401. Errors are thrown as CloudError.
class CloudClient : public QObject
{
    Q_OBJECT
public:
    // The store may be replaced by tests; it must outlive the client.
    CloudClient(QUrl url, QString anonKey, SecureStore *store, QObject *parent = nullptr);
    ~CloudClient() override;

    QUrl baseUrl() const { return m_url; }
    QString anonKey() const { return m_anonKey; }
    // `backendUrl` + "/functions/v1/" + path.
    QUrl functionUrl(const QString &path) const;

    // --- session
    // Reads the stored session without any request. A locked store leaves
    // no session yet but sets sessionStoreLocked: there may be one.
    QCoro::Task<void> restoreSession();
    bool hasSession() const { return m_session.has_value(); }
    std::optional<CloudSession> session() const { return m_session; }
    std::optional<CloudUser> currentUser() const;
    // The store did not answer at the last restore (a locked keyring).
    bool sessionStoreLocked() const { return m_storeLocked; }

    QCoro::Task<void> signUpAnonymously();
    QCoro::Task<void> signInWithPassword(const QString &email, const QString &password);
    // Changes the e-mail and/or password of the current user; the id stays.
    QCoro::Task<void> updateUser(const QString &email, const QString &password);
    // The current user as the auth service has it now (adopted into the session).
    QCoro::Task<CloudUser> fetchUser();
    // A one-time token hash of the magic-link kind: afterwards signed in as
    // the user the backend names.
    QCoro::Task<void> verifyTokenHash(const QString &tokenHash, const QString &type = QStringLiteral("magiclink"));
    QCoro::Task<void> signOut();
    // Shared by concurrent callers. False when no new token could be had.
    QCoro::Task<bool> refreshSession();

    // --- tables, procedures, storage, functions
    CloudQuery from(const QString &table) const { return CloudQuery(table); }
    QCoro::Task<CloudRows> execute(CloudQuery query);
    QCoro::Task<QVariant> rpc(QString function, QJsonObject params, bool anonymousOnly = false);
    QCoro::Task<void> upload(QString bucket, QString path, QByteArray bytes, QString contentType,
                             QString cacheControl = QStringLiteral("3600"), bool upsert = true);
    QCoro::Task<QByteArray> download(QString bucket, QString path, qint64 maxBytes = 32 * 1024 * 1024);
    // An edge function over plain HTTP with the user's token when there is one.
    QCoro::Task<HttpReply> invokeFunction(QString path, QByteArray body, int timeoutMs = 30000,
                                          qint64 maxReplyBytes = 2 * 1024 * 1024);

    RealtimeClient &realtime();

    // For tests: the time the refresh is due before expiry.
    void setRefreshMargin(int seconds) { m_refreshMargin = seconds; }

Q_SIGNALS:
    void sessionChanged();
    // A new access token (after a refresh or a sign-in): realtime channels pass it on.
    void accessTokenChanged(const QString &token);

private:
    enum class Auth { User, AnonKey };
    QCoro::Task<HttpReply> send(HttpCall call, Auth auth);
    QCoro::Task<QJsonObject> authCall(QString pathAndQuery, QJsonObject body, bool withUserToken,
                                      HttpCall::Method method = HttpCall::Method::Post);
    QCoro::Task<void> adoptSession(CloudSession session);
    QCoro::Task<void> dropSession();
    QCoro::Task<bool> doRefresh();
    QCoro::Task<QString> freshAccessToken();
    void scheduleRefresh(bool restored);
    HttpCall call(HttpCall::Method method, const QString &pathAndQuery) const;
    qint64 nowSecs() const;

    QUrl m_url;
    QString m_anonKey;
    SecureStore *m_store;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::optional<CloudSession> m_session;
    bool m_storeLocked = false;
    int m_refreshMargin = 60;
    SharedRun m_refreshFlight;
    QTimer m_refreshTimer;
    // When the access token is due for a refresh, on the monotonic clock.
    QDeadlineTimer m_refreshDue{QDeadlineTimer::Forever};
    RealtimeClient *m_realtime = nullptr;
};

// Throws the CloudError a reply stands for: a failure, or a status of 400 and
// above with the backend's own code and message when it gave them.
void throwIfFailed(const HttpReply &reply);
// The reply's JSON rows; CloudError (BadReply) when it is not a JSON array of objects.
CloudRows rowsFromReply(const QByteArray &body);
// Any JSON value as a QVariant, keeping integers exact.
QVariant variantFromJson(const QByteArray &body);

} // namespace tarvolen
