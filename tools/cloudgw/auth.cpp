// The auth endpoints (/auth/v1/...), as the hosted auth server answers them
// with e-mail confirmation off and anonymous sign-ins on.

#include "gateway_p.h"

#include <QPasswordDigestor>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace tarvolen::cloudgw {

namespace {

HttpResponse authError(int status, const QString &code, const QString &msg)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("code"), status},
                                                  {QStringLiteral("error_code"), code},
                                                  {QStringLiteral("msg"), msg}});
}

constexpr int kPbkdf2Rounds = 10000;

QString hashPassword(const QString &password)
{
    const QByteArray salt = randomToken(16).toLatin1();
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                              kPbkdf2Rounds, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kPbkdf2Rounds)
        .arg(QString::fromLatin1(salt), QString::fromLatin1(key.toBase64()));
}

bool checkPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                              parts[2].toLatin1(), parts[1].toInt(), 32);
    return constantTimeEquals(key.toBase64(), parts[3].toLatin1());
}

bool plausibleEmail(const QString &e)
{
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return e.size() <= 255 && re.match(e).hasMatch();
}

const char kUserJson[] =
    "json_build_object('id', u.id, 'aud', u.aud, 'role', u.role, 'email', coalesce(u.email, ''), "
    "'phone', coalesce(u.phone, ''), 'email_confirmed_at', u.email_confirmed_at, 'confirmed_at', u.confirmed_at, "
    "'last_sign_in_at', u.last_sign_in_at, 'app_metadata', coalesce(u.raw_app_meta_data, '{}'::jsonb), "
    "'user_metadata', coalesce(u.raw_user_meta_data, '{}'::jsonb), 'identities', '[]'::json, "
    "'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', u.is_anonymous)::text AS user";

} // namespace

QJsonObject GatewayPrivate::userJson(const QString &userId, bool *found)
{
    const PgResult r = admin->exec(QStringLiteral("SELECT %1 FROM auth.users u WHERE u.id = $1::uuid AND u.deleted_at IS NULL")
                                       .arg(QLatin1String(kUserJson)),
                                   {userId});
    if (found)
        *found = r.ok && r.rows.size() == 1;
    if (!r.ok || r.rows.size() != 1)
        return {};
    return QJsonDocument::fromJson(r.rows.first().value(QStringLiteral("user")).toString().toUtf8()).object();
}

QString GatewayPrivate::createUser(const QString &email, const QString &password, bool anonymous,
                                   const QJsonObject &meta, QString *errorCode)
{
    const QString provider = anonymous ? QStringLiteral("anonymous") : QStringLiteral("email");
    const QJsonObject appMeta{{QStringLiteral("provider"), provider},
                              {QStringLiteral("providers"), anonymous ? QJsonArray{} : QJsonArray{provider}}};
    const PgResult r = admin->exec(
        QStringLiteral("INSERT INTO auth.users (id, aud, role, email, encrypted_password, email_confirmed_at, confirmed_at, "
                       "raw_app_meta_data, raw_user_meta_data, is_anonymous, created_at, updated_at) "
                       "VALUES (gen_random_uuid(), 'authenticated', 'authenticated', $1::text, $2::text, "
                       "CASE WHEN $1::text IS NULL THEN NULL ELSE now() END, CASE WHEN $1::text IS NULL THEN NULL ELSE now() END, "
                       "$3::jsonb, $4::jsonb, $5, now(), now()) RETURNING id::text AS id"),
        {email.isEmpty() ? QVariant() : QVariant(email.toLower()), password.isEmpty() ? QVariant() : QVariant(hashPassword(password)),
         QString::fromUtf8(QJsonDocument(appMeta).toJson(QJsonDocument::Compact)),
         QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact)), anonymous});
    if (!r.ok) {
        *errorCode = r.sqlState == QLatin1String("23505") ? QStringLiteral("user_already_exists") : QStringLiteral("unexpected_failure");
        return {};
    }
    return r.rows.first().value(QStringLiteral("id")).toString();
}

QString GatewayPrivate::newRefreshToken(const QString &sessionId)
{
    const QString token = randomToken(24);
    refresh.insert(sha256(token.toLatin1()), RefreshEntry{sessionId, 0, {}});
    return token;
}

HttpResponse GatewayPrivate::startSession(const QString &userId, const QString &amrMethod)
{
    const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sessions.insert(sessionId, SessionEntry{userId, amrMethod, false});
    admin->exec(QStringLiteral("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1::uuid"), {userId});
    return sessionResponse(sessionId, newRefreshToken(sessionId));
}

HttpResponse GatewayPrivate::sessionResponse(const QString &sessionId, const QString &refreshToken)
{
    const SessionEntry s = sessions.value(sessionId);
    bool found = false;
    const QJsonObject user = userJson(s.userId, &found);
    if (!found)
        return authError(404, QStringLiteral("user_not_found"), QStringLiteral("User not found"));
    const qint64 now = nowSecs();
    const qint64 exp = now + cfg.accessTokenLifetime;
    const QJsonObject claims{
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("exp"), exp},
        {QStringLiteral("iat"), now},
        {QStringLiteral("iss"), QString(baseUrl() + QStringLiteral("/auth/v1"))},
        {QStringLiteral("sub"), s.userId},
        {QStringLiteral("email"), user.value(QLatin1String("email"))},
        {QStringLiteral("phone"), user.value(QLatin1String("phone"))},
        {QStringLiteral("app_metadata"), user.value(QLatin1String("app_metadata"))},
        {QStringLiteral("user_metadata"), user.value(QLatin1String("user_metadata"))},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("aal"), QStringLiteral("aal1")},
        {QStringLiteral("amr"), QJsonArray{QJsonObject{{QStringLiteral("method"), s.amrMethod}, {QStringLiteral("timestamp"), now}}}},
        {QStringLiteral("session_id"), sessionId},
        {QStringLiteral("is_anonymous"), user.value(QLatin1String("is_anonymous"))},
    };
    return HttpResponse::json(200, QJsonObject{
        {QStringLiteral("access_token"), QString::fromLatin1(signJwt(claims, cfg.jwtSecret))},
        {QStringLiteral("token_type"), QStringLiteral("bearer")},
        {QStringLiteral("expires_in"), cfg.accessTokenLifetime},
        {QStringLiteral("expires_at"), exp},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("user"), user},
    });
}

bool GatewayPrivate::sessionCaller(const HttpRequest &r, Caller *caller, HttpResponse *refusal)
{
    if (!authenticate(r, Api::Auth, caller, refusal))
        return false;
    const QString sessionId = caller->claims.value(QLatin1String("session_id")).toString();
    if (!caller->sessionToken || caller->role != QLatin1String("authenticated")) {
        *refusal = authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"));
        return false;
    }
    const auto it = sessions.constFind(sessionId);
    if (it == sessions.cend() || it->revoked || it->userId != caller->claims.value(QLatin1String("sub")).toString()) {
        *refusal = authError(403, QStringLiteral("session_not_found"), QStringLiteral("Session from session_id claim in JWT does not exist"));
        return false;
    }
    return true;
}

HttpResponse GatewayPrivate::handleAuth(const HttpRequest &r, const QString &sub)
{
    Caller key;
    HttpResponse refusal;
    if (!authenticate(r, Api::Auth, &key, &refusal, false))
        return refusal;
    QJsonObject body;
    if (r.method != QHttpServerRequest::Method::Get && !r.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            return authError(400, QStringLiteral("bad_json"), QStringLiteral("Could not parse request body as JSON"));
        body = doc.object();
    }
    using M = QHttpServerRequest::Method;
    if (sub == QLatin1String("signup") && r.method == M::Post)
        return authSignup(r, body);
    if (sub == QLatin1String("token") && r.method == M::Post)
        return authToken(r, body);
    if (sub == QLatin1String("user") && (r.method == M::Get || r.method == M::Put))
        return authUser(r, body);
    if (sub == QLatin1String("logout") && r.method == M::Post)
        return authLogout(r);
    if (sub == QLatin1String("verify") && r.method == M::Post)
        return authVerify(body);
    return authError(404, QStringLiteral("not_found"), QStringLiteral("Not Found"));
}

HttpResponse GatewayPrivate::authSignup(const HttpRequest &, const QJsonObject &body)
{
    const QString email = body.value(QLatin1String("email")).toString().trimmed();
    const QString password = body.value(QLatin1String("password")).toString();
    const QString phone = body.value(QLatin1String("phone")).toString();
    const QJsonObject meta = body.value(QLatin1String("data")).toObject();
    if (!phone.isEmpty())
        return authError(400, QStringLiteral("phone_provider_disabled"), QStringLiteral("Phone signups are disabled"));
    QString code;
    if (email.isEmpty()) {
        // No e-mail and no phone: an anonymous sign-in.
        const QString id = createUser({}, {}, true, meta, &code);
        if (id.isEmpty())
            return authError(500, code, QStringLiteral("Database error creating anonymous user"));
        return startSession(id, QStringLiteral("anonymous"));
    }
    if (!plausibleEmail(email))
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unable to validate email address: invalid format"));
    if (password.size() < 6) {
        HttpResponse r = authError(422, QStringLiteral("weak_password"), QStringLiteral("Password should be at least 6 characters."));
        QJsonObject o = QJsonDocument::fromJson(r.body).object();
        o.insert(QStringLiteral("weak_password"), QJsonObject{{QStringLiteral("reasons"), QJsonArray{QStringLiteral("length")}}});
        return HttpResponse::json(422, o);
    }
    const QString id = createUser(email, password, false, meta, &code);
    if (id.isEmpty()) {
        if (code == QLatin1String("user_already_exists"))
            return authError(422, code, QStringLiteral("User already registered"));
        return authError(500, code, QStringLiteral("Database error saving new user"));
    }
    return startSession(id, QStringLiteral("password"));
}

HttpResponse GatewayPrivate::authToken(const HttpRequest &r, const QJsonObject &body)
{
    const QString grant = r.queryValue(QStringLiteral("grant_type"));
    if (grant == QLatin1String("password")) {
        const QString email = body.value(QLatin1String("email")).toString().trimmed().toLower();
        const QString password = body.value(QLatin1String("password")).toString();
        const PgResult u = admin->exec(QStringLiteral("SELECT id::text AS id, coalesce(encrypted_password, '') AS pw FROM auth.users "
                                                      "WHERE email = $1 AND deleted_at IS NULL"),
                                       {email});
        if (email.isEmpty() || !u.ok || u.rows.size() != 1
            || !checkPassword(password, u.rows.first().value(QStringLiteral("pw")).toString()))
            return authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
        return startSession(u.rows.first().value(QStringLiteral("id")).toString(), QStringLiteral("password"));
    }
    if (grant == QLatin1String("refresh_token")) {
        // A successor is kept in clear only through its reuse window.
        const qint64 windowMs = qint64(cfg.refreshReuseWindow) * 1000;
        for (RefreshEntry &e : refresh)
            if (e.rotatedAtMs != 0 && nowMs() - e.rotatedAtMs > windowMs)
                e.successor.clear();
        const QByteArray hash = sha256(body.value(QLatin1String("refresh_token")).toString().toLatin1());
        const auto notFound = [] {
            return authError(400, QStringLiteral("refresh_token_not_found"), QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        };
        auto it = refresh.find(hash);
        if (it == refresh.end())
            return notFound();
        const QString sessionId = it->sessionId;
        const auto s = sessions.constFind(sessionId);
        if (s == sessions.cend() || s->revoked)
            return notFound();
        if (it->rotatedAtMs == 0) {
            const QString next = newRefreshToken(sessionId);
            it = refresh.find(hash);  // the insert may have moved it
            it->rotatedAtMs = nowMs();
            it->successor = next;
            return sessionResponse(sessionId, next);
        }
        if (nowMs() - it->rotatedAtMs <= qint64(cfg.refreshReuseWindow) * 1000 && !it->successor.isEmpty())
            return sessionResponse(sessionId, it->successor);
        // A rotated token used again after the window: whoever holds it is not
        // the session's owner, so the whole session ends.
        sessions[sessionId].revoked = true;
        for (auto e = refresh.begin(); e != refresh.end();)
            e = e->sessionId == sessionId ? refresh.erase(e) : std::next(e);
        return authError(400, QStringLiteral("refresh_token_already_used"), QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    return authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported_grant_type"));
}

HttpResponse GatewayPrivate::authUser(const HttpRequest &r, const QJsonObject &body)
{
    Caller c;
    HttpResponse refusal;
    if (!sessionCaller(r, &c, &refusal))
        return refusal;
    const QString userId = c.claims.value(QLatin1String("sub")).toString();
    QString pendingEmail;
    if (r.method == QHttpServerRequest::Method::Put) {
        if (body.contains(QLatin1String("email"))) {
            const QString email = body.value(QLatin1String("email")).toString().trimmed().toLower();
            if (!plausibleEmail(email))
                return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unable to validate email address: invalid format"));
            if (cfg.confirmEmailChanges) {
                pendingEmail = email;
            } else {
                const PgResult u = admin->exec(
                    QStringLiteral("UPDATE auth.users SET email = $2, email_confirmed_at = now(), confirmed_at = now(), "
                                   "is_anonymous = false, raw_app_meta_data = jsonb_build_object('provider', 'email', 'providers', jsonb_build_array('email')), "
                                   "updated_at = now() WHERE id = $1::uuid"),
                    {userId, email});
                if (!u.ok)
                    return u.sqlState == QLatin1String("23505")
                        ? authError(422, QStringLiteral("email_exists"), QStringLiteral("A user with this email address has already been registered"))
                        : authError(500, QStringLiteral("unexpected_failure"), QStringLiteral("Database error updating user"));
            }
        }
        if (body.contains(QLatin1String("password"))) {
            const QString password = body.value(QLatin1String("password")).toString();
            if (password.size() < 6)
                return authError(422, QStringLiteral("weak_password"), QStringLiteral("Password should be at least 6 characters."));
            admin->exec(QStringLiteral("UPDATE auth.users SET encrypted_password = $2, updated_at = now() WHERE id = $1::uuid"),
                        {userId, hashPassword(password)});
        }
        if (body.value(QLatin1String("data")).isObject())
            admin->exec(QStringLiteral("UPDATE auth.users SET raw_user_meta_data = coalesce(raw_user_meta_data, '{}'::jsonb) || $2::jsonb, "
                                       "updated_at = now() WHERE id = $1::uuid"),
                        {userId, QString::fromUtf8(QJsonDocument(body.value(QLatin1String("data")).toObject()).toJson(QJsonDocument::Compact))});
    }
    bool found = false;
    QJsonObject user = userJson(userId, &found);
    if (!found)
        return authError(403, QStringLiteral("user_not_found"), QStringLiteral("User from sub claim in JWT does not exist"));
    // The hosted service answers success and names the address it mailed.
    if (!pendingEmail.isEmpty())
        user.insert(QStringLiteral("new_email"), pendingEmail);
    return HttpResponse::json(200, user);
}

HttpResponse GatewayPrivate::authLogout(const HttpRequest &r)
{
    Caller c;
    HttpResponse refusal;
    if (!sessionCaller(r, &c, &refusal))
        return refusal;
    const QString scope = r.queryValue(QStringLiteral("scope"));
    const QString mine = c.claims.value(QLatin1String("session_id")).toString();
    const QString userId = c.claims.value(QLatin1String("sub")).toString();
    QSet<QString> ended;
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        const bool hit = scope == QLatin1String("local") ? it.key() == mine
            : scope == QLatin1String("others")           ? (it->userId == userId && it.key() != mine)
                                                         : it->userId == userId;
        if (hit) {
            it->revoked = true;
            ended.insert(it.key());
        }
    }
    for (auto e = refresh.begin(); e != refresh.end();)
        e = ended.contains(e->sessionId) ? refresh.erase(e) : std::next(e);
    return HttpResponse::empty(204);
}

QString GatewayPrivate::magicLink(const QString &email)
{
    const QString normalised = email.trimmed().toLower();
    const PgResult u = admin->exec(QStringLiteral("SELECT id::text AS id FROM auth.users WHERE email = $1"), {normalised});
    QString userId = u.ok && u.rows.size() == 1 ? u.rows.first().value(QStringLiteral("id")).toString() : QString();
    if (userId.isEmpty()) {
        QString code;
        userId = createUser(normalised, {}, false, {}, &code);
        if (userId.isEmpty())
            return {};
    }
    const QString token = randomToken(24);
    magicLinks.insert(sha256(token.toLatin1()), MagicLink{userId, nowMs() + 3600 * 1000});
    return token;
}

HttpResponse GatewayPrivate::authVerify(const QJsonObject &body)
{
    const QString type = body.value(QLatin1String("type")).toString();
    const QString tokenHash = body.value(QLatin1String("token_hash")).toString();
    if ((type != QLatin1String("magiclink") && type != QLatin1String("email")) || tokenHash.isEmpty())
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Verify requires a verification type and a token hash"));
    const auto it = magicLinks.constFind(sha256(tokenHash.toLatin1()));
    if (it == magicLinks.cend() || it->expiresAtMs < nowMs()) {
        if (it != magicLinks.cend())
            magicLinks.erase(it);
        return authError(403, QStringLiteral("otp_expired"), QStringLiteral("Email link is invalid or has expired"));
    }
    const QString userId = it->userId;
    magicLinks.erase(it);  // one use only
    admin->exec(QStringLiteral("UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()), "
                               "confirmed_at = coalesce(confirmed_at, now()) WHERE id = $1::uuid"), {userId});
    return startSession(userId, QStringLiteral("otp"));
}

} // namespace tarvolen::cloudgw
