#include "gateway_p.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <libpq-fe.h>

Q_LOGGING_CATEGORY(lcGateway, "tarvolen.cloudgw", QtInfoMsg)

namespace tarvolen::cloudgw {

// --- helpers ---------------------------------------------------------------

QString HttpRequest::queryValue(const QString &key) const
{
    for (const auto &kv : query)
        if (kv.first == key)
            return kv.second;
    return {};
}

HttpResponse HttpResponse::json(int status, const QJsonValue &value)
{
    HttpResponse r;
    r.status = status;
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return r;
}

HttpResponse HttpResponse::raw(int status, const QByteArray &jsonText)
{
    HttpResponse r;
    r.status = status;
    r.body = jsonText;
    return r;
}

HttpResponse HttpResponse::empty(int status)
{
    HttpResponse r;
    r.status = status;
    r.contentType.clear();
    return r;
}

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QString randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

static QJsonValue nullable(const QString &s)
{
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

HttpResponse restError(int status, const QString &code, const QString &message, const QString &details,
                       const QString &hint)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("code"), code},
                                                  {QStringLiteral("details"), nullable(details)},
                                                  {QStringLiteral("hint"), nullable(hint)},
                                                  {QStringLiteral("message"), message}});
}

// The REST layer's mapping of SQLSTATEs to HTTP statuses.
static int statusForSqlState(const QString &s, const Caller &c)
{
    if (s == QLatin1String("42501"))
        return c.role == QLatin1String("anon") ? 401 : 403;
    if (s == QLatin1String("23505") || s == QLatin1String("23503"))
        return 409;
    if (s == QLatin1String("P0001"))
        return 400;
    if (s == QLatin1String("42883") || s == QLatin1String("42P01"))
        return 404;
    if (s == QLatin1String("25006"))
        return 405;
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("53")))
        return 503;
    if (s.startsWith(QLatin1String("28")) || s.startsWith(QLatin1String("0L")) || s.startsWith(QLatin1String("0P")))
        return 403;
    static const char *serverSide[] = {"09", "25", "2D", "38", "39", "3B", "40", "54", "55", "57", "58", "F0", "HV", "P0", "XX"};
    for (const char *p : serverSide)
        if (s.startsWith(QLatin1String(p)))
            return 500;
    if (s.isEmpty())
        return 500;
    return 400;
}

HttpResponse restErrorFromPg(const PgResult &r, const Caller &c)
{
    return restError(statusForSqlState(r.sqlState, c), r.sqlState, r.message, r.detail, r.hint);
}

// --- the HTTP front --------------------------------------------------------

class HttpFront : public QAbstractHttpServer
{
public:
    explicit HttpFront(GatewayPrivate *d) : d(d) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // Qt hands an upgrade to its WebSocket server only when this returns
        // true having written nothing; the socket's URL is checked on accept.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return request.url().path() == QLatin1String("/realtime/v1/websocket");
        HttpRequest r;
        r.method = request.method();
        r.methodName = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(r.method))).toUpper();
        const QUrl url = request.url();
        r.path = url.path(QUrl::FullyDecoded);
        r.urlQuery = request.query();
        const QByteArray rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
        for (const QByteArray &pair : rawQuery.split('&')) {
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            QByteArray k = eq < 0 ? pair : pair.left(eq);
            QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
            k.replace('+', ' ');
            v.replace('+', ' ');
            r.query.append({QString::fromUtf8(QByteArray::fromPercentEncoding(k)),
                            QString::fromUtf8(QByteArray::fromPercentEncoding(v))});
        }
        for (const auto &h : request.headers()) {
            const QByteArray name = h.first.toLower();
            if (r.headers.contains(name))
                r.headers[name] += ", " + h.second;
            else
                r.headers.insert(name, h.second);
        }
        r.body = request.body();

        HttpResponse out = d->dispatch(r);
        // Only the method, the path and the status: queries and bodies may carry keys and tokens.
        qCDebug(lcGateway) << r.methodName.constData() << r.path << out.status;
        QHttpServerResponse resp(out.contentType, out.body, QHttpServerResponder::StatusCode(out.status));
        for (const auto &h : out.headers)
            resp.addHeader(h.first, h.second);
        resp.write(makeResponder(request, socket));
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    GatewayPrivate *d;
};

// --- lifecycle -------------------------------------------------------------

GatewayPrivate::GatewayPrivate(Gateway *q, GatewayConfig config) : q(q), cfg(std::move(config)) {}

GatewayPrivate::~GatewayPrivate()
{
    for (auto &s : sockets)
        if (s->socket) {
            s->socket->disconnect();
            s->socket->abort();
        }
    sockets.clear();
    listenNotifier.reset();
    if (listenConn)
        PQfinish(listenConn);
    http.reset();
}

qint64 GatewayPrivate::nowSecs() { return QDateTime::currentSecsSinceEpoch(); }
qint64 GatewayPrivate::nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString GatewayPrivate::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

static const char kSetupSql[] = R"SQL(
CREATE SCHEMA IF NOT EXISTS cloudgw;
REVOKE ALL ON SCHEMA cloudgw FROM PUBLIC;
CREATE OR REPLACE FUNCTION cloudgw.notify_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $fn$
DECLARE
    _row jsonb;
    _pk jsonb := '{}'::jsonb;
    _col text;
    _msg text;
BEGIN
    IF TG_OP = 'DELETE' THEN _row := to_jsonb(OLD); ELSE _row := to_jsonb(NEW); END IF;
    FOREACH _col IN ARRAY TG_ARGV LOOP
        _pk := _pk || jsonb_build_object(_col, _row -> _col);
    END LOOP;
    _msg := jsonb_build_object('schema', TG_TABLE_SCHEMA, 'table', TG_TABLE_NAME, 'type', TG_OP,
        'commit_timestamp', to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
        'pk', _pk, 'old', CASE WHEN TG_OP = 'DELETE' THEN _row END)::text;
    -- A notification holds under 8000 bytes; a large deleted row travels as its key only.
    IF octet_length(_msg) > 7800 THEN
        _msg := jsonb_build_object('schema', TG_TABLE_SCHEMA, 'table', TG_TABLE_NAME, 'type', TG_OP,
            'commit_timestamp', to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
            'pk', _pk, 'old', CASE WHEN TG_OP = 'DELETE' THEN _pk END)::text;
    END IF;
    PERFORM pg_notify('cloudgw_changes', _msg);
    RETURN NULL;
END
$fn$;
REVOKE ALL ON FUNCTION cloudgw.notify_change() FROM PUBLIC;
)SQL";

bool GatewayPrivate::start(QString *err)
{
    const auto fail = [err](const QString &m) {
        if (err)
            *err = m;
        return false;
    };
    if (cfg.jwtSecret.size() < 32)
        return fail(QStringLiteral("the JWT secret needs at least 32 characters"));
    admin = std::make_unique<PgConnection>(cfg.adminConninfo);
    if (!admin->isOpen())
        return fail(QStringLiteral("database: ") + admin->errorMessage());
    req = std::make_unique<PgConnection>(cfg.requestConninfo.isEmpty() ? cfg.adminConninfo : cfg.requestConninfo);
    if (!req->isOpen())
        return fail(QStringLiteral("database (request role): ") + req->errorMessage());
    for (PgConnection *c : {admin.get(), req.get()}) {
        const PgResult tz = c->exec(QStringLiteral("SET TIME ZONE 'UTC'"));
        if (!tz.ok)
            return fail(tz.message);
    }
    const PgResult setup = admin->exec(QString::fromLatin1(kSetupSql));
    if (!setup.ok)
        return fail(QStringLiteral("gateway schema: ") + setup.message);
    installChangeTriggers();

    listenConn = PQconnectdb(cfg.adminConninfo.constData());
    if (PQstatus(listenConn) != CONNECTION_OK)
        return fail(QString::fromUtf8(PQerrorMessage(listenConn)));
    PGresult *lr = PQexec(listenConn, "LISTEN cloudgw_changes");
    const bool listening = PQresultStatus(lr) == PGRES_COMMAND_OK;
    PQclear(lr);
    if (!listening)
        return fail(QString::fromUtf8(PQerrorMessage(listenConn)));
    listenNotifier = std::make_unique<QSocketNotifier>(PQsocket(listenConn), QSocketNotifier::Read);
    QObject::connect(listenNotifier.get(), &QSocketNotifier::activated, q, [this] { onNotify(); });

    if (cfg.dataDir.isEmpty()) {
        ownDataDir = std::make_unique<QTemporaryDir>();
        if (!ownDataDir->isValid())
            return fail(QStringLiteral("no temporary directory for storage"));
        dataDir = ownDataDir->path();
    } else {
        dataDir = cfg.dataDir;
    }

    const qint64 issued = 1700000000;  // fixed, so one secret always gives the same keys
    const qint64 expires = issued + 20ll * 365 * 24 * 3600;
    anonKey = signJwt(QJsonObject{{QStringLiteral("iss"), QStringLiteral("supabase")},
                                  {QStringLiteral("ref"), QStringLiteral("tarvolen-local")},
                                  {QStringLiteral("role"), QStringLiteral("anon")},
                                  {QStringLiteral("iat"), issued},
                                  {QStringLiteral("exp"), expires}},
                      cfg.jwtSecret);
    serviceKey = signJwt(QJsonObject{{QStringLiteral("iss"), QStringLiteral("supabase")},
                                     {QStringLiteral("ref"), QStringLiteral("tarvolen-local")},
                                     {QStringLiteral("role"), QStringLiteral("service_role")},
                                     {QStringLiteral("iat"), issued},
                                     {QStringLiteral("exp"), expires}},
                         cfg.jwtSecret);

    http = std::make_unique<HttpFront>(this);
    auto *tcp = new QTcpServer(http.get());
    if (!tcp->listen(QHostAddress::LocalHost, cfg.port))
        return fail(QStringLiteral("listen: ") + tcp->errorString());
    http->bind(tcp);
    port = tcp->serverPort();
    QObject::connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, q, [this] { acceptSockets(); });
    return true;
}

// --- dispatch --------------------------------------------------------------

bool GatewayPrivate::isApiKey(const QByteArray &key, Caller *caller) const
{
    if (key.isEmpty())
        return false;
    const bool anon = constantTimeEquals(key, anonKey);
    const bool service = !anon && constantTimeEquals(key, serviceKey);
    if (!anon && !service)
        return false;
    QJsonObject claims;
    verifyJwt(key, cfg.jwtSecret, nowSecs(), &claims);
    caller->role = anon ? QStringLiteral("anon") : QStringLiteral("service_role");
    caller->claims = claims;
    caller->claimsJson = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    caller->sessionToken = false;
    return true;
}

bool GatewayPrivate::callerFromToken(const QByteArray &token, Caller *caller, JwtCheck *check)
{
    QJsonObject claims;
    *check = verifyJwt(token, cfg.jwtSecret, nowSecs(), &claims);
    if (*check != JwtCheck::Valid)
        return false;
    const QString role = claims.value(QLatin1String("role")).toString();
    if (role != QLatin1String("anon") && role != QLatin1String("authenticated") && role != QLatin1String("service_role")) {
        *check = JwtCheck::Malformed;
        return false;
    }
    caller->role = role;
    caller->claims = claims;
    caller->claimsJson = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    caller->sessionToken = claims.contains(QLatin1String("session_id"));
    return true;
}

bool GatewayPrivate::authenticate(const HttpRequest &r, Api api, Caller *caller, HttpResponse *refusal, bool allowBearer)
{
    QByteArray key = r.header("apikey");
    if (key.isEmpty())
        key = r.queryValue(QStringLiteral("apikey")).toUtf8();
    if (key.isEmpty()) {
        *refusal = HttpResponse::json(401, QJsonObject{{QStringLiteral("message"), QStringLiteral("No API key found in request")}});
        return false;
    }
    if (!isApiKey(key, caller)) {
        *refusal = HttpResponse::json(401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid API key")}});
        return false;
    }
    const QByteArray authz = r.header("authorization");
    if (!allowBearer || authz.isEmpty())
        return true;
    if (!authz.startsWith("Bearer ") && !authz.startsWith("bearer ")) {
        *refusal = restError(401, QStringLiteral("PGRST301"), QStringLiteral("Invalid authorization header"));
        return false;
    }
    const QByteArray token = authz.mid(7).trimmed();
    JwtCheck check = JwtCheck::Malformed;
    if (callerFromToken(token, caller, &check))
        return true;
    const QString why = check == JwtCheck::Expired ? QStringLiteral("JWT expired")
        : check == JwtCheck::BadSignature            ? QStringLiteral("JWSError JWSInvalidSignature")
                                                     : QStringLiteral("JWSError (CompactDecodeError Invalid number of parts)");
    switch (api) {
    case Api::Rest:
        *refusal = restError(401, check == JwtCheck::Expired ? QStringLiteral("PGRST303") : QStringLiteral("PGRST301"), why);
        break;
    case Api::Auth:
        *refusal = HttpResponse::json(403, QJsonObject{{QStringLiteral("code"), 403},
                                                       {QStringLiteral("error_code"), QStringLiteral("bad_jwt")},
                                                       {QStringLiteral("msg"), QString(QStringLiteral("invalid JWT: unable to parse or verify signature, ") + why)}});
        break;
    case Api::Storage:
        *refusal = HttpResponse::json(400, QJsonObject{{QStringLiteral("statusCode"), QStringLiteral("403")},
                                                       {QStringLiteral("error"), QStringLiteral("Unauthorized")},
                                                       {QStringLiteral("message"), check == JwtCheck::Expired ? QStringLiteral("jwt expired") : QStringLiteral("invalid signature")}});
        break;
    case Api::Functions:
        *refusal = HttpResponse::json(401, QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("message"), QStringLiteral("Invalid JWT")}});
        break;
    }
    return false;
}

HttpResponse GatewayPrivate::dispatch(const HttpRequest &r)
{
    const QString &p = r.path;
    const bool storage = p.startsWith(QLatin1String("/storage/v1/"));
    const qint64 cap = storage ? cfg.maxObjectBytes + 64 * 1024 : cfg.maxRequestBody;
    if (r.body.size() > cap)
        return restError(413, QStringLiteral("PGRST413"), QStringLiteral("Payload Too Large"));
    if (p.startsWith(QLatin1String("/auth/v1/")))
        return handleAuth(r, p.mid(9));
    if (p.startsWith(QLatin1String("/rest/v1/")))
        return handleRest(r, p.mid(9));
    if (storage)
        return handleStorage(r, p.mid(12));
    if (p.startsWith(QLatin1String("/functions/v1/")))
        return handleFunctions(r, p.mid(14));
    return HttpResponse::json(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("no Route matched with those values")}});
}

// --- request transactions --------------------------------------------------

bool GatewayPrivate::beginAs(const Caller &c, const QByteArray &method, const QString &path, PgResult *failure)
{
    // The role comes from this fixed list only, never from the token's text.
    QString role;
    if (c.role == QLatin1String("anon"))
        role = QStringLiteral("anon");
    else if (c.role == QLatin1String("authenticated"))
        role = QStringLiteral("authenticated");
    else if (c.role == QLatin1String("service_role"))
        role = QStringLiteral("service_role");
    else {
        failure->ok = false;
        failure->sqlState = QStringLiteral("42501");
        failure->message = QStringLiteral("unknown role");
        return false;
    }
    PgResult b = run(QStringLiteral("BEGIN"));
    if (b.ok)
        b = run(QStringLiteral("SET LOCAL ROLE ") + quoteIdent(role));
    if (b.ok)
        b = run(QStringLiteral("SELECT set_config('request.jwt.claims', $1, true), set_config('request.method', $2, true), "
                               "set_config('request.path', $3, true)"),
                {QString::fromUtf8(c.claimsJson), QString::fromLatin1(method), path});
    if (!b.ok) {
        rollback();
        *failure = b;
        return false;
    }
    return true;
}

PgResult GatewayPrivate::run(const QString &sql, const QVariantList &params)
{
    ++statements;
    return req->exec(sql, params);
}

PgResult GatewayPrivate::commit() { return run(QStringLiteral("COMMIT")); }

void GatewayPrivate::rollback() { run(QStringLiteral("ROLLBACK")); }

PgResult GatewayPrivate::runInTransaction(const Caller &c, const QByteArray &method, const QString &path,
                                          const QString &sql, const QVariantList &params)
{
    PgResult failure;
    if (!beginAs(c, method, path, &failure))
        return failure;
    PgResult r = run(sql, params);
    if (!r.ok) {
        rollback();
        return r;
    }
    const PgResult cm = commit();
    if (!cm.ok) {
        rollback();
        return cm;
    }
    return r;
}

// --- catalogue -------------------------------------------------------------

TableInfo GatewayPrivate::tableInfo(const QString &schema, const QString &table)
{
    TableInfo t;
    t.schema = schema;
    t.name = table;
    if (schema.isEmpty() || table.isEmpty() || table.size() > 63)
        return t;
    const PgResult rel = admin->exec(QStringLiteral(
        "SELECT c.oid::int8 AS oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind IN ('r','v','m','p','f')"), {schema, table});
    if (!rel.ok || rel.rows.size() != 1)
        return t;
    t.oid = rel.rows.first().value(QStringLiteral("oid")).toLongLong();
    const PgResult cols = admin->exec(QStringLiteral(
        "SELECT a.attname::text AS name, t.typname::text AS typname, format_type(a.atttypid, a.atttypmod) AS fmt, "
        "(a.attgenerated <> '')::int AS generated FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
        "WHERE a.attrelid = $1::int8::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"), {t.oid});
    const PgResult pk = admin->exec(QStringLiteral(
        "SELECT a.attname::text AS name FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
        "WHERE i.indrelid = $1::int8::oid AND i.indisprimary ORDER BY array_position(i.indkey::int2[], a.attnum)"), {t.oid});
    if (!cols.ok || !pk.ok)
        return t;
    for (const QVariantMap &row : cols.rows)
        t.columns.append({row.value(QStringLiteral("name")).toString(), row.value(QStringLiteral("typname")).toString(),
                          row.value(QStringLiteral("fmt")).toString(), row.value(QStringLiteral("generated")).toInt() != 0});
    for (const QVariantMap &row : pk.rows)
        t.primaryKey.append(row.value(QStringLiteral("name")).toString());
    t.found = true;
    return t;
}

// --- functions -------------------------------------------------------------

HttpResponse GatewayPrivate::handleFunctions(const HttpRequest &r, const QString &sub)
{
    const qsizetype slash = sub.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? sub : sub.left(slash);
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // Like the hosted functions: a verified JWT before anything else, unless
    // the function was deployed without that check; a token it is given is
    // still verified.
    const bool open = publicFunctions.contains(name);
    Caller c;
    const QByteArray authz = r.header("authorization");
    if (open) {
        // No API key is asked for; a bearer token, when sent, must be valid.
        c.role = QStringLiteral("anon");
        if (!authz.isEmpty()) {
            JwtCheck check = JwtCheck::Malformed;
            const bool bearer = authz.startsWith("Bearer ") || authz.startsWith("bearer ");
            if (!bearer || !callerFromToken(authz.mid(7).trimmed(), &c, &check))
                return HttpResponse::json(401, QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("message"), QStringLiteral("Invalid JWT")}});
        }
    } else {
        if (authz.isEmpty())
            return HttpResponse::json(401, QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("message"), QStringLiteral("Missing authorization header")}});
        HttpResponse refusal;
        if (!authenticate(r, Api::Functions, &c, &refusal))
            return refusal;
    }
    if (!valid.match(name).hasMatch() || !functions.contains(name))
        return HttpResponse::json(404, QJsonObject{{QStringLiteral("code"), QStringLiteral("NOT_FOUND")},
                                                   {QStringLiteral("message"), QStringLiteral("Requested function was not found")}});
    FunctionRequest fr;
    fr.method = r.methodName;
    fr.name = name;
    fr.subPath = slash < 0 ? QString() : sub.mid(slash);
    fr.query = r.urlQuery;
    for (auto it = r.headers.cbegin(); it != r.headers.cend(); ++it)
        fr.headers.append({it.key(), it.value()});
    fr.body = r.body;
    fr.role = c.role;
    fr.claims = c.claims;
    const FunctionHandler handler = functions.value(name);
    const FunctionResponse out = handler(fr);
    HttpResponse resp;
    resp.status = out.status;
    resp.contentType = out.contentType;
    resp.body = out.body;
    resp.headers = out.headers;
    return resp;
}

// --- public ----------------------------------------------------------------

Gateway::Gateway(GatewayConfig config, QObject *parent)
    : QObject(parent), d(std::make_unique<GatewayPrivate>(this, std::move(config)))
{
}

Gateway::~Gateway() = default;

bool Gateway::start(QString *err) { return d->start(err); }
QUrl Gateway::url() const { return QUrl(d->baseUrl()); }
QString Gateway::anonKey() const { return QString::fromLatin1(d->anonKey); }
QString Gateway::serviceKey() const { return QString::fromLatin1(d->serviceKey); }
void Gateway::setAccessTokenLifetime(int seconds) { d->cfg.accessTokenLifetime = qMax(1, seconds); }
void Gateway::setRefreshReuseWindow(int seconds) { d->cfg.refreshReuseWindow = qMax(0, seconds); }
void Gateway::setConfirmEmailChanges(bool on) { d->cfg.confirmEmailChanges = on; }
void Gateway::registerFunction(const QString &name, FunctionHandler handler, bool verifyJwt)
{
    d->functions.insert(name, std::move(handler));
    if (verifyJwt)
        d->publicFunctions.remove(name);
    else
        d->publicFunctions.insert(name);
}
void Gateway::unregisterFunction(const QString &name)
{
    d->functions.remove(name);
    d->publicFunctions.remove(name);
}
QString Gateway::issueMagicLink(const QString &email) { return d->magicLink(email); }
PgResult Gateway::adminSql(const QString &sql, const QVariantList &params) { return d->admin->exec(sql, params); }
quint64 Gateway::requestStatements() const { return d->statements; }

} // namespace tarvolen::cloudgw
