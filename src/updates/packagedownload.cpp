#include "packagedownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tarvolen {

bool redirectAllowed(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    return !(from.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"));
}

PackageDownload::PackageDownload(QNetworkAccessManager *nam, QUrl url, QString path, DownloadLimits limits, QObject *parent)
    : QObject(parent)
    , m_nam(nam)
    , m_url(std::move(url))
    , m_path(std::move(path))
    , m_limits(limits)
{
    m_stall.setSingleShot(true);
    m_stall.setInterval(m_limits.stallMs);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        fail(Failure::Stall, QStringLiteral("нет данных %1 мс").arg(m_limits.stallMs));
    });
}

PackageDownload::~PackageDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void PackageDownload::start()
{
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(Failure::File, m_file.errorString());
        return;
    }
    sendRequest(m_url);
    m_stall.start();
}

void PackageDownload::sendRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Each hop is checked here: a count, and never down from https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_status = 0;
    m_reply = m_nam->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &PackageDownload::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &PackageDownload::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &PackageDownload::onFinished);
}

bool PackageDownload::followRedirect()
{
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code < 300 || code >= 400 || code == 304)
        return false;
    const QUrl from = m_reply->url();
    const QUrl to = from.resolved(m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    if (++m_redirects > m_limits.maxRedirects) {
        fail(Failure::Redirect, QStringLiteral("больше %1 переадресаций").arg(m_limits.maxRedirects));
        return true;
    }
    if (!redirectAllowed(from, to)) {
        fail(Failure::Redirect, QStringLiteral("переадресация с %1 на %2").arg(from.scheme(), to.toString(QUrl::RemoveUserInfo)));
        return true;
    }
    QNetworkReply *old = m_reply;
    old->disconnect(this);
    old->deleteLater();
    sendRequest(to);
    m_stall.start();
    return true;
}

void PackageDownload::onMetaData()
{
    if (m_ended || !m_reply)
        return;
    m_stall.start();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    // A redirect on its way, or an interim answer.
    if (code < 200 || (code >= 300 && code < 400))
        return;
    m_status = code;
    if (m_status != 200)
        return fail(Failure::Status, QString::number(m_status));
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_total = length.isValid() ? length.toLongLong() : 0;
    if (m_total > m_limits.maxBytes)
        return fail(Failure::TooLarge, QStringLiteral("объявлено %1 байт").arg(m_total));
}

void PackageDownload::onReadyRead()
{
    if (m_ended || !m_reply)
        return;
    if (m_status == 0)
        onMetaData();
    if (m_ended || m_status != 200)
        return;
    m_stall.start();
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(256 * 1024);
        if (chunk.isEmpty())
            break;
        m_received += chunk.size();
        if (m_received > m_limits.maxBytes || (m_total > 0 && m_received > m_total))
            return fail(Failure::TooLarge, QStringLiteral("пришло больше %1 байт").arg(m_total > 0 ? m_total : m_limits.maxBytes));
        if (m_file.write(chunk) != chunk.size())
            return fail(Failure::File, m_file.errorString());
        m_hash.addData(chunk);
        Q_EMIT progress(m_received, m_total);
    }
}

void PackageDownload::onFinished()
{
    if (m_ended || !m_reply)
        return;
    onReadyRead();
    if (m_ended)
        return;
    if (followRedirect())
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200 && !(status.toInt() >= 300 && status.toInt() < 400)) {
            m_status = status.toInt();
            return fail(Failure::Status, QString::number(m_status));
        }
        if (m_reply->error() == QNetworkReply::TooManyRedirectsError || m_reply->error() == QNetworkReply::InsecureRedirectError)
            return fail(Failure::Redirect, m_reply->errorString());
        return fail(Failure::Network, m_reply->errorString());
    }
    if (m_status != 200)
        return fail(Failure::Status, QString::number(m_status));
    if (m_total > 0 && m_received != m_total)
        return fail(Failure::Network, QStringLiteral("пришло %1 из %2 байт").arg(m_received).arg(m_total));
    if (!m_file.flush()) {
        return fail(Failure::File, m_file.errorString());
    }
    m_file.close();
    m_digest = m_hash.result().toHex();
    m_ended = true;
    m_stall.stop();
    Q_EMIT done();
}

void PackageDownload::fail(Failure f, const QString &detail)
{
    if (m_ended)
        return;
    m_ended = true;
    m_failure = f;
    m_detail = detail;
    m_stall.stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_reply = nullptr;
    }
    m_file.close();
    // Queued: a failure can come from inside start().
    QMetaObject::invokeMethod(this, &PackageDownload::done, Qt::QueuedConnection);
}

QByteArray fileSha256Hex(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

} // namespace tarvolen
