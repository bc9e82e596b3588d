#pragma once

// An HTTP peer on 127.0.0.1 that serves one package in the ways a download
// can go: whole, without a length, stalled, too long, refused, redirected.

#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace tarvolen::test {

class DownloadServer : public QTcpServer
{
public:
    explicit DownloadServer(QByteArray body)
        : m_body(std::move(body))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
        });
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    QByteArray sha256() const { return QCryptographicHash::hash(m_body, QCryptographicHash::Sha256).toHex(); }
    QStringList paths;

private:
    void answer(QTcpSocket *s)
    {
        QByteArray &buf = m_pending[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QByteArray path = buf.split(' ').value(1);
        m_pending.remove(s);
        paths << QString::fromLatin1(path);
        const QByteArray len = QByteArray::number(m_body.size());
        if (path == "/pkg") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + len + "\r\nConnection: close\r\n\r\n" + m_body);
            s->disconnectFromHost();
        } else if (path == "/nolength") {
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + m_body);
            s->disconnectFromHost();
        } else if (path == "/stall") {
            // Headers and a first piece, then silence with the connection open.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + len + "\r\n\r\n" + m_body.left(100));
        } else if (path == "/huge") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 9999999999\r\nConnection: close\r\n\r\n" + m_body);
            s->disconnectFromHost();
        } else if (path.startsWith("/hop/")) {
            const int left = path.mid(5).toInt();
            const QByteArray to = left > 0 ? "/hop/" + QByteArray::number(left - 1) : QByteArray("/pkg");
            s->write("HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        } else {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            s->disconnectFromHost();
        }
    }
    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace tarvolen::test
