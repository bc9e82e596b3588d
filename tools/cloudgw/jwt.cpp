#include "jwt.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace tarvolen::cloudgw {

namespace {
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray hmac(const QByteArray &data, const QByteArray &secret)
{
    return QMessageAuthenticationCode::hash(data, secret, QCryptographicHash::Sha256);
}
} // namespace

QByteArray signJwt(const QJsonObject &claims, const QByteArray &secret)
{
    const QByteArray header = QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})").toBase64(kB64);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kB64);
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + hmac(signingInput, secret).toBase64(kB64);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

JwtCheck verifyJwt(const QByteArray &token, const QByteArray &secret, qint64 nowSecs, QJsonObject *claims)
{
    if (token.size() > 8192)
        return JwtCheck::Malformed;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
        return JwtCheck::Malformed;
    const auto decode = [](const QByteArray &part, QByteArray *out) {
        auto r = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return false;
        *out = *r;
        return true;
    };
    QByteArray headerJson, payloadJson, signature;
    if (!decode(parts[0], &headerJson) || !decode(parts[1], &payloadJson) || !decode(parts[2], &signature))
        return JwtCheck::Malformed;
    const QJsonDocument header = QJsonDocument::fromJson(headerJson);
    if (!header.isObject() || header.object().value(QLatin1String("alg")).toString() != QLatin1String("HS256"))
        return JwtCheck::Malformed;
    if (!constantTimeEquals(hmac(parts[0] + '.' + parts[1], secret), signature))
        return JwtCheck::BadSignature;
    const QJsonDocument payload = QJsonDocument::fromJson(payloadJson);
    if (!payload.isObject())
        return JwtCheck::Malformed;
    const QJsonObject obj = payload.object();
    const QJsonValue exp = obj.value(QLatin1String("exp"));
    if (!exp.isUndefined()) {
        if (!exp.isDouble())
            return JwtCheck::Malformed;
        if (static_cast<qint64>(exp.toDouble()) <= nowSecs)
            return JwtCheck::Expired;
    }
    if (claims)
        *claims = obj;
    return JwtCheck::Valid;
}

} // namespace tarvolen::cloudgw
