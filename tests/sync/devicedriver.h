#pragma once

// The devices of the multi-device runs: each a child process of the test
// (tarvolen-syncdevice) on a profile and keyring of its own, reaching the
// gateway through a loopback proxy the test can cut.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <memory>
#include <vector>

namespace tarvolen::test {

// Loopback TCP proxy in front of the gateway; cut() drops every connection
// and refuses new ones until restore().
class CuttableProxy : public QObject
{
public:
    explicit CuttableProxy(quint16 target)
        : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *in = m_server.nextPendingConnection()) {
                if (m_cut) {
                    in->abort();
                    in->deleteLater();
                    continue;
                }
                auto *out = new QTcpSocket(in);
                out->connectToHost(QHostAddress::LocalHost, m_target);
                auto forward = [this, in, out] {
                    const QByteArray data = in->readAll();
                    if (!m_holdMatch.isEmpty() && data.contains(m_holdMatch))
                        out->setProperty("held", true);
                    out->write(data);
                };
                connect(in, &QTcpSocket::readyRead, out, [in, out, forward] {
                    if (out->state() == QAbstractSocket::ConnectedState)
                        forward();
                });
                connect(out, &QTcpSocket::connected, in, forward);
                connect(out, &QTcpSocket::readyRead, in, [this, in, out] {
                    if (!m_holding && !out->property("held").toBool())
                        in->write(out->readAll());
                });
                connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
                connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
                connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
                m_pairs.append(in);
                m_outs.append(out);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void cut()
    {
        m_cut = true;
        for (const QPointer<QTcpSocket> &s : std::as_const(m_pairs))
            if (s)
                s->abort();
        m_pairs.clear();
        m_outs.clear();
    }
    void restore() { m_cut = false; }
    // The gateway's answers (realtime included) wait in the proxy until
    // releaseReplies(); requests still go through.
    void holdReplies() { m_holding = true; }
    // Only the answers to requests that contain `match` wait, until releaseReplies().
    void holdRepliesTo(const QByteArray &match) { m_holdMatch = match; }
    void releaseReplies()
    {
        m_holding = false;
        m_holdMatch.clear();
        for (const QPointer<QTcpSocket> &out : std::as_const(m_outs))
            if (out)
                out->setProperty("held", false);
        for (const QPointer<QTcpSocket> &out : std::as_const(m_outs))
            if (out && out->bytesAvailable() > 0)
                if (auto *in = qobject_cast<QTcpSocket *>(out->parent()))
                    in->write(out->readAll());
    }

private:
    quint16 m_target;
    QTcpServer m_server;
    bool m_cut = false;
    bool m_holding = false;
    QByteArray m_holdMatch;
    QList<QPointer<QTcpSocket>> m_pairs;
    QList<QPointer<QTcpSocket>> m_outs;
};

// One child device; commands are answered on the test's own event loop, so
// the gateway in this process keeps answering meanwhile.
class Device
{
public:
    Device(const QString &name, const QString &dir, qint64 clockOffsetS, const QString &url, const QString &anonKey)
        : m_name(name)
        , m_dir(dir)
        , m_offset(clockOffsetS)
        , m_url(url)
        , m_anon(anonKey)
    {
    }
    ~Device() { kill(); }

    bool start()
    {
        m_proc = std::make_unique<QProcess>();
        // The device's own report (a sanitizer's, an exception) reaches the
        // test's output, not only "err timeout".
        m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolen-syncdevice"));
        m_proc->setArguments({m_dir, QStringLiteral("tarvolen-3dev-") + m_name + QLatin1Char(0x2d) + QFileInfo(QFileInfo(m_dir).path()).fileName(),
                              QString::number(m_offset), m_url, m_anon});
        m_proc->start();
        m_buffer.clear();
        return m_proc->waitForStarted(10000) && readLine(20000).startsWith(QLatin1String("ok ready"));
    }
    void kill()
    {
        if (m_proc && m_proc->state() != QProcess::NotRunning) {
            ::kill(pid_t(m_proc->processId()), SIGKILL);
            m_proc->waitForFinished(5000);
        }
        m_proc.reset();
    }
    // Sends without waiting for the answer.
    void send(const QString &cmd) { m_proc->write((cmd + QLatin1Char('\n')).toUtf8()); }
    QString call(const QString &cmd, int timeoutMs = 60000)
    {
        send(cmd);
        return readLine(timeoutMs);
    }
    QString readLine(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!m_buffer.contains('\n')) {
            if (t.elapsed() > timeoutMs || !m_proc || m_proc->state() == QProcess::NotRunning)
                return QStringLiteral("err timeout (%1)").arg(m_name);
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            QObject::connect(m_proc.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
            loop.exec();
            m_buffer += m_proc->readAllStandardOutput();
        }
        const qsizetype nl = m_buffer.indexOf('\n');
        const QString line = QString::fromUtf8(m_buffer.left(nl));
        m_buffer.remove(0, nl + 1);
        return line;
    }
    QString name() const { return m_name; }

private:
    QString m_name, m_dir;
    qint64 m_offset;
    QString m_url, m_anon;
    std::unique_ptr<QProcess> m_proc;
    QByteArray m_buffer;
};

// A new account on the gateway, as the app signs up: the HTTP status, 0 for
// no answer within 20 s.
inline int signUpOnGateway(const QString &gatewayUrl, const QString &anonKey, const QString &email,
                           const QString &password = QStringLiteral("secret-pass"))
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(gatewayUrl + QStringLiteral("/auth/v1/signup")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    req.setRawHeader("apikey", anonKey.toUtf8());
    std::unique_ptr<QNetworkReply> reply(
        nam.post(req, QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}).toJson()));
    QElapsedTimer t;
    t.start();
    while (!reply->isFinished() && t.elapsed() < 20000) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return reply->isFinished() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

// The devices of one run: each on a profile folder of its own under one
// temporary root, behind a proxy of its own in front of the gateway.
class DeviceRig
{
public:
    void setGateway(const QUrl &url, const QString &anonKey)
    {
        m_url = url.toString();
        m_port = quint16(url.port());
        m_anon = anonKey;
    }
    // A new device, not started: its clock `clockOffsetS` off, its profile in
    // `folder` under the root (its name when empty).
    Device &add(const QString &name, qint64 clockOffsetS = 0, const QString &folder = {})
    {
        m_proxies.push_back(std::make_unique<CuttableProxy>(m_port));
        const QString dir = m_root.filePath(folder.isEmpty() ? name : folder);
        QDir().mkpath(dir);
        m_devices.push_back(std::make_unique<Device>(name, dir, clockOffsetS, m_proxies.back()->url(), m_anon));
        return *m_devices.back();
    }
    // Started, signed in with the account's password (and given the account's
    // own key when one is named), its sync started.
    static bool bringUp(Device &dev, const QString &email, const QString &ownKey = {})
    {
        return dev.start() && dev.call(QStringLiteral("signin ") + email + QStringLiteral(" secret-pass")).startsWith(QLatin1String("ok"))
            && (ownKey.isEmpty() || dev.call(QStringLiteral("ownkey ") + ownKey) == QLatin1String("ok"))
            && dev.call(QStringLiteral("start")) == QLatin1String("ok");
    }
    // A device of a new account of its own, signed up on the gateway, brought up.
    bool addWithAccount(const QString &name, const QString &email, const QString &folder = {})
    {
        return signUpOnGateway(m_url, m_anon, email) == 200 && bringUp(add(name, 0, folder), email);
    }
    Device &device(int i) { return *m_devices.at(size_t(i)); }
    // The proxy in front of device i (of the i-th added).
    CuttableProxy &proxy(int i) { return *m_proxies.at(size_t(i)); }
    CuttableProxy &lastProxy() { return *m_proxies.back(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    void clear()
    {
        m_devices.clear();
        m_proxies.clear();
    }

private:
    QTemporaryDir m_root;
    QString m_url;
    quint16 m_port = 0;
    QString m_anon;
    std::vector<std::unique_ptr<CuttableProxy>> m_proxies;
    std::vector<std::unique_ptr<Device>> m_devices;
};

inline QString field(const QString &answer, int i) { return answer.section(QLatin1Char(' '), i, i); }

} // namespace tarvolen::test
