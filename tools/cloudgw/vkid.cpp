#include "vkid.h"

#include "gateway.h"
#include "gateway_p.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolen::cloudgw {

namespace {

QByteArray errorBody(const char *code)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(code)}}).toJson(QJsonDocument::Compact);
}

QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

VkIdStandIn::VkIdStandIn(Gateway &gateway, QString clientId, QStringList allowedRedirects, QString deviceLoginDomain)
    : m_gateway(gateway)
    , m_clientId(std::move(clientId))
    , m_redirects(std::move(allowedRedirects))
    , m_domain(std::move(deviceLoginDomain))
{
    // Deployed with the JWT check off: a fresh device may call with the anon
    // key alone; a token it sends is still verified by the gateway.
    m_gateway.registerFunction(
        QStringLiteral("vkid"),
        [this](const FunctionRequest &r) {
            FunctionResponse out;
            if (r.method != "POST" || r.subPath != QLatin1String("/exchange")) {
                out.status = 404;
                out.body = errorBody("not_found");
                return out;
            }
            const QString caller = r.role == QLatin1String("authenticated") ? r.claims.value(QLatin1String("sub")).toString() : QString();
            out.body = exchange(r.body, caller, &out.status);
            return out;
        },
        false);
}

VkIdStandIn::~VkIdStandIn()
{
    m_gateway.unregisterFunction(QStringLiteral("vkid"));
    if (m_providerPage)
        m_gateway.unregisterFunction(QStringLiteral("vkid-provider"));
}

void VkIdStandIn::enableProviderPage(const ScriptedIdentity &identity)
{
    m_providerPage = true;
    m_gateway.registerFunction(
        QStringLiteral("vkid-provider"),
        [this, identity](const FunctionRequest &r) {
            FunctionResponse out;
            if (r.method != "POST" || r.subPath != QLatin1String("/authorize")) {
                out.status = 404;
                out.body = errorBody("not_found");
                return out;
            }
            const QString challenge = QJsonDocument::fromJson(r.body).object().value(QLatin1String("code_challenge")).toString();
            if (challenge.isEmpty()) {
                out.status = 400;
                out.body = errorBody("bad_request");
                return out;
            }
            out.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), issueCode(challenge, identity)}}).toJson(QJsonDocument::Compact);
            return out;
        },
        false);
}

QString VkIdStandIn::issueCode(const QString &challenge, const ScriptedIdentity &identity)
{
    const QString code = randomToken(16);
    m_codes.insert(code, Pending{challenge, identity});
    return code;
}

QByteArray VkIdStandIn::exchange(const QByteArray &body, const QString &callerId, int *status)
{
    if (m_rawStatus != 0) {
        *status = std::exchange(m_rawStatus, 0);
        return std::exchange(m_rawBody, {});
    }
    *status = 400;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return errorBody("bad_request");
    const QJsonObject req = doc.object();
    const QString provider = req.value(QLatin1String("provider")).toString();
    if (provider != QLatin1String("vk"))
        return errorBody("unknown_provider");
    if (m_clientId.isEmpty()) {
        *status = 500;
        return errorBody("vkid_not_configured");
    }
    if (!m_redirects.contains(req.value(QLatin1String("redirect_uri")).toString()))
        return errorBody("redirect_not_allowed");
    // The provider refuses a code that is unknown, used, for another app,
    // without the device id, or whose verifier does not hash to the challenge.
    const QString code = req.value(QLatin1String("code")).toString();
    const auto it = m_codes.constFind(code);
    if (it == m_codes.cend())
        return errorBody("vk_exchange_failed");
    const Pending pending = *it;
    m_codes.erase(it);
    if (req.value(QLatin1String("client_id")).toString() != m_clientId
        || req.value(QLatin1String("device_id")).toString().isEmpty()
        || challengeOf(req.value(QLatin1String("code_verifier")).toString()) != pending.challenge)
        return errorBody("vk_exchange_failed");

    const ScriptedIdentity &id = pending.identity;
    const PgResult owner = m_gateway.adminSql(
        QStringLiteral("SELECT user_id::text AS uid FROM public.external_identities WHERE provider = $1 AND external_id = $2"),
        {provider, id.externalId});
    if (!owner.ok) {
        *status = 500;
        return errorBody("internal");
    }
    QString ownerId = owner.rows.isEmpty() ? QString() : owner.rows.first().value(QStringLiteral("uid")).toString();
    bool linked = false;
    if (ownerId.isEmpty() && !callerId.isEmpty()) {
        const PgResult ins = m_gateway.adminSql(
            QStringLiteral("INSERT INTO public.external_identities (user_id, provider, external_id) VALUES ($1::uuid, $2, $3)"),
            {callerId, provider, id.externalId});
        if (!ins.ok) {
            // The caller already has another identity of this provider.
            *status = 409;
            return errorBody("identity_conflict");
        }
        if (provider == QLatin1String("vk"))
            m_gateway.adminSql(QStringLiteral("INSERT INTO public.vk_identities (user_id, vk_user_id) VALUES ($1::uuid, $2) "
                                              "ON CONFLICT DO NOTHING"),
                               {callerId, id.externalId});
        linked = true;
    } else if (!ownerId.isEmpty() && ownerId == callerId) {
        linked = true;
    }
    QString tokenHash;
    if (!linked) {
        if (ownerId.isEmpty()) {
            // Nobody signed in and nobody owns it: a new user owns it from now on.
            const QString email = QStringLiteral("trv-") + randomToken(12).toLower() + QLatin1Char('@') + m_domain;
            tokenHash = m_gateway.issueMagicLink(email);
            const PgResult u = m_gateway.adminSql(QStringLiteral("SELECT id::text AS id FROM auth.users WHERE email = $1"), {email});
            ownerId = u.rows.isEmpty() ? QString() : u.rows.first().value(QStringLiteral("id")).toString();
            m_gateway.adminSql(QStringLiteral("INSERT INTO public.external_identities (user_id, provider, external_id) VALUES ($1::uuid, $2, $3)"),
                               {ownerId, provider, id.externalId});
        } else {
            const PgResult u = m_gateway.adminSql(QStringLiteral("SELECT coalesce(email, '') AS email FROM auth.users WHERE id = $1::uuid"), {ownerId});
            QString email = u.rows.isEmpty() ? QString() : u.rows.first().value(QStringLiteral("email")).toString();
            if (email.isEmpty()) {
                // An owner without an address (still anonymous) gets a device login address first.
                email = QStringLiteral("trv-") + randomToken(12).toLower() + QLatin1Char('@') + m_domain;
                m_gateway.adminSql(QStringLiteral("UPDATE auth.users SET email = $2, is_anonymous = false WHERE id = $1::uuid"), {ownerId, email});
            }
            tokenHash = m_gateway.issueMagicLink(email);
        }
        if (tokenHash.isEmpty()) {
            *status = 500;
            return errorBody("internal");
        }
    }
    *status = 200;
    QJsonObject out{
        {QStringLiteral("linked"), linked},
        {QStringLiteral("email"), id.email},
        {QStringLiteral("first_name"), id.firstName},
        {QStringLiteral("last_name"), id.lastName},
        {QStringLiteral("phone"), id.phone},
        {QStringLiteral("avatar"), id.avatar},
    };
    if (!tokenHash.isEmpty())
        out.insert(QStringLiteral("token_hash"), tokenHash);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

} // namespace tarvolen::cloudgw
