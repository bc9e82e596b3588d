#include "../common/testmain.h"
#include "../common/testpaths.h"
#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Real processes, one session bus (the suite runs under its own
// dbus-run-session): the second start hands over and ends; without a bus the
// lock file decides.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    static QString uniqueId()
    {
        return QStringLiteral("ru.tarvolen.Probe.p") + QUuid::createUuid().toString(QUuid::Id128);
    }
    static bool waitForLine(QProcess &p, const QByteArray &line, int ms = 10'000)
    {
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            p.waitForReadyRead(100);
            seen += p.readAllStandardOutput();
            if (seen.contains(line))
                return true;
            if (p.state() == QProcess::NotRunning && !p.bytesAvailable())
                break;
        }
        qWarning() << "saw" << seen << p.readAllStandardError();
        return false;
    }
    static QProcessEnvironment noBus(const QString &runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        return env;
    }

private Q_SLOTS:
    void aSecondStartRaisesTheFirst()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (./test.sh runs the suite under dbus-run-session)");
        const QString id = uniqueId();
        QProcess first;
        first.start(tarvolen::test::besideExecutable(TARVOLEN_PROBE), {id});
        QVERIFY(waitForLine(first, "first"));

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-42"));
        second.setProcessEnvironment(env);
        second.start(tarvolen::test::besideExecutable(TARVOLEN_PROBE), {id});
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("handed"));
        QVERIFY(waitForLine(first, "activated token-42"));
        QVERIFY(first.waitForFinished(5000));

        // The name went with the first copy: the next start is first again.
        QProcess third;
        third.start(tarvolen::test::besideExecutable(TARVOLEN_PROBE), {id});
        QVERIFY(waitForLine(third, "first"));
        third.kill();
        third.waitForFinished();
    }

    void withoutABusTheLockDecides()
    {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString id = uniqueId();
        QProcess first;
        first.setProcessEnvironment(noBus(runtime.path()));
        first.start(tarvolen::test::besideExecutable(TARVOLEN_PROBE), {id});
        QVERIFY(waitForLine(first, "first"));

        QProcess second;
        second.setProcessEnvironment(noBus(runtime.path()));
        second.start(tarvolen::test::besideExecutable(TARVOLEN_PROBE), {id});
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("refused"));
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("уже запущен")));

        // A copy that died leaves its lock behind: the next start takes it.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFile::exists(runtime.filePath(id + QStringLiteral(".lock"))));
        QProcess third;
        third.setProcessEnvironment(noBus(runtime.path()));
        third.start(tarvolen::test::besideExecutable(TARVOLEN_PROBE), {id});
        QVERIFY(waitForLine(third, "first"));
        third.kill();
        third.waitForFinished();
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
