#pragma once

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>
#include <functional>

namespace tarvolen::test {

// An HTTP peer on 127.0.0.1 whose every answer the test scripts, and which
// records what it was sent: for the faults a real server would never make.
class ScriptedHttpServer : public QAbstractHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QVariantMap headers; // lower-case names
        QByteArray body;
        QByteArray header(const char *name) const { return headers.value(QString::fromLatin1(name)).toByteArray(); }
    };
    struct Reply
    {
        Reply(int status = 200, QByteArray body = {}, QByteArray contentType = "application/json",
              QList<std::pair<QByteArray, QByteArray>> headers = {})
            : status(status)
            , body(std::move(body))
            , contentType(std::move(contentType))
            , headers(std::move(headers))
        {
        }
        int status;
        QByteArray body;
        QByteArray contentType;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    using Script = std::function<Reply(const Request &)>;

    explicit ScriptedHttpServer(Script script = {})
        : m_script(std::move(script))
    {
        m_port = listen(QHostAddress::LocalHost, 0);
    }
    void setScript(Script script) { m_script = std::move(script); }
    quint16 port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QList<Request> requests;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        Request r;
        static const QHash<QHttpServerRequest::Method, QByteArray> names{
            {QHttpServerRequest::Method::Get, "GET"},       {QHttpServerRequest::Method::Post, "POST"},
            {QHttpServerRequest::Method::Put, "PUT"},       {QHttpServerRequest::Method::Patch, "PATCH"},
            {QHttpServerRequest::Method::Delete, "DELETE"}, {QHttpServerRequest::Method::Head, "HEAD"}};
        r.method = names.value(request.method(), "OTHER");
        r.path = request.url().path();
        r.query = request.query();
        for (const auto &[name, value] : request.headers())
            r.headers.insert(QString::fromLatin1(name).toLower(), value);
        r.body = request.body();
        requests.append(r);
        const Reply reply = m_script ? m_script(r) : Reply{404, "{}"};
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        responder.writeHeader("Content-Type", reply.contentType);
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto &h : reply.headers)
            responder.writeHeader(h.first, h.second);
        responder.writeBody(reply.body);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    Script m_script;
    quint16 m_port = 0;
};

} // namespace tarvolen::test
