#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace tarvolen {

// A stand-in lead bridge for development and tests: /health, the inbox with
// after/limit paging behind a Bearer token, and acknowledgements, over leads
// held in memory (sorted by id).
class LeadBridgeServer : public QObject
{
    Q_OBJECT
public:
    explicit LeadBridgeServer(const QString &token, QObject *parent = nullptr);
    ~LeadBridgeServer() override;

    // The port listened on (the chosen one for 0), or 0 when it failed.
    quint16 listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    // {"leads": [...]} or a bare array of lead objects; false with `error` set otherwise.
    bool loadLeadsFile(const QString &path, QString *error = nullptr);
    void setLeads(const QList<QJsonObject> &leads);
    void addLead(const QJsonObject &lead);
    QList<QJsonObject> leads() const { return m_leads; }

    // Knobs for tests of a misbehaving bridge.
    void setHealthStatus(int status) { m_healthStatus = status; }
    // Serves this reply for every inbox request instead of the leads.
    void setInboxReply(int status, const QByteArray &body, const QByteArray &contentType);
    void clearInboxReply() { m_inboxReply.reset(); }
    // Answers every request with 302 to `base` + the same path and query
    // (except requests already under the path of `base`).
    void setRedirectBase(const QString &base) { m_redirectBase = base; }

    // "GET /inbox?after=0&limit=50 auth=Bearer x" per request, oldest first.
    QStringList requestLog() const { return m_log; }
    int inboxRequests() const { return m_inboxRequests; }

private:
    struct RawReply
    {
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    void record(const QHttpServerRequest &request);
    bool authorised(const QHttpServerRequest &request) const;
    std::optional<QHttpServerResponse> redirected(const QHttpServerRequest &request) const;
    QHttpServerResponse health(const QHttpServerRequest &request);
    QHttpServerResponse inbox(const QHttpServerRequest &request);
    QHttpServerResponse ack(const QHttpServerRequest &request);

    std::unique_ptr<QHttpServer> m_server;
    QString m_token;
    quint16 m_port = 0;
    QList<QJsonObject> m_leads;
    int m_healthStatus = 200;
    std::optional<RawReply> m_inboxReply;
    QString m_redirectBase;
    QStringList m_log;
    int m_inboxRequests = 0;
};

} // namespace tarvolen
