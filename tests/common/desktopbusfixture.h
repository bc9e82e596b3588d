#pragma once

// A private message bus for one test process, with the desktop stand-in
// (tools/desktopbus) on it, and both the session and the system bus of the
// code under test pointed there. start() must come before the process first
// uses QDBusConnection (Qt reads the addresses once). The bus has a
// configuration of its own, so no service of the machine can be activated on
// it; a test may make a name activatable with makeActivatable().

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

namespace tarvolen::test {

class DesktopBusFixture
{
public:
    DesktopBusFixture() = default;
    DesktopBusFixture(const DesktopBusFixture &) = delete;
    DesktopBusFixture &operator=(const DesktopBusFixture &) = delete;
    ~DesktopBusFixture() { stop(); }

    bool start(const QString &standInPath, QString *error)
    {
        auto fail = [error](const QString &why) {
            if (error)
                *error = why;
            return false;
        };
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary directory"));
        QDir().mkpath(servicesDir());
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("bus configuration not written"));
        // Plain literals: moc reads this header too and does not know raw strings.
        const QString conf = QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                            "<busconfig>\n"
                                            "  <type>session</type>\n"
                                            "  <listen>unix:dir=%1</listen>\n"
                                            "  <auth>EXTERNAL</auth>\n"
                                            "  <servicedir>%2</servicedir>\n"
                                            "  <policy context=\"default\">\n"
                                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                            "    <allow eavesdrop=\"true\"/>\n"
                                            "    <allow own=\"*\"/>\n"
                                            "  </policy>\n"
                                            "</busconfig>\n");
        config.write(conf.arg(m_dir.path(), servicesDir()).toUtf8());
        config.close();

        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000))
            return fail(QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString());
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(5000))
                return fail(QStringLiteral("dbus-daemon printed no address"));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_standIn.setProcessEnvironment(env);
        m_standIn.setProcessChannelMode(QProcess::SeparateChannels);
        m_standIn.setProgram(standInPath);
        m_standIn.start();
        if (!m_standIn.waitForStarted(5000))
            return fail(QStringLiteral("stand-in did not start: ") + m_standIn.errorString());
        while (!m_standIn.canReadLine())
            if (!m_standIn.waitForReadyRead(10000))
                return fail(QStringLiteral("stand-in not ready: ") + QString::fromUtf8(m_standIn.readAllStandardError()));
        if (QString::fromUtf8(m_standIn.readLine()).trimmed() != QLatin1String("ready"))
            return fail(QStringLiteral("stand-in said something else"));
        return true;
    }

    void stop()
    {
        for (QProcess *p : {&m_standIn, &m_daemon}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    QString address() const { return m_address; }

    // A call on the stand-in's control interface; waits for its answer
    // without running the event loop.
    QDBusMessage control(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.tarvolen.DesktopBus"),
                                                           QStringLiteral("/control"),
                                                           QStringLiteral("org.tarvolen.DesktopBus.Control"), method);
        call.setArguments(args);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    }

    QList<QVariantMap> calls(const QString &method = {})
    {
        const QDBusMessage reply = control(QStringLiteral("Calls"));
        const QJsonArray all = QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array();
        QList<QVariantMap> out;
        for (const QJsonValue &v : all) {
            const QVariantMap m = v.toObject().toVariantMap();
            if (method.isEmpty() || m.value(QStringLiteral("method")).toString() == method)
                out.append(m);
        }
        return out;
    }

    void clearCalls() { control(QStringLiteral("ClearCalls")); }

    // Makes `name` activatable on the bus (its program only fails), or no more.
    bool makeActivatable(const QString &name)
    {
        QFile f(serviceFile(name));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/false\n").arg(name).toUtf8());
        f.close();
        return reloadConfig();
    }
    bool removeActivatable(const QString &name) { return QFile::remove(serviceFile(name)) && reloadConfig(); }

private:
    QString serviceFile(const QString &name) const
    {
        return QDir(servicesDir()).filePath(name + QStringLiteral(".service"));
    }
    bool reloadConfig()
    {
        QDBusMessage reload = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
        return QDBusConnection::sessionBus().call(reload, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    QString servicesDir() const { return m_dir.filePath(QStringLiteral("services")); }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_standIn;
    QString m_address;
};

} // namespace tarvolen::test
