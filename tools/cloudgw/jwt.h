#pragma once

// HS256 tokens as the hosted project issues them: the anon and service keys,
// and the short-lived access tokens of a session.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tarvolen::cloudgw {

QByteArray signJwt(const QJsonObject &claims, const QByteArray &secret);

enum class JwtCheck { Valid, Malformed, BadSignature, Expired };

// Checks the signature (HS256 only: "none" and other algorithms are refused)
// and exp against nowSecs; on Valid, *claims holds the payload.
JwtCheck verifyJwt(const QByteArray &token, const QByteArray &secret, qint64 nowSecs, QJsonObject *claims);

// Equal-length comparison whose time does not depend on where they differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace tarvolen::cloudgw
