// A request still in flight when the program ends: its waiting coroutine runs
// to its end on the way out (a coroutine's frame is freed no other way), seen
// from a child program that quits while a silent server holds its request.
#include "platform/net/http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace tarvolen;

namespace {

// Sends one request to the port and ends main while it waits for the answer.
int runInFlight(int argc, char **argv, quint16 port)
{
    QCoreApplication app(argc, argv);
    // Goes with the application, after the application's exit routines.
    static QNetworkAccessManager *nam = nullptr;
    nam = new QNetworkAccessManager(&app);
    auto waiting = [](quint16 p) -> QCoro::Task<void> {
        HttpCall call;
        call.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(p));
        call.timeoutMs = 60000;
        const HttpReply reply = co_await sendHttp(*nam, call);
        std::printf("ended %s\n", reply.ok() ? "ok" : "failed");
        std::fflush(stdout);
    };
    // Started and kept by nobody: the program's end is its only way out.
    static auto task = waiting(port);
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("main returns\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestHttpExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRequestInFlightAtExitEnds()
    {
        QTcpServer silent; // the kernel accepts; nobody answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QProcess child;
        // What is checked is that the wait ended; Qt's own network objects
        // may be caught mid-teardown by a sanitizer build's leak check.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--in-flight"), QString::number(silent.serverPort())});
        QVERIFY(child.waitForFinished(30000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().right(4000).constData());
        QVERIFY2(out.contains(QLatin1String("main returns\nended failed\n")), qPrintable(out));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--in-flight") == 0)
        return runInFlight(argc, argv, quint16(atoi(argv[2])));
    QCoreApplication app(argc, argv);
    TestHttpExit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_httpexit.moc"
