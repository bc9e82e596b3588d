#include "aiproxyserver.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace tarvolen::aiproxy {

namespace {
QJsonArray messagesOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("messages")).toArray();
}
} // namespace

QString RecordedRequest::lastUserText() const
{
    const QJsonArray messages = messagesOf(body);
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const QJsonObject m = messages.at(i).toObject();
        if (m.value(QStringLiteral("role")).toString() == QLatin1String("user"))
            return m.value(QStringLiteral("content")).toString();
    }
    return {};
}

QString RecordedRequest::systemText() const
{
    for (const QJsonValue &v : messagesOf(body)) {
        const QJsonObject m = v.toObject();
        if (m.value(QStringLiteral("role")).toString() == QLatin1String("system"))
            return m.value(QStringLiteral("content")).toString();
    }
    return {};
}

ScriptedReply ScriptedReply::answer(const QString &content, int delayMs)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    const QJsonObject usage{{QStringLiteral("prompt_tokens"), 10}, {QStringLiteral("completion_tokens"), 5}};
    const QJsonObject root{{QStringLiteral("choices"), QJsonArray{choice}}, {QStringLiteral("usage"), usage}};
    ScriptedReply r;
    r.body = QJsonDocument(root).toJson(QJsonDocument::Compact);
    r.delayMs = delayMs;
    return r;
}

ScriptedReply ScriptedReply::withStatus(int code, const QByteArray &body)
{
    ScriptedReply r;
    r.status = code;
    r.body = body;
    return r;
}

ScriptedReply ScriptedReply::dropped()
{
    ScriptedReply r;
    r.drop = true;
    return r;
}

class AiProxyServer::Server : public QAbstractHttpServer
{
public:
    explicit Server(AiProxyServer *owner)
        : m_owner(owner)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        RecordedRequest rec;
        rec.method = methodName(request.method());
        rec.path = request.url().path();
        rec.headers = request.headers();
        rec.body = request.body();
        if (rec.path != QLatin1String("/functions/v1/ai-proxy")) {
            makeResponder(request, socket).write(QByteArray("{\"message\":\"not found\"}"), "application/json",
                                                 QHttpServerResponder::StatusCode::NotFound);
            return true;
        }
        m_owner->record(rec);
        const ScriptedReply reply = m_owner->replyFor(rec);
        if (reply.drop) {
            // A status and half a body, then the connection goes: a client
            // cannot take it for an answer, nor send the request again.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"cho");
            socket->flush();
            // The half answer must reach the client before the close does.
            QTimer::singleShot(50, socket, [guard = QPointer<QTcpSocket>(socket)] {
                if (guard)
                    guard->disconnectFromHost();
            });
            return true;
        }
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        const auto send = [responder, reply, guard = QPointer<QTcpSocket>(socket)] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState)
                return;
            responder->write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
        };
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, this, send);
        else
            send();
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    static QByteArray methodName(QHttpServerRequest::Method m)
    {
        switch (m) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Post: return "POST";
        case QHttpServerRequest::Method::Put: return "PUT";
        case QHttpServerRequest::Method::Delete: return "DELETE";
        case QHttpServerRequest::Method::Patch: return "PATCH";
        case QHttpServerRequest::Method::Options: return "OPTIONS";
        default: return "OTHER";
        }
    }

    AiProxyServer *m_owner;
};

AiProxyServer::AiProxyServer(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<Server>(this))
{
}

AiProxyServer::~AiProxyServer() = default;

quint16 AiProxyServer::listen(const QHostAddress &address, quint16 port)
{
    m_port = m_server->listen(address, port);
    return m_port;
}

QUrl AiProxyServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

void AiProxyServer::enqueue(const ScriptedReply &reply) { m_queue.append(reply); }

void AiProxyServer::setHandler(ReplyHandler handler) { m_handler = std::move(handler); }

bool AiProxyServer::loadRules(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isArray()) {
        if (error)
            *error = pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not a list");
        return false;
    }
    QList<Rule> rules;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        Rule r;
        r.match = QRegularExpression(o.value(QStringLiteral("match")).toString(),
                                     QRegularExpression::CaseInsensitiveOption);
        if (o.contains(QStringLiteral("answer")))
            r.reply = ScriptedReply::answer(o.value(QStringLiteral("answer")).toString());
        else
            r.reply = ScriptedReply::withStatus(o.value(QStringLiteral("status")).toInt(200),
                                            o.value(QStringLiteral("body")).toString().toUtf8());
        r.reply.delayMs = o.value(QStringLiteral("delayMs")).toInt(0);
        rules.append(r);
    }
    m_rules = rules;
    return true;
}

ScriptedReply AiProxyServer::replyFor(const RecordedRequest &request)
{
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    if (m_handler)
        return m_handler(request);
    const QString text = request.lastUserText();
    for (const Rule &r : m_rules)
        if (r.match.match(text).hasMatch())
            return r.reply;
    return ScriptedReply::answer(QStringLiteral("{}"));
}

void AiProxyServer::record(const RecordedRequest &request)
{
    m_requests.append(request);
    Q_EMIT requestRecorded();
}

} // namespace tarvolen::aiproxy
