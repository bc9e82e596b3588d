#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <utility>

class QNetworkAccessManager;

namespace tarvolen {

using HttpHeader = std::pair<QByteArray, QByteArray>;

// What one HTTP request came back with.
struct HttpReply
{
    enum class Failure {
        None,     // a status came back (any status)
        Network,  // refused, unreachable, reset, bad address
        Timeout,  // no complete reply within the time allowed
        TooLarge, // the body passed the size cap; reading stopped there
        Redirect  // the peer sent us to another host
    };
    Failure failure = Failure::None;
    int status = 0;
    QString contentType;
    QByteArray body;
    QString errorText; // for the user, when failure is not None
    // QNetworkReply::NetworkError of a Network failure (0 otherwise), so
    // callers can tell a refused port from a lost route without reading texts.
    int networkError = 0;
    QList<std::pair<QByteArray, QByteArray>> headers; // as the peer sent them

    bool ok() const { return failure == Failure::None; }
    QString text() const;
};

// How a failure names the peer to the user; %1 is the cap in KB, the
// seconds, or the other host.
struct HttpFailureTexts
{
    QString tooLarge = QStringLiteral("ответ моста больше %1 КБ");
    QString timeout = QStringLiteral("мост не ответил за %1 с");
    QString redirect = QStringLiteral("мост переадресует на другой адрес (%1)");
};

struct HttpCall
{
    enum class Method { Get, Post, Put, Patch, Delete };
    Method method = Method::Get;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = 8000;
    qint64 maxBodyBytes = 2 * 1024 * 1024;
    HttpFailureTexts texts;
};

// Runs one request on the event loop (a redirect never carries the headers
// elsewhere). The time-out covers the whole request;
// the body is read only up to the cap; a redirect is followed only to the
// same scheme, host and port.
QCoro::Task<HttpReply> sendHttp(QNetworkAccessManager &nam, HttpCall call);

// The body as text, by the charset its Content-Type names; without one,
// UTF-8 for application/json and ISO-8859-1 for anything else.
QString decodeBody(const QByteArray &body, const QString &contentType);

} // namespace tarvolen
