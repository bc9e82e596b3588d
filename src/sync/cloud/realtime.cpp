#include "realtime.h"
#include "cloudclient.h"

#include "diagnostics/log/logservice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebSocket>

namespace tarvolen {

namespace {

const QString kRealtimeTag = QStringLiteral("supabase");
constexpr int kHeartbeatMs = 25'000;
constexpr int kJoinTimeoutMs = 10'000;
constexpr int kBackoffMs[] = {1'000, 2'000, 5'000, 10'000};
constexpr qint64 kFrameCap = 4 * 1024 * 1024;

QString str(const QVariantMap &m, const char *key) { return m.value(QLatin1String(key)).toString(); }

} // namespace

RealtimeChannel::RealtimeChannel(const QString &name, RealtimeClient *client)
    : QObject(client)
    , m_name(name)
    , m_client(client)
{
}

RealtimeChannel &RealtimeChannel::onPostgresChanges(const QString &event, const QString &schema, const QString &table,
                                                    const QString &filter, ChangeHandler handler)
{
    m_bindings.append({event, schema, table, filter, std::move(handler), -1});
    return *this;
}

void RealtimeChannel::subscribe(StatusHandler onStatus)
{
    m_onStatus = std::move(onStatus);
    m_wanted = true;
    m_client->join(this);
}

void RealtimeChannel::setStatus(Status s, const QString &reason)
{
    if (s == m_status && reason.isEmpty())
        return;
    m_status = s;
    if (m_onStatus)
        m_onStatus(s, reason);
    Q_EMIT statusChanged(s);
}

void RealtimeChannel::deliver(const QVariantList &ids, const RealtimeChange &change)
{
    for (const Binding &b : std::as_const(m_bindings)) {
        bool match = false;
        if (!ids.isEmpty()) {
            for (const QVariant &id : ids)
                match = match || (b.serverId >= 0 && id.toLongLong() == b.serverId);
        } else {
            match = b.table == change.table && b.schema == change.schema
                && (b.event == QLatin1String("*") || b.event == change.eventType);
        }
        if (match && b.handler)
            b.handler(change);
    }
}

RealtimeClient::RealtimeClient(const QUrl &backendUrl, const QString &anonKey, QObject *parent)
    : QObject(parent)
{
    m_socketUrl = backendUrl;
    m_socketUrl.setScheme(backendUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    m_socketUrl.setPath(backendUrl.path() + QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("apikey"), anonKey);
    q.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    m_socketUrl.setQuery(q);
    m_accessToken = anonKey;

    m_heartbeat.setInterval(kHeartbeatMs);
    connect(&m_heartbeat, &QTimer::timeout, this, &RealtimeClient::sendHeartbeat);
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, &RealtimeClient::ensureConnected);
}

RealtimeClient::~RealtimeClient()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

RealtimeChannel *RealtimeClient::channel(const QString &name)
{
    auto *c = new RealtimeChannel(name, this);
    m_channels.append(c);
    return c;
}

void RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    if (!channel)
        return;
    channel->m_wanted = false;
    if (m_connected && channel->m_status == RealtimeChannel::Status::Subscribed)
        send(channel->topic(), QStringLiteral("phx_leave"), {}, channel->m_joinRef);
    m_channels.removeAll(channel);
    channel->setStatus(RealtimeChannel::Status::Closed);
    channel->deleteLater();
    if (m_channels.isEmpty() && m_socket) {
        m_heartbeat.stop();
        m_socket->close();
    }
}

void RealtimeClient::setAccessToken(const QString &token)
{
    m_accessToken = token;
    if (!m_connected)
        return;
    for (const auto &c : std::as_const(m_channels))
        if (c && c->m_status == RealtimeChannel::Status::Subscribed)
            send(c->topic(), QStringLiteral("access_token"), {{QStringLiteral("access_token"), token}}, c->m_joinRef);
}

void RealtimeClient::ensureConnected()
{
    if (m_connected || m_connecting)
        return;
    m_connecting = true;
    m_socket = std::make_unique<QWebSocket>();
    m_socket->setMaxAllowedIncomingMessageSize(kFrameCap);
    m_socket->setMaxAllowedIncomingFrameSize(kFrameCap);
    connect(m_socket.get(), &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket.get(), &QWebSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &RealtimeClient::onText);
    m_socket->open(m_socketUrl);
}

void RealtimeClient::onConnected()
{
    m_connecting = false;
    m_connected = true;
    m_reconnectStep = 0;
    m_pendingHeartbeat.clear();
    m_heartbeat.start();
    Q_EMIT connectedChanged(true);
    for (const auto &c : std::as_const(m_channels))
        if (c && c->m_wanted)
            join(c);
}

void RealtimeClient::onDisconnected()
{
    const bool was = m_connected || m_connecting;
    m_connected = false;
    m_connecting = false;
    m_heartbeat.stop();
    m_joins.clear();
    if (m_socket) {
        // Deleted later: this runs inside the socket's own signal.
        m_socket->disconnect(this);
        m_socket.release()->deleteLater();
    }
    bool anyWanted = false;
    for (const auto &c : std::as_const(m_channels)) {
        if (!c)
            continue;
        anyWanted = anyWanted || c->m_wanted;
        if (c->m_status == RealtimeChannel::Status::Subscribed || c->m_status == RealtimeChannel::Status::Joining)
            c->setStatus(RealtimeChannel::Status::ChannelError, QStringLiteral("соединение прервалось"));
    }
    if (was) {
        logWarn(kRealtimeTag, QStringLiteral("realtime: соединение прервалось"));
        Q_EMIT connectedChanged(false);
    }
    if (anyWanted) {
        const int step = qMin<int>(m_reconnectStep++, int(std::size(kBackoffMs)) - 1);
        m_reconnect.start(kBackoffMs[step]);
    }
}

void RealtimeClient::dropConnection()
{
    if (m_socket)
        m_socket->abort();
}

void RealtimeClient::join(RealtimeChannel *channel)
{
    if (!m_connected) {
        ensureConnected();
        return;
    }
    QVariantList changes;
    for (const auto &b : std::as_const(channel->m_bindings)) {
        QVariantMap one{{QStringLiteral("event"), b.event}, {QStringLiteral("schema"), b.schema},
                        {QStringLiteral("table"), b.table}};
        if (!b.filter.isEmpty())
            one.insert(QStringLiteral("filter"), b.filter);
        changes.append(one);
    }
    const QVariantMap config{
        {QStringLiteral("broadcast"), QVariantMap{{QStringLiteral("ack"), false}, {QStringLiteral("self"), false}}},
        {QStringLiteral("presence"), QVariantMap{{QStringLiteral("key"), QString()}}},
        {QStringLiteral("postgres_changes"), changes},
        {QStringLiteral("private"), false}};
    const QString ref = nextRef();
    channel->m_joinRef = ref;
    m_joins.insert(ref, channel);
    channel->setStatus(RealtimeChannel::Status::Joining);
    send(channel->topic(), QStringLiteral("phx_join"),
         {{QStringLiteral("config"), config}, {QStringLiteral("access_token"), m_accessToken}}, ref);
    QPointer<RealtimeChannel> guard(channel);
    QTimer::singleShot(kJoinTimeoutMs, this, [this, guard, ref] {
        if (!guard || !m_joins.contains(ref))
            return;
        m_joins.remove(ref);
        guard->setStatus(RealtimeChannel::Status::TimedOut);
        if (guard->m_wanted && m_connected)
            QTimer::singleShot(kBackoffMs[1], this, [this, guard] {
                if (guard && guard->m_wanted && guard->m_status != RealtimeChannel::Status::Subscribed)
                    join(guard);
            });
    });
}

void RealtimeClient::send(const QString &topic, const QString &event, const QVariantMap &payload, const QString &joinRef)
{
    if (!m_socket || !m_connected)
        return;
    QJsonObject frame{{QStringLiteral("topic"), topic},
                      {QStringLiteral("event"), event},
                      {QStringLiteral("payload"), QJsonObject::fromVariantMap(payload)},
                      {QStringLiteral("ref"), event == QLatin1String("phx_join") ? joinRef : nextRef()}};
    if (!joinRef.isEmpty())
        frame.insert(QStringLiteral("join_ref"), joinRef);
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void RealtimeClient::sendHeartbeat()
{
    if (!m_pendingHeartbeat.isEmpty()) {
        // The last one was never answered: the connection is dead.
        dropConnection();
        return;
    }
    m_pendingHeartbeat = QString::number(m_ref + 1);
    send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
}

void RealtimeClient::onText(const QString &text)
{
    QVariantMap frame;
    try {
        frame = variantFromJson(text.toUtf8()).toMap();
    } catch (const std::exception &) {
        return;
    }
    const QString topic = str(frame, "topic");
    const QString event = str(frame, "event");
    const QString ref = str(frame, "ref");
    const QVariantMap payload = frame.value(QStringLiteral("payload")).toMap();

    if (topic == QLatin1String("phoenix")) {
        if (ref == m_pendingHeartbeat)
            m_pendingHeartbeat.clear();
        return;
    }
    if (event == QLatin1String("phx_reply")) {
        const QPointer<RealtimeChannel> channel = m_joins.take(ref);
        if (!channel)
            return;
        if (str(payload, "status") != QLatin1String("ok")) {
            const QString reason = payload.value(QStringLiteral("response")).toMap().value(QStringLiteral("reason")).toString();
            channel->setStatus(RealtimeChannel::Status::ChannelError, reason);
            return;
        }
        const QVariantList ids =
            payload.value(QStringLiteral("response")).toMap().value(QStringLiteral("postgres_changes")).toList();
        for (int i = 0; i < channel->m_bindings.size(); ++i)
            channel->m_bindings[i].serverId = i < ids.size() ? ids.at(i).toMap().value(QStringLiteral("id")).toLongLong() : -1;
        channel->setStatus(RealtimeChannel::Status::Subscribed);
        return;
    }
    RealtimeChannel *target = nullptr;
    for (const auto &c : std::as_const(m_channels))
        if (c && c->topic() == topic)
            target = c;
    if (!target)
        return;
    if (event == QLatin1String("postgres_changes")) {
        const QVariantMap data = payload.value(QStringLiteral("data")).toMap();
        RealtimeChange change;
        change.eventType = str(data, "type");
        if (change.eventType.isEmpty())
            change.eventType = str(data, "eventType");
        change.schema = str(data, "schema");
        change.table = str(data, "table");
        change.commitTimestamp = str(data, "commit_timestamp");
        change.record = data.value(data.contains(QStringLiteral("record")) ? QStringLiteral("record") : QStringLiteral("new")).toMap();
        change.oldRecord =
            data.value(data.contains(QStringLiteral("old_record")) ? QStringLiteral("old_record") : QStringLiteral("old")).toMap();
        target->deliver(payload.value(QStringLiteral("ids")).toList(), change);
    } else if (event == QLatin1String("phx_error")) {
        target->setStatus(RealtimeChannel::Status::ChannelError, QStringLiteral("ошибка канала"));
    } else if (event == QLatin1String("phx_close")) {
        target->setStatus(RealtimeChannel::Status::Closed);
    }
}

} // namespace tarvolen
