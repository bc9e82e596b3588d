// Realtime (/realtime/v1/websocket, Phoenix v1.0.0 JSON frames): channels
// with postgres_changes subscriptions. Changes come from the gateway's own
// pg_notify trigger; each one is read again under every subscriber's claims,
// so row-level security decides who sees it; a deleted row is read again
// the same way, put back for a moment. A delete carries only the key.

#include "gateway_p.h"

#include <QTimer>
#include <libpq-fe.h>

namespace tarvolen::cloudgw {

namespace {

const QString kRealtimePath = QStringLiteral("/realtime/v1/websocket");

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A JSON scalar as the text a bound parameter takes.
QVariant bindable(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    default:
        return QVariant();
    }
}

} // namespace

void GatewayPrivate::acceptSockets()
{
    while (http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = http->nextPendingWebSocketConnection();
        if (!ws)
            continue;
        auto conn = std::make_unique<RealtimeConnection>();
        const QUrl url = ws->requestUrl();
        const QUrlQuery query(url);
        const QByteArray key = query.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded).toUtf8();
        QString refusal;
        if (url.path() != kRealtimePath)
            refusal = QStringLiteral("unknown path");
        else if (!isApiKey(key, &conn->keyCaller))
            refusal = QStringLiteral("invalid API key");
        else if (query.queryItemValue(QStringLiteral("vsn")) != QLatin1String("1.0.0"))
            refusal = QStringLiteral("unsupported protocol version");
        if (!refusal.isEmpty()) {
            // Held by the front, so a gateway that goes before the socket's
            // grace period ends takes it along instead of leaving it behind.
            QWebSocket *s = ws.release();
            s->setParent(http.get());
            s->close(QWebSocketProtocol::CloseCodePolicyViolated, refusal);
            QObject::connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(2000, s, &QObject::deleteLater);
            continue;
        }
        ws->setMaxAllowedIncomingMessageSize(256 * 1024);
        ws->setMaxAllowedIncomingFrameSize(256 * 1024);
        RealtimeConnection *raw = conn.get();
        QObject::connect(ws.get(), &QWebSocket::textMessageReceived, q, [this, raw](const QString &t) { onSocketText(raw, t); });
        QObject::connect(ws.get(), &QWebSocket::disconnected, q, [this, raw] { dropSocket(raw); });
        conn->socket = std::move(ws);
        sockets.push_back(std::move(conn));
    }
}

void GatewayPrivate::dropSocket(RealtimeConnection *conn)
{
    for (auto it = sockets.begin(); it != sockets.end(); ++it) {
        if (it->get() != conn)
            continue;
        QWebSocket *s = (*it)->socket.release();
        if (s) {
            s->disconnect();
            s->deleteLater();
        }
        sockets.erase(it);
        return;
    }
}

void GatewayPrivate::send(RealtimeConnection *conn, const QJsonObject &frame)
{
    if (conn->socket)
        conn->socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void GatewayPrivate::reply(RealtimeConnection *conn, const QJsonObject &in, const QString &status, const QJsonObject &response)
{
    send(conn, QJsonObject{{QStringLiteral("topic"), in.value(QLatin1String("topic"))},
                           {QStringLiteral("event"), QStringLiteral("phx_reply")},
                           {QStringLiteral("payload"), QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("response"), response}}},
                           {QStringLiteral("ref"), in.value(QLatin1String("ref"))},
                           {QStringLiteral("join_ref"), in.value(QLatin1String("join_ref"))}});
}

void GatewayPrivate::closeChannel(RealtimeConnection *conn, const QString &topic, const QString &message)
{
    const auto it = conn->channels.constFind(topic);
    if (it == conn->channels.cend())
        return;
    const QString joinRef = it->joinRef;
    conn->channels.erase(it);
    send(conn, QJsonObject{{QStringLiteral("topic"), topic},
                           {QStringLiteral("event"), QStringLiteral("system")},
                           {QStringLiteral("payload"), QJsonObject{{QStringLiteral("channel"), topic.mid(9)},
                                                                   {QStringLiteral("extension"), QStringLiteral("system")},
                                                                   {QStringLiteral("message"), message},
                                                                   {QStringLiteral("status"), QStringLiteral("error")}}},
                           {QStringLiteral("ref"), QJsonValue::Null}});
    send(conn, QJsonObject{{QStringLiteral("topic"), topic},
                           {QStringLiteral("event"), QStringLiteral("phx_close")},
                           {QStringLiteral("payload"), QJsonObject{}},
                           {QStringLiteral("ref"), joinRef},
                           {QStringLiteral("join_ref"), joinRef}});
}

void GatewayPrivate::onSocketText(RealtimeConnection *conn, const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject in = doc.object();
    const QString topic = str(in, "topic");
    const QString event = str(in, "event");
    if (topic == QLatin1String("phoenix")) {
        if (event == QLatin1String("heartbeat"))
            reply(conn, in, QStringLiteral("ok"), {});
        return;
    }
    if (event == QLatin1String("phx_join")) {
        handleJoin(conn, in);
        return;
    }
    const auto ch = conn->channels.find(topic);
    if (ch == conn->channels.end()) {
        if (!in.value(QLatin1String("ref")).isNull())
            reply(conn, in, QStringLiteral("error"), QJsonObject{{QStringLiteral("reason"), QStringLiteral("unmatched topic")}});
        return;
    }
    if (event == QLatin1String("access_token")) {
        const QByteArray token = in.value(QLatin1String("payload")).toObject().value(QLatin1String("access_token")).toString().toUtf8();
        Caller next;
        JwtCheck check = JwtCheck::Malformed;
        if (!callerFromToken(token, &next, &check)) {
            closeChannel(conn, topic, check == JwtCheck::Expired ? QStringLiteral("Token has expired")
                                                                 : QStringLiteral("Invalid JWT Token"));
            return;
        }
        ch->caller = next;
        ch->expiresAt = static_cast<qint64>(next.claims.value(QLatin1String("exp")).toDouble());
        return;
    }
    if (event == QLatin1String("phx_leave")) {
        const QString joinRef = ch->joinRef;
        conn->channels.erase(ch);
        reply(conn, in, QStringLiteral("ok"), {});
        send(conn, QJsonObject{{QStringLiteral("topic"), topic},
                               {QStringLiteral("event"), QStringLiteral("phx_close")},
                               {QStringLiteral("payload"), QJsonObject{}},
                               {QStringLiteral("ref"), joinRef},
                               {QStringLiteral("join_ref"), joinRef}});
        return;
    }
    // Broadcast and presence are not part of this stand-in.
    reply(conn, in, QStringLiteral("error"), QJsonObject{{QStringLiteral("reason"), QStringLiteral("unsupported event")}});
}

void GatewayPrivate::handleJoin(RealtimeConnection *conn, const QJsonObject &in)
{
    const QString topic = str(in, "topic");
    const QJsonObject payload = in.value(QLatin1String("payload")).toObject();
    const auto refuse = [&](const QString &reason) {
        reply(conn, in, QStringLiteral("error"), QJsonObject{{QStringLiteral("reason"), reason}});
    };
    if (!topic.startsWith(QLatin1String("realtime:")) || topic.size() > 200)
        return refuse(QStringLiteral("unknown topic"));
    Channel channel;
    channel.topic = topic;
    channel.joinRef = in.value(QLatin1String("join_ref")).isString() ? str(in, "join_ref") : str(in, "ref");
    channel.caller = conn->keyCaller;
    if (payload.contains(QLatin1String("access_token"))) {
        JwtCheck check = JwtCheck::Malformed;
        if (!callerFromToken(payload.value(QLatin1String("access_token")).toString().toUtf8(), &channel.caller, &check))
            return refuse(check == JwtCheck::Expired ? QStringLiteral("Token has expired") : QStringLiteral("Invalid JWT Token"));
        channel.expiresAt = static_cast<qint64>(channel.caller.claims.value(QLatin1String("exp")).toDouble());
    }
    const QJsonArray wanted = payload.value(QLatin1String("config")).toObject().value(QLatin1String("postgres_changes")).toArray();
    QJsonArray echoed;
    for (const QJsonValue &v : wanted) {
        const QJsonObject o = v.toObject();
        Subscription s;
        s.event = str(o, "event");
        s.schema = o.contains(QLatin1String("schema")) ? str(o, "schema") : QStringLiteral("public");
        s.table = str(o, "table");
        const QString filter = str(o, "filter");
        const QString params = QStringLiteral("[event: %1, schema: %2, table: %3, filters: [%4]]").arg(s.event, s.schema, s.table, filter);
        const QString unable = QStringLiteral("Unable to subscribe to changes with given parameters. Please check Realtime is enabled "
                                              "for the given connect parameters: ") + params;
        if (s.event != QLatin1String("*") && s.event != QLatin1String("INSERT") && s.event != QLatin1String("UPDATE")
            && s.event != QLatin1String("DELETE"))
            return refuse(unable);
        const TableInfo t = tableInfo(s.schema, s.table);
        if (!t.found || !ensureChangeTrigger(s.schema, s.table))
            return refuse(unable);
        if (!filter.isEmpty()) {
            const qsizetype eq = filter.indexOf(QLatin1Char('='));
            const QString col = eq < 0 ? QString() : filter.left(eq);
            const QString rest = eq < 0 ? QString() : filter.mid(eq + 1);
            if (!t.column(col) || !rest.startsWith(QLatin1String("eq.")))
                return refuse(unable);
            s.filterColumn = col;
            s.filterValue = rest.mid(3);
        }
        // The role is one of three fixed names; the table name is bound.
        const PgResult priv = admin->exec(QStringLiteral("SELECT has_table_privilege($1, $2::regclass, 'SELECT')::int AS ok"),
                                          {channel.caller.role, qualified(t)});
        if (!priv.ok || priv.rows.value(0).value(QStringLiteral("ok")).toInt() != 1)
            return refuse(unable);
        s.id = nextSubscriptionId++;
        QJsonObject echo;
        for (const char *k : {"event", "schema", "table", "filter"})
            if (o.contains(QLatin1String(k)))
                echo.insert(QLatin1String(k), o.value(QLatin1String(k)));
        echo.insert(QStringLiteral("id"), s.id);
        s.echo = echo;
        echoed.append(echo);
        channel.subs.append(s);
    }
    conn->channels.insert(topic, channel);
    reply(conn, in, QStringLiteral("ok"), QJsonObject{{QStringLiteral("postgres_changes"), echoed}});
    if (!channel.subs.isEmpty())
        send(conn, QJsonObject{{QStringLiteral("topic"), topic},
                               {QStringLiteral("event"), QStringLiteral("system")},
                               {QStringLiteral("payload"), QJsonObject{{QStringLiteral("channel"), topic.mid(9)},
                                                                       {QStringLiteral("extension"), QStringLiteral("postgres_changes")},
                                                                       {QStringLiteral("message"), QStringLiteral("Subscribed to PostgreSQL")},
                                                                       {QStringLiteral("status"), QStringLiteral("ok")}}},
                               {QStringLiteral("ref"), QJsonValue::Null}});
}

bool GatewayPrivate::ensureChangeTrigger(const QString &schema, const QString &table)
{
    const PgResult pub = admin->exec(QStringLiteral(
        "SELECT (SELECT count(*) FROM pg_trigger tg WHERE tg.tgrelid = format('%I.%I', p.schemaname, p.tablename)::regclass "
        "AND tg.tgname = 'cloudgw_changes')::int AS has_trigger FROM pg_publication_tables p "
        "WHERE p.pubname = 'supabase_realtime' AND p.schemaname = $1 AND p.tablename = $2"), {schema, table});
    if (!pub.ok || pub.rows.size() != 1)
        return false;
    if (pub.rows.first().value(QStringLiteral("has_trigger")).toInt() > 0)
        return true;
    const TableInfo t = tableInfo(schema, table);
    if (!t.found || t.primaryKey.isEmpty())
        return false;
    QStringList args;
    for (const QString &c : t.primaryKey)
        args.append(admin->quoteLiteral(c));
    const PgResult made = admin->exec(QStringLiteral("CREATE TRIGGER cloudgw_changes AFTER INSERT OR UPDATE OR DELETE ON %1 "
                                                     "FOR EACH ROW EXECUTE FUNCTION cloudgw.notify_change(%2)")
                                          .arg(qualified(t), args.join(QStringLiteral(", "))));
    return made.ok;
}

void GatewayPrivate::installChangeTriggers()
{
    const PgResult pub = admin->exec(QStringLiteral("SELECT schemaname::text AS s, tablename::text AS t FROM pg_publication_tables "
                                                    "WHERE pubname = 'supabase_realtime'"));
    for (const QVariantMap &row : pub.rows)
        ensureChangeTrigger(row.value(QStringLiteral("s")).toString(), row.value(QStringLiteral("t")).toString());
}

void GatewayPrivate::onNotify()
{
    if (!listenConn || !PQconsumeInput(listenConn))
        return;
    QList<QJsonObject> changes;
    while (PGnotify *n = PQnotifies(listenConn)) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(n->extra));
        PQfreemem(n);
        if (doc.isObject())
            changes.append(doc.object());
    }
    for (const QJsonObject &c : changes)
        deliverChange(c);
}

// A deleted row is put back for a moment, in a transaction that is rolled
// back (its triggers and key checks off, so nothing else notices), and read
// there under the subscriber's role and claims: a delete reaches only whom
// row-level security lets read the row, and a filter matches only what that
// subscriber could read. A row that cannot be put back (only its key came
// through, or a column no longer fits) reaches nobody.
PgResult GatewayPrivate::readDeletedAs(const Caller &c, const TableInfo &t, const QJsonObject &old, const QString &sql,
                                       const QVariantList &params)
{
    PgResult failure;
    failure.ok = false;
    QString role;
    if (c.role == QLatin1String("anon") || c.role == QLatin1String("authenticated") || c.role == QLatin1String("service_role"))
        role = c.role;
    else
        return failure;
    QStringList cols;
    for (const ColumnInfo &col : t.columns)
        if (!col.generated)
            cols.append(quoteIdent(col.name));
    PgResult r = admin->exec(QStringLiteral("BEGIN"));
    if (r.ok)
        r = admin->exec(QStringLiteral("SET LOCAL session_replication_role = replica"));
    if (r.ok)
        r = admin->exec(QStringLiteral("INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE SELECT %2 FROM json_populate_record(NULL::%1, $1::json)")
                            .arg(qualified(t), cols.join(QStringLiteral(", "))),
                        {QString::fromUtf8(QJsonDocument(old).toJson(QJsonDocument::Compact))});
    if (r.ok)
        r = admin->exec(QStringLiteral("SET LOCAL ROLE ") + quoteIdent(role));
    if (r.ok)
        r = admin->exec(QStringLiteral("SELECT set_config('request.jwt.claims', $1, true), set_config('request.method', 'GET', true), "
                                       "set_config('request.path', '/realtime/v1', true)"),
                        {QString::fromUtf8(c.claimsJson)});
    if (r.ok)
        r = admin->exec(sql, params);
    admin->exec(QStringLiteral("ROLLBACK"));
    return r;
}

void GatewayPrivate::deliverChange(const QJsonObject &change)
{
    const QString schema = str(change, "schema");
    const QString table = str(change, "table");
    const QString type = str(change, "type");
    const QJsonObject pk = change.value(QLatin1String("pk")).toObject();
    const QJsonObject old = change.value(QLatin1String("old")).toObject();
    const TableInfo t = tableInfo(schema, table);
    if (!t.found || t.primaryKey.isEmpty())
        return;
    QJsonArray columns;
    for (const ColumnInfo &c : t.columns)
        columns.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), c.typname}});

    for (auto &connPtr : sockets) {
        RealtimeConnection *conn = connPtr.get();
        const QStringList topics = conn->channels.keys();
        for (const QString &topic : topics) {
            const auto chIt = conn->channels.constFind(topic);
            if (chIt == conn->channels.cend())
                continue;
            const Channel ch = *chIt;
            QList<Subscription> subs;
            for (const Subscription &s : ch.subs)
                if (s.schema == schema && s.table == table && (s.event == QLatin1String("*") || s.event == type))
                    subs.append(s);
            if (subs.isEmpty())
                continue;
            if (ch.expiresAt > 0 && ch.expiresAt <= nowSecs()) {
                closeChannel(conn, topic, QStringLiteral("Token has expired"));
                continue;
            }
            QVariantList params;
            QStringList filterCols;
            QStringList conds;
            QString sql;
            if (type != QLatin1String("DELETE")) {
                for (const QString &col : t.primaryKey) {
                    params.append(bindable(pk.value(col)));
                    conds.append(QStringLiteral("_t.%1 = $%2").arg(quoteIdent(col)).arg(params.size()));
                }
                for (int i = 0; i < subs.size(); ++i) {
                    if (subs[i].filterColumn.isEmpty()) {
                        filterCols.append(QStringLiteral("1"));
                    } else {
                        params.append(subs[i].filterValue);
                        filterCols.append(QStringLiteral("coalesce((_t.%1 = $%2), false)::int").arg(quoteIdent(subs[i].filterColumn)).arg(params.size()));
                    }
                }
                sql = QStringLiteral("SELECT row_to_json(_t)::text AS rec, json_build_array(%1)::text AS hits FROM %2 _t WHERE %3")
                          .arg(filterCols.join(QStringLiteral(", ")), qualified(t), conds.join(QStringLiteral(" AND ")));
            } else {
                for (const QString &col : t.primaryKey) {
                    params.append(bindable(pk.value(col)));
                    conds.append(QStringLiteral("_t.%1 = $%2").arg(quoteIdent(col)).arg(params.size()));
                }
                for (int i = 0; i < subs.size(); ++i) {
                    if (subs[i].filterColumn.isEmpty()) {
                        filterCols.append(QStringLiteral("1"));
                    } else {
                        params.append(subs[i].filterValue);
                        filterCols.append(QStringLiteral("coalesce((_t.%1 = $%2), false)::int").arg(quoteIdent(subs[i].filterColumn)).arg(params.size()));
                    }
                }
                sql = QStringLiteral("SELECT NULL::text AS rec, json_build_array(%1)::text AS hits FROM %2 _t WHERE %3")
                          .arg(filterCols.join(QStringLiteral(", ")), qualified(t), conds.join(QStringLiteral(" AND ")));
            }
            const PgResult res = type == QLatin1String("DELETE") ? readDeletedAs(ch.caller, t, old, sql, params)
                                                                 : runInTransaction(ch.caller, "GET", QStringLiteral("/realtime/v1"), sql, params);
            if (!res.ok || res.rows.size() != 1)
                continue;  // not visible to this subscriber
            const QJsonArray hits = QJsonDocument::fromJson(res.rows.first().value(QStringLiteral("hits")).toString().toUtf8()).array();
            QJsonArray ids;
            for (int i = 0; i < subs.size(); ++i)
                if (hits.at(i).toInt() == 1)
                    ids.append(subs[i].id);
            if (ids.isEmpty())
                continue;
            QJsonObject data{{QStringLiteral("schema"), schema},
                             {QStringLiteral("table"), table},
                             {QStringLiteral("commit_timestamp"), change.value(QLatin1String("commit_timestamp"))},
                             {QStringLiteral("type"), type},
                             {QStringLiteral("columns"), columns},
                             {QStringLiteral("errors"), QJsonValue::Null}};
            if (type != QLatin1String("DELETE"))
                data.insert(QStringLiteral("record"), QJsonDocument::fromJson(res.rows.first().value(QStringLiteral("rec")).toString().toUtf8()).object());
            if (type != QLatin1String("INSERT"))
                data.insert(QStringLiteral("old_record"), pk);
            send(conn, QJsonObject{{QStringLiteral("topic"), topic},
                                   {QStringLiteral("event"), QStringLiteral("postgres_changes")},
                                   {QStringLiteral("payload"), QJsonObject{{QStringLiteral("ids"), ids}, {QStringLiteral("data"), data}}},
                                   {QStringLiteral("ref"), QJsonValue::Null}});
        }
    }
}

} // namespace tarvolen::cloudgw
