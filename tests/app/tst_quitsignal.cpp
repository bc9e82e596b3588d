#include "../common/testmain.h"
#include "../common/testpaths.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A real process gets the signal a logout sends: the exit hooks run and the
// next start finds a clean end, as after closing the window.
class TestQuitSignal : public QObject
{
    Q_OBJECT

    static bool waitForLine(QProcess &p, QByteArray &seen, const QByteArray &line, int ms = 10'000)
    {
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

private Q_SLOTS:
    void signalQuitsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalQuitsCleanly()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString prefs = dir.filePath(QStringLiteral("prefs.ini"));
        QProcess probe;
        probe.start(tarvolen::test::besideExecutable(TARVOLEN_QUIT_PROBE), {prefs});
        QByteArray seen;
        QVERIFY(waitForLine(probe, seen, "ready"));
        QVERIFY(QSettings(prefs, QSettings::IniFormat).value(QStringLiteral("session_running_v1")).toBool());

        QCOMPARE(::kill(pid_t(probe.processId()), signal), 0);
        QVERIFY(probe.waitForFinished(10'000));
        seen += probe.readAllStandardOutput();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(seen.contains("hook ran\n"), seen.constData());
        QVERIFY(seen.indexOf("hook ran") < seen.indexOf("left the loop"));
        QCOMPARE(seen.count("hook ran"), 1);
        QCOMPARE(QSettings(prefs, QSettings::IniFormat).value(QStringLiteral("session_running_v1")).toBool(), false);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestQuitSignal)
#include "tst_quitsignal.moc"
