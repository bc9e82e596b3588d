#pragma once

// A stand-in for the hosted backend project on 127.0.0.1: its auth, REST,
// storage, functions and realtime endpoints over one PostgreSQL database, so
// the desktop client and the platform's own JavaScript client work unchanged.

#include "pgcluster.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace tarvolen::cloudgw {

struct GatewayConfig
{
    QByteArray adminConninfo;    // the superuser, for auth rows, triggers and LISTEN
    QByteArray requestConninfo;  // the login role requests run as (authenticator); admin's when empty
    QByteArray jwtSecret;
    QString dataDir;             // storage bytes; a private temporary directory when empty
    quint16 port = 0;            // 0: an ephemeral port
    int accessTokenLifetime = 3600;  // seconds
    int refreshReuseWindow = 10;     // seconds a rotated refresh token still yields its successor
    qint64 maxRequestBody = 1 << 20;       // REST, auth and functions bodies
    qint64 maxObjectBytes = 50ll << 20;    // one storage object
    // As a project with "Confirm email" on: a changed address waits for a
    // mail round trip and the user keeps the old one (and stays anonymous).
    bool confirmEmailChanges = false;
};

// What a scripted function handler gets: the caller is already verified.
struct FunctionRequest
{
    QByteArray method;
    QString name;
    QString subPath;  // after /functions/v1/<name>, "" or "/..."
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;
    QString role;       // anon, authenticated or service_role
    QJsonObject claims;
};

struct FunctionResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

using FunctionHandler = std::function<FunctionResponse(const FunctionRequest &)>;

class GatewayPrivate;

class Gateway : public QObject
{
    Q_OBJECT
public:
    explicit Gateway(GatewayConfig config, QObject *parent = nullptr);
    ~Gateway() override;

    // Connects to the database, prepares the gateway's own schema and the
    // change triggers, and listens on 127.0.0.1.
    bool start(QString *err = nullptr);

    QUrl url() const;
    QString anonKey() const;
    QString serviceKey() const;

    void setAccessTokenLifetime(int seconds);
    void setRefreshReuseWindow(int seconds);
    void setConfirmEmailChanges(bool on);

    // Later endpoints plug in here; a name without a handler answers 404.
    // `verifyJwt` false takes calls without Authorization, as a function
    // deployed with that check off does.
    void registerFunction(const QString &name, FunctionHandler handler, bool verifyJwt = true);
    void unregisterFunction(const QString &name);

    // A one-time token hash for POST /auth/v1/verify (type magiclink); the
    // user with this e-mail is created if there is none.
    QString issueMagicLink(const QString &email);

    // Runs as the superuser, outside any request.
    PgResult adminSql(const QString &sql, const QVariantList &params = {});

    // Statements sent on behalf of HTTP and realtime clients so far; tests
    // use it to see that a refused request reached no SQL.
    quint64 requestStatements() const;

private:
    std::unique_ptr<GatewayPrivate> d;
};

} // namespace tarvolen::cloudgw
