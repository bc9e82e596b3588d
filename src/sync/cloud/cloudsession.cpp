#include "cloudsession.h"

#include <QJsonDocument>

namespace tarvolen {

namespace {

const QString kAccess = QStringLiteral("access_token");
const QString kRefresh = QStringLiteral("refresh_token");
const QString kExpiresAt = QStringLiteral("expires_at");
const QString kUser = QStringLiteral("user");

} // namespace

CloudUser cloudUserFromJson(const QJsonObject &user)
{
    CloudUser u;
    u.id = user.value(QStringLiteral("id")).toString();
    u.isAnonymous = user.value(QStringLiteral("is_anonymous")).toBool(false);
    u.email = user.value(QStringLiteral("email")).toString();
    return u;
}

std::optional<CloudSession> CloudSession::fromAuthReply(const QJsonObject &reply, qint64 nowSecs)
{
    CloudSession s;
    s.accessToken = reply.value(kAccess).toString();
    s.refreshToken = reply.value(kRefresh).toString();
    if (reply.value(kExpiresAt).isDouble())
        s.expiresAt = qint64(reply.value(kExpiresAt).toDouble());
    else if (reply.value(QStringLiteral("expires_in")).isDouble())
        s.expiresAt = nowSecs + qint64(reply.value(QStringLiteral("expires_in")).toDouble());
    if (reply.value(QStringLiteral("expires_in")).isDouble())
        s.lifetimeSecs = qint64(reply.value(QStringLiteral("expires_in")).toDouble());
    if (reply.value(kUser).isObject())
        s.user = cloudUserFromJson(reply.value(kUser).toObject());
    if (!s.isValid() || s.expiresAt <= 0)
        return std::nullopt;
    return s;
}

QString CloudSession::toStored() const
{
    QJsonObject user{{QStringLiteral("id"), this->user.id},
                     {QStringLiteral("is_anonymous"), this->user.isAnonymous},
                     {QStringLiteral("email"), this->user.email}};
    const QJsonObject o{{kAccess, accessToken}, {kRefresh, refreshToken}, {kExpiresAt, double(expiresAt)}, {kUser, user}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<CloudSession> CloudSession::fromStored(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    CloudSession s;
    s.accessToken = o.value(kAccess).toString();
    s.refreshToken = o.value(kRefresh).toString();
    s.expiresAt = qint64(o.value(kExpiresAt).toDouble());
    if (!o.value(kUser).isObject())
        return std::nullopt;
    s.user = cloudUserFromJson(o.value(kUser).toObject());
    if (!s.isValid())
        return std::nullopt;
    return s;
}

} // namespace tarvolen
