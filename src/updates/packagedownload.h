#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvolen {

struct DownloadLimits
{
    int stallMs = 30'000;                 // without a byte this long, the download ends
    qint64 maxBytes = qint64(512) << 20;  // whatever the server announces
    int maxRedirects = 5;
};

// A redirect may change the address, but never from https down to http.
bool redirectAllowed(const QUrl &from, const QUrl &to);

// One package streamed into a file that must not exist yet (created with
// NewOnly, so a planted file or link is never opened), hashed as it arrives.
// Ends with done(); then `status`, `failure` and `digest` tell how.
class PackageDownload : public QObject
{
    Q_OBJECT
public:
    enum class Failure { None, Status, Network, Stall, TooLarge, Redirect, File };

    PackageDownload(QNetworkAccessManager *nam, QUrl url, QString path, DownloadLimits limits, QObject *parent = nullptr);
    ~PackageDownload() override;

    void start();

    Failure failure() const { return m_failure; }
    int status() const { return m_status; }
    QString detail() const { return m_detail; }
    QByteArray digestHex() const { return m_digest; }
    qint64 received() const { return m_received; }

Q_SIGNALS:
    // Bytes so far and the announced length (0 without one).
    void progress(qint64 received, qint64 total);
    void done();

private:
    void sendRequest(const QUrl &url);
    bool followRedirect();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(Failure f, const QString &detail);

    QNetworkAccessManager *m_nam;
    QUrl m_url;
    QString m_path;
    DownloadLimits m_limits;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QTimer m_stall;
    qint64 m_total = 0;
    qint64 m_received = 0;
    int m_status = 0;
    int m_redirects = 0;
    bool m_ended = false;
    Failure m_failure = Failure::None;
    QString m_detail;
    QByteArray m_digest;
};

// The SHA-256 of a file on disk as lower-case hex; empty when it cannot be read.
QByteArray fileSha256Hex(const QString &path);

} // namespace tarvolen
