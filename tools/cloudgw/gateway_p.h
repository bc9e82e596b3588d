#pragma once

#include "gateway.h"
#include "jwt.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QSet>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QWebSocket>
#include <memory>
#include <vector>

struct pg_conn;

namespace tarvolen::cloudgw {

struct HttpRequest
{
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QByteArray methodName;
    QString path;                           // percent-decoded
    QList<QPair<QString, QString>> query;   // form-decoded ('+' is a space), in order
    QUrlQuery urlQuery;
    QHash<QByteArray, QByteArray> headers;  // lower-case names; repeated ones joined by ", "
    QByteArray body;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    QString queryValue(const QString &key) const;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpResponse json(int status, const QJsonValue &value);
    static HttpResponse raw(int status, const QByteArray &jsonText);
    static HttpResponse empty(int status);
};

// Who a request runs as, from its verified token (or the API key alone).
struct Caller
{
    QString role;         // anon | authenticated | service_role
    QJsonObject claims;
    QByteArray claimsJson;
    bool sessionToken = false;  // an access token of a session, not one of the keys
};

struct ColumnInfo
{
    QString name;
    QString typname;     // udt name, as realtime reports it (int4, text, uuid ...)
    QString formatType;  // as SQL spells it (integer, timestamp with time zone ...)
    bool generated = false;
};

struct TableInfo
{
    bool found = false;
    qlonglong oid = 0;
    QString schema;
    QString name;
    QList<ColumnInfo> columns;
    QStringList primaryKey;

    const ColumnInfo *column(const QString &n) const
    {
        for (const ColumnInfo &c : columns)
            if (c.name == n)
                return &c;
        return nullptr;
    }
};

struct SessionEntry
{
    QString userId;
    QString amrMethod;
    bool revoked = false;
};

struct RefreshEntry
{
    QString sessionId;
    qint64 rotatedAtMs = 0;  // 0 while it is the session's live token
    QString successor;       // the token it was rotated to, kept only through the reuse window
};

struct MagicLink
{
    QString userId;
    qint64 expiresAtMs = 0;
};

struct Subscription
{
    int id = 0;
    QString event;  // *, INSERT, UPDATE, DELETE
    QString schema;
    QString table;
    QString filterColumn;  // empty: no filter
    QString filterValue;
    QJsonObject echo;      // what the client sent, plus the id, for the join reply
};

struct Channel
{
    QString topic;
    QString joinRef;
    Caller caller;
    qint64 expiresAt = 0;  // the token's exp; 0 for none
    QList<Subscription> subs;
};

struct RealtimeConnection
{
    std::unique_ptr<QWebSocket> socket;
    Caller keyCaller;  // from the apikey of the socket's URL
    QHash<QString, Channel> channels;
};

class HttpFront;

class GatewayPrivate
{
public:
    GatewayPrivate(Gateway *q, GatewayConfig config);
    ~GatewayPrivate();

    Gateway *q;
    GatewayConfig cfg;
    std::unique_ptr<QTemporaryDir> ownDataDir;
    QString dataDir;
    std::unique_ptr<PgConnection> admin;
    std::unique_ptr<PgConnection> req;
    pg_conn *listenConn = nullptr;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::unique_ptr<QAbstractHttpServer> http;
    quint16 port = 0;
    QByteArray anonKey;
    QByteArray serviceKey;
    quint64 statements = 0;
    QHash<QString, FunctionHandler> functions;
    QSet<QString> publicFunctions; // deployed without JWT verification

    QHash<QString, SessionEntry> sessions;   // by session id
    QHash<QByteArray, RefreshEntry> refresh; // by SHA-256 of the token
    QHash<QByteArray, MagicLink> magicLinks; // by SHA-256 of the token hash
    std::vector<std::unique_ptr<RealtimeConnection>> sockets;
    int nextSubscriptionId = 1;

    bool start(QString *err);
    QString baseUrl() const;
    static qint64 nowSecs();
    static qint64 nowMs();

    // --- dispatch (gateway.cpp)
    HttpResponse dispatch(const HttpRequest &r);
    // Checks the apikey and the bearer token; on failure *refusal is the answer.
    enum class Api { Rest, Auth, Storage, Functions };
    bool authenticate(const HttpRequest &r, Api api, Caller *caller, HttpResponse *refusal, bool allowBearer = true);
    bool callerFromToken(const QByteArray &token, Caller *caller, JwtCheck *check);
    bool isApiKey(const QByteArray &key, Caller *caller) const;

    // --- one request's transaction on the request connection
    bool beginAs(const Caller &c, const QByteArray &method, const QString &path, PgResult *failure);
    PgResult run(const QString &sql, const QVariantList &params = {});
    PgResult commit();
    void rollback();
    PgResult readDeletedAs(const Caller &c, const TableInfo &t, const QJsonObject &old, const QString &sql, const QVariantList &params);
    PgResult runInTransaction(const Caller &c, const QByteArray &method, const QString &path,
                              const QString &sql, const QVariantList &params);

    // --- catalogue
    TableInfo tableInfo(const QString &schema, const QString &table);
    QString quoteIdent(const QString &name) const { return admin->quoteIdentifier(name); }
    QString qualified(const TableInfo &t) const { return quoteIdent(t.schema) + QLatin1Char('.') + quoteIdent(t.name); }

    // --- auth (auth.cpp)
    HttpResponse handleAuth(const HttpRequest &r, const QString &sub);
    HttpResponse authSignup(const HttpRequest &r, const QJsonObject &body);
    HttpResponse authToken(const HttpRequest &r, const QJsonObject &body);
    HttpResponse authUser(const HttpRequest &r, const QJsonObject &body);
    HttpResponse authLogout(const HttpRequest &r);
    HttpResponse authVerify(const QJsonObject &body);
    HttpResponse startSession(const QString &userId, const QString &amrMethod);
    HttpResponse sessionResponse(const QString &sessionId, const QString &refreshToken);
    QString newRefreshToken(const QString &sessionId);
    QJsonObject userJson(const QString &userId, bool *found = nullptr);
    // The caller's access token, with its session still live.
    bool sessionCaller(const HttpRequest &r, Caller *caller, HttpResponse *refusal);
    QString createUser(const QString &email, const QString &password, bool anonymous,
                       const QJsonObject &meta, QString *errorCode);
    QString magicLink(const QString &email);

    // --- REST (rest.cpp)
    HttpResponse handleRest(const HttpRequest &r, const QString &sub);
    HttpResponse handleRpc(const HttpRequest &r, const Caller &c, const QString &fn);

    // --- storage (storage.cpp)
    HttpResponse handleStorage(const HttpRequest &r, const QString &sub);

    // --- functions
    HttpResponse handleFunctions(const HttpRequest &r, const QString &sub);

    // --- realtime (realtime.cpp)
    void acceptSockets();
    void onSocketText(RealtimeConnection *conn, const QString &text);
    void dropSocket(RealtimeConnection *conn);
    void send(RealtimeConnection *conn, const QJsonObject &frame);
    void reply(RealtimeConnection *conn, const QJsonObject &in, const QString &status, const QJsonObject &response);
    void handleJoin(RealtimeConnection *conn, const QJsonObject &in);
    void closeChannel(RealtimeConnection *conn, const QString &topic, const QString &message);
    void onNotify();
    void deliverChange(const QJsonObject &change);
    bool ensureChangeTrigger(const QString &schema, const QString &table);
    void installChangeTriggers();
};

// The REST layer's error shape: {code, details, hint, message}.
HttpResponse restError(int status, const QString &code, const QString &message,
                       const QString &details = {}, const QString &hint = {});
HttpResponse restErrorFromPg(const PgResult &r, const Caller &c);
QByteArray sha256(const QByteArray &data);
QString randomToken(int bytes);

} // namespace tarvolen::cloudgw
