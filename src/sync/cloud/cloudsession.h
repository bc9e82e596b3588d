#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tarvolen {

struct CloudUser
{
    QString id; // a UUID
    bool isAnonymous = true;
    QString email;
};

// One signed-in session: the short-lived access token, the refresh token
// that replaces it, and the user both belong to.
struct CloudSession
{
    QString accessToken;
    QString refreshToken;
    qint64 expiresAt = 0; // seconds since the epoch, by the server's clock
    // The token's lifetime in seconds as the answer gave it (0: unknown, as
    // for a restored session); the refresh is timed from it, not from expiresAt.
    qint64 lifetimeSecs = 0;
    CloudUser user;

    bool isValid() const { return !accessToken.isEmpty() && !refreshToken.isEmpty() && !user.id.isEmpty(); }

    // The auth service's reply to a sign-up, sign-in or refresh; nothing when
    // it lacks a token or a user (a session without a user is no session).
    static std::optional<CloudSession> fromAuthReply(const QJsonObject &reply, qint64 nowSecs);
    // The form kept in the secure store, and back; nothing when unreadable.
    QString toStored() const;
    static std::optional<CloudSession> fromStored(const QString &text);
};

CloudUser cloudUserFromJson(const QJsonObject &user);

} // namespace tarvolen
