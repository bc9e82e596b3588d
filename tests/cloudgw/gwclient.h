#pragma once

// Small blocking helpers over an event loop for the gateway tests: the
// gateway lives on the same thread, so nothing may block it.

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <functional>
#include <memory>

namespace tarvolen::test {

struct GwReply
{
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QJsonValue json() const
    {
        const QJsonDocument d = QJsonDocument::fromJson(body);
        if (d.isObject())
            return d.object();
        if (d.isArray())
            return d.array();
        return QJsonDocument::fromJson("[" + body + "]").array().first();
    }
    QJsonObject object() const { return json().toObject(); }
    QJsonArray array() const { return json().toArray(); }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

class GwClient
{
public:
    GwClient(const QUrl &base, const QString &apiKey)
        : m_nam(std::make_shared<QNetworkAccessManager>()), m_base(base), m_key(apiKey.toLatin1())
    {
    }

    void setToken(const QString &t) { m_token = t.toLatin1(); }
    void clearApiKey() { m_key.clear(); }
    void setApiKey(const QString &k) { m_key = k.toLatin1(); }

    GwReply send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                 const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QUrl url = m_base;
        const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
        url.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q), QUrl::TolerantMode);  // escapes go out as written
        if (q >= 0)
            url.setQuery(pathAndQuery.mid(q + 1), QUrl::StrictMode);
        QNetworkRequest req(url);
        if (!m_key.isEmpty())
            req.setRawHeader("apikey", m_key);
        if (!m_token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + m_token);
        if (!body.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        for (const auto &h : headers)
            req.setRawHeader(h.first, h.second);
        QNetworkReply *reply = m_nam->sendCustomRequest(req, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
        GwReply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        out.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return out;
    }

private:
    std::shared_ptr<QNetworkAccessManager> m_nam;
    QUrl m_base;
    QByteArray m_key;
    QByteArray m_token;
};

// A realtime socket that collects what the server sends.
class GwSocket
{
public:
    explicit GwSocket(const QUrl &url)
    {
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived, [this](const QString &t) {
            m_frames.append(QJsonDocument::fromJson(t.toUtf8()).object());
        });
        QObject::connect(&m_ws, &QWebSocket::disconnected, [this] { m_closed = true; });
        m_ws.open(url);
        waitUntil([this] { return m_ws.state() == QAbstractSocket::ConnectedState || m_closed; }, 5000);
    }

    bool connected() const { return m_ws.state() == QAbstractSocket::ConnectedState; }
    bool closed() const { return m_closed; }
    void send(const QJsonObject &frame) { m_ws.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact))); }

    // The first frame (from the oldest) that matches, waiting up to ms.
    QJsonObject take(const std::function<bool(const QJsonObject &)> &match, int ms = 5000)
    {
        QJsonObject found;
        waitUntil([&] {
            for (qsizetype i = 0; i < m_frames.size(); ++i)
                if (match(m_frames[i])) {
                    found = m_frames.takeAt(i);
                    return true;
                }
            return false;
        }, ms);
        return found;
    }
    QJsonObject takeEvent(const QString &event, int ms = 5000)
    {
        return take([&](const QJsonObject &f) { return f.value(QLatin1String("event")).toString() == event; }, ms);
    }
    QJsonObject takeReply(const QString &ref, int ms = 5000)
    {
        return take([&](const QJsonObject &f) {
            return f.value(QLatin1String("event")).toString() == QLatin1String("phx_reply") && f.value(QLatin1String("ref")).toString() == ref;
        }, ms);
    }

    static void waitUntil(const std::function<bool()> &cond, int ms)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (cond())
                loop.quit();
        });
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        poll.start(10);
        if (!cond())
            loop.exec();
    }

private:
    QWebSocket m_ws;
    QList<QJsonObject> m_frames;
    bool m_closed = false;
};

} // namespace tarvolen::test
