#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWebSocket;

namespace tarvolen {

// One row change as the realtime service reports it. A delete carries only
// what identifies the row in `oldRecord`.
struct RealtimeChange
{
    QString eventType; // "INSERT", "UPDATE", "DELETE"
    QString schema;
    QString table;
    QString commitTimestamp;
    QVariantMap record;
    QVariantMap oldRecord;
};

class RealtimeClient;

// A named channel with listeners for row changes of tables in a schema.
class RealtimeChannel : public QObject
{
    Q_OBJECT
public:
    enum class Status { Idle, Joining, Subscribed, ChannelError, TimedOut, Closed };
    Q_ENUM(Status)
    using ChangeHandler = std::function<void(const RealtimeChange &)>;
    using StatusHandler = std::function<void(Status, const QString &reason)>;

    QString name() const { return m_name; }
    QString topic() const { return QStringLiteral("realtime:") + m_name; }
    Status status() const { return m_status; }

    // event: "*", "INSERT", "UPDATE" or "DELETE"; filter: "column=eq.value" or empty.
    RealtimeChannel &onPostgresChanges(const QString &event, const QString &schema, const QString &table,
                                       const QString &filter, ChangeHandler handler);
    // Joins now and after every reconnect until removed.
    void subscribe(StatusHandler onStatus = {});

Q_SIGNALS:
    void statusChanged(tarvolen::RealtimeChannel::Status status);

private:
    friend class RealtimeClient;
    RealtimeChannel(const QString &name, RealtimeClient *client);
    void setStatus(Status s, const QString &reason = {});
    void deliver(const QVariantList &ids, const RealtimeChange &change);

    struct Binding
    {
        QString event, schema, table, filter;
        ChangeHandler handler;
        qint64 serverId = -1;
    };
    QString m_name;
    RealtimeClient *m_client;
    QList<Binding> m_bindings;
    StatusHandler m_onStatus;
    Status m_status = Status::Idle;
    bool m_wanted = false;
    QString m_joinRef;
};

// The realtime socket: JSON frames of protocol 1.0.0, a heartbeat every
// 25 s, the access token passed on after each refresh, and every channel
// joined again after a reconnect. No token, key or join payload is logged.
class RealtimeClient : public QObject
{
    Q_OBJECT
public:
    RealtimeClient(const QUrl &backendUrl, const QString &anonKey, QObject *parent = nullptr);
    ~RealtimeClient() override;

    RealtimeChannel *channel(const QString &name);
    void removeChannel(RealtimeChannel *channel);
    void setAccessToken(const QString &token);
    bool isConnected() const { return m_connected; }

    // Aborts the socket; the channels join again once it reconnects.
    void dropConnection();
    void setHeartbeatInterval(int ms) { m_heartbeat.setInterval(ms); }

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    friend class RealtimeChannel;
    void ensureConnected();
    void join(RealtimeChannel *channel);
    void send(const QString &topic, const QString &event, const QVariantMap &payload, const QString &joinRef = {});
    void onText(const QString &text);
    void onConnected();
    void onDisconnected();
    void sendHeartbeat();
    QString nextRef() { return QString::number(++m_ref); }

    QUrl m_socketUrl;
    QString m_accessToken;
    std::unique_ptr<QWebSocket> m_socket;
    bool m_connected = false;
    bool m_connecting = false;
    qint64 m_ref = 0;
    QString m_pendingHeartbeat;
    QTimer m_heartbeat;
    QTimer m_reconnect;
    int m_reconnectStep = 0;
    QList<QPointer<RealtimeChannel>> m_channels;
    QHash<QString, QPointer<RealtimeChannel>> m_joins; // ref -> channel
};

} // namespace tarvolen
