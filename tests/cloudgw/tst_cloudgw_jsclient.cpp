// Runs the hosted platform's own JavaScript client (pinned in js/) with the
// machine's node against a fresh gateway: the stand-in speaks what the hosted
// project speaks only if that client's calls all succeed.

#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "common/cloudgwfixture.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using tarvolen::test::besideExecutable;
using tarvolen::test::CloudGwFixture;

class TestCloudGwJsClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void platformClientWorksUnchanged()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QVERIFY2(!node.isEmpty(), "node is not installed (scripts/setup.sh installs it)");
        QVERIFY2(QFile::exists(besideExecutable(CLOUDGW_JS_DIR "/node_modules/@supabase/supabase-js/package.json")),
                 "the pinned client is missing; the configure step runs npm ci");

        CloudGwFixture gw;
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));

        // The script runs from a copy beside node_modules so its imports resolve there.
        const QString script = besideExecutable(CLOUDGW_JS_DIR "/client.test.mjs");
        QFile::remove(script);
        QVERIFY(QFile::copy(besideExecutable(CLOUDGW_JS_SCRIPT), script));

        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CLOUDGW_URL"), gw.url().toString());
        env.insert(QStringLiteral("CLOUDGW_ANON_KEY"), gw.anonKey());
        proc.setProcessEnvironment(env);
        proc.setWorkingDirectory(besideExecutable(CLOUDGW_JS_DIR));
        proc.setProcessChannelMode(QProcess::MergedChannels);
        QEventLoop loop;
        connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&proc, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(90000, &loop, &QEventLoop::quit);
        proc.start(node, {script});
        // The gateway runs on this thread, so wait in an event loop, not in waitForFinished.
        loop.exec();
        const QByteArray out = proc.readAll();
        qInfo().noquote() << out;
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(2000);
            QFAIL("the JavaScript client did not finish in 90 s");
        }
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), 0);
        // Nothing a token or key is made of reaches the gateway's own output.
        QVERIFY(!out.contains(gw.anonKey().toLatin1()));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestCloudGwJsClient)
#include "tst_cloudgw_jsclient.moc"
