#pragma once

// A scripted stand-in for the backend's ai-proxy function: it records every
// request as it came (headers in order, raw body) and answers from a queue,
// a handler in process or a rules file.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace tarvolen::aiproxy {

struct RecordedRequest
{
    QByteArray method;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
    QByteArray body;
    // The content of the last "user" message, for rules and handlers.
    QString lastUserText() const;
    // The content of the first "system" message.
    QString systemText() const;
};

struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;   // the answer waits this long, its responder kept
    bool drop = false; // lose the connection in the middle of the answer

    // A chat-completions body whose first choice says `content`.
    static ScriptedReply answer(const QString &content, int delayMs = 0);
    static ScriptedReply withStatus(int code, const QByteArray &body = "{}");
    static ScriptedReply dropped();
};

using ReplyHandler = std::function<ScriptedReply(const RecordedRequest &)>;

class AiProxyServer : public QObject
{
    Q_OBJECT
public:
    explicit AiProxyServer(QObject *parent = nullptr);
    ~AiProxyServer() override;

    // The port listened on (the chosen one for 0), or 0 when it failed.
    quint16 listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    QUrl baseUrl() const; // http://127.0.0.1:<port>, the function under /functions/v1/ai-proxy

    void enqueue(const ScriptedReply &reply);
    void setHandler(ReplyHandler handler);
    // A JSON list of {"match": regex over the last user message, "answer": text}
    // or {"match", "status", "body"}; the first match answers.
    bool loadRules(const QString &path, QString *error = nullptr);

    // Queue first, then the handler, then the rules, else a plain "{}" answer
    // in chat form. Also used when the gateway hosts the function.
    ScriptedReply replyFor(const RecordedRequest &request);
    void record(const RecordedRequest &request);

    QList<RecordedRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int pending() const { return int(m_queue.size()); }

Q_SIGNALS:
    void requestRecorded();

private:
    class Server;
    struct Rule
    {
        QRegularExpression match;
        ScriptedReply reply;
    };
    std::unique_ptr<Server> m_server;
    QList<ScriptedReply> m_queue;
    ReplyHandler m_handler;
    QList<Rule> m_rules;
    QList<RecordedRequest> m_requests;
    quint16 m_port = 0;
};

} // namespace tarvolen::aiproxy
