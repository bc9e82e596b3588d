#include "http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include "platform/signalwait.h"

namespace tarvolen {

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

// Stops the reply from the next turn of the loop: aborting inside one of the
// reply's own signals would resume the awaiting coroutine there.
void abortLater(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// Requests in flight, and the requests' coroutines not yet at their end.
// A coroutine frame is freed only by running to its end, so one still waiting
// when the program ends would be lost: at exit the replies are aborted and the
// posted resumptions run while the application still stands.
QSet<QNetworkReply *> &inFlight()
{
    static QSet<QNetworkReply *> replies;
    return replies;
}
int g_running = 0;

void finishInFlightAtExit()
{
    const QSet<QNetworkReply *> replies = inFlight();
    for (QNetworkReply *reply : replies)
        reply->abort();
    // Each round resumes the waits posted by the last (the request's, then
    // its callers', a time limit's); a caller's retry starts a new request,
    // which the next round aborts.
    for (int round = 0, after = 0; round < 50 && after < 5; ++round) {
        for (QNetworkReply *reply : QSet<QNetworkReply *>(inFlight()))
            reply->abort();
        QCoreApplication::sendPostedEvents();
        after = g_running > 0 ? 0 : after + 1;
    }
}

struct Running
{
    Running()
    {
        static const bool hooked = [] {
            qAddPostRoutine(finishInFlightAtExit);
            return true;
        }();
        Q_UNUSED(hooked);
        ++g_running;
    }
    ~Running() { --g_running; }
};

} // namespace

QString HttpReply::text() const { return decodeBody(body, contentType); }

QString decodeBody(const QByteArray &body, const QString &contentType)
{
    const QStringList parts = contentType.split(QLatin1Char(';'));
    const QString mime = parts.value(0).trimmed().toLower();
    QString charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            charset = p.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith(QLatin1Char('"')) && charset.endsWith(QLatin1Char('"')))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
        // A charset we cannot read: every peer here speaks UTF-8 by contract.
        return QString::fromUtf8(body);
    }
    if (mime == QLatin1String("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

QCoro::Task<HttpReply> sendHttp(QNetworkAccessManager &nam, HttpCall call)
{
    const Running running;
    HttpReply result;
    QNetworkRequest request(call.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto &[name, value] : call.headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = nullptr;
    switch (call.method) {
    case HttpCall::Method::Get: reply = nam.get(request); break;
    case HttpCall::Method::Post: reply = nam.post(request, call.body); break;
    case HttpCall::Method::Put: reply = nam.put(request, call.body); break;
    case HttpCall::Method::Patch: reply = nam.sendCustomRequest(request, "PATCH", call.body); break;
    case HttpCall::Method::Delete:
        reply = call.body.isEmpty() ? nam.deleteResource(request) : nam.sendCustomRequest(request, "DELETE", call.body);
        break;
    }
    const QPointer<QNetworkReply> guard(reply);
    inFlight().insert(reply);
    QObject::connect(reply, &QObject::destroyed, [reply] { inFlight().remove(reply); });
    HttpReply::Failure failure = HttpReply::Failure::None;
    QString failureText;
    QByteArray body;
    auto stop = [&](HttpReply::Failure why, const QString &text) {
        if (failure != HttpReply::Failure::None)
            return;
        failure = why;
        failureText = text;
        abortLater(reply);
    };
    auto take = [&] {
        if (failure != HttpReply::Failure::None)
            return;
        body += reply->read(call.maxBodyBytes + 1 - body.size());
        if (body.size() > call.maxBodyBytes) {
            body.truncate(call.maxBodyBytes);
            stop(HttpReply::Failure::TooLarge,
                 call.texts.tooLarge.arg(call.maxBodyBytes / 1024));
        }
    };

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [&, ms = call.timeoutMs, texts = call.texts] {
        stop(HttpReply::Failure::Timeout, texts.timeout.arg(ms / 1000.0));
    });
    timer->start(call.timeoutMs);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, origin = call.url](const QUrl &target) {
        if (sameOrigin(origin, target))
            Q_EMIT reply->redirectAllowed();
        else
            stop(HttpReply::Failure::Redirect,
                 call.texts.redirect.arg(target.host()));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > call.maxBodyBytes)
            stop(HttpReply::Failure::TooLarge,
                 call.texts.tooLarge.arg(call.maxBodyBytes / 1024));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);

    // A reply destroyed under the wait (its manager torn down) takes its time
    // limit with it; the wait must end then too, or this task hangs for good.
    if (!reply->isFinished())
        co_await waitForSignal(reply, &QNetworkReply::finished);
    if (!guard) {
        result.failure = HttpReply::Failure::Network;
        result.errorText = QStringLiteral("запрос прерван");
        co_return result;
    }
    inFlight().remove(reply);
    take();
    timer->stop();

    if (failure != HttpReply::Failure::None) {
        result.failure = failure;
        result.errorText = failureText;
        // An oversized answer still says what it was.
        if (const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); status.isValid())
            result.status = status.toInt();
    } else {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A connection lost in the middle of the body still has its status;
        // the cut body is no reply.
        QNetworkReply::NetworkError error = reply->error();
        bool cut = error != QNetworkReply::NoError && int(error) < 100;
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!cut && declared.isValid() && body.size() < declared.toLongLong()
            && reply->rawHeader("Content-Encoding").isEmpty()) {
            cut = true;
            error = QNetworkReply::RemoteHostClosedError;
        }
        if (status.isValid() && status.toInt() > 0 && !cut) {
            result.status = status.toInt();
            result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            result.body = body;
            for (const auto &pair : reply->rawHeaderPairs())
                result.headers.append({pair.first, pair.second});
        } else {
            result.failure = HttpReply::Failure::Network;
            result.errorText = reply->errorString();
            result.networkError = int(error);
        }
    }
    // Handlers above capture this frame; none may run once it is gone.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    co_return result;
}

} // namespace tarvolen
