#pragma once

#include "integrations/signinproviders.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class QAbstractHttpServer;

namespace tarvolen {

// The error code of a sign-in the user gave up (time-out, closed page, no
// code): the screens show nothing for it.
inline const QString kSocialCanceled = QStringLiteral("canceled");

struct SocialSignInResult
{
    bool ok = false;
    QString error; // a Russian text, or kSocialCanceled
    QString email;
    QString name;
};

// What the sign-in may do with an identity that belongs to another account:
// the key screen only links (it refuses to become that account), the
// first-run setup signs in as it.
enum class SocialSignInPurpose { Link, SignIn };

// The redirect's parameters as the loopback receiver got them.
using RedirectParams = QVariantMap;

// The loopback HTTP receiver of one sign-in: 127.0.0.1 only, any path; a POST
// with a JSON object or a GET with a query fulfils the waiting sign-in once.
class LoopbackReceiver : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBodyBytes = 16 * 1024;

    LoopbackReceiver();
    ~LoopbackReceiver() override;
    // False (and a warning) when the port cannot be had.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    // Drops the open connections; no request is served afterwards.
    void close();

    // Called by the server for every request: the status and body it answers.
    std::pair<int, QByteArray> serve(const QByteArray &method, const QUrl &url, const QByteArray &body);

Q_SIGNALS:
    void fulfilled(const QVariantMap &params);

private:
    std::unique_ptr<QAbstractHttpServer> m_server;
    quint16 m_port = 0;
    bool m_done = false;
};

// Runs the authorisation-code flow with PKCE in the system browser, the
// code exchange through the backend function, and the profile import.
class SocialSignIn : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kLoopbackPort = 8765;
    static constexpr int kWaitMs = 300'000;
    static constexpr int kExchangeTimeoutMs = 25'000;
    static constexpr qint64 kMaxExchangeReplyBytes = 64 * 1024;
    static constexpr qint64 kMaxAvatarBytes = 5 * 1024 * 1024;

    static SocialSignIn &instance();

    QCoro::Task<SocialSignInResult> signInWithProvider(QString providerId,
                                                       SocialSignInPurpose purpose = SocialSignInPurpose::SignIn);
    QCoro::Task<bool> isProviderLinked(QString providerId);
    // Null when the port is taken.
    std::unique_ptr<LoopbackReceiver> startLoopbackReceiver();

    // The receiver of the sign-in that waits now (tests post to it); null otherwise.
    LoopbackReceiver *activeReceiver() const { return m_active; }

    // Seams: the port (parallel tests), the wait, the avatar's accepted hosts.
    void setLoopbackPortForTest(quint16 port) { m_port = port; }
    quint16 loopbackPort() const { return m_port; }
    void setWaitForTest(int ms) { m_waitMs = ms; }
    void resetForTest();

Q_SIGNALS:
    // The authorisation page is open and the receiver waits (tests play browser on it).
    void waitingForRedirect(const QUrl &authorizationUrl);

private:
    SocialSignIn() = default;
    QCoro::Task<SocialSignInResult> exchange(SignInProvider provider, QString code, QString verifier,
                                             QString deviceId, SocialSignInPurpose purpose);

    quint16 m_port = kLoopbackPort;
    int m_waitMs = kWaitMs;
    QPointer<LoopbackReceiver> m_active;
};

QString generateCodeVerifier(int length);
// base64url of the SHA-256 of the verifier, without "=".
QString codeChallengeOf(const QString &verifier);
// The provider's phone as the requisites keep it (the clients' search has a
// normalisation of its own, for matching).
namespace social {
QString normalizePhone(const QString &text);
}
// Fills only empty requisites: fio, email, phone (normalised).
void importProfileFields(const QString &email, const QString &name, const QString &phone);
QCoro::Task<void> importAvatar(QString providerId, QString url);

} // namespace tarvolen
