// The secret copy on a real X server: what another program sees on the
// clipboard, the hint for clipboard histories, and the clearing a minute
// later (a short minute here) of the clipboard and the primary selection.
#include "../platform/xvfbserver.h"
#include "account/clipboardguard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace tarvolen;

namespace {

constexpr int kShortMinuteMs = 300;

// Another X client's view: this binary started with --peek prints the
// clipboard's text, the hint entry and the selection's text.
QStringList peek()
{
    // The owner answers the peer's requests from its event loop: keep it running.
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peek")});
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

int runPeek(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QClipboard *cb = QGuiApplication::clipboard();
    const QMimeData *mime = cb->mimeData(QClipboard::Clipboard);
    const QByteArray hint = mime ? mime->data(QStringLiteral("x-kde-passwordManagerHint")) : QByteArray();
    std::printf("%s\n%s\n%s\n", cb->text(QClipboard::Clipboard).toUtf8().constData(), hint.constData(),
                cb->text(QClipboard::Selection).toUtf8().constData());
    return 0;
}

} // namespace

class TestClipboardGuard : public QObject
{
    Q_OBJECT

    QClipboard *cb() { return QGuiApplication::clipboard(); }

private Q_SLOTS:
    void init()
    {
        ClipboardGuard::instance().resetForTest();
        ClipboardGuard::instance().setClearDelayForTest(kShortMinuteMs);
        cb()->setText(QStringLiteral("before"), QClipboard::Clipboard);
        cb()->setText(QStringLiteral("before"), QClipboard::Selection);
    }

    void anotherProgramSeesTheSecretUntilTheMinuteEnds()
    {
        // Long enough for the peeking process to start.
        ClipboardGuard::instance().setClearDelayForTest(4000);
        const QString message = ClipboardGuard::instance().copySecret(QStringLiteral("TRVKEY1.c2VjcmV0"));
        QCOMPARE(message, QStringLiteral("Скопировано. Буфер очистится через минуту"));
        const QStringList seen = peek();
        QCOMPARE(seen.value(0), QStringLiteral("TRVKEY1.c2VjcmV0"));
        QCOMPARE(seen.value(1), QStringLiteral("secret"));
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardGuard::instance().lastSecret().has_value(), 8000);
        const QStringList after = peek();
        QCOMPARE(after.value(0), QString());
        QVERIFY(!ClipboardGuard::instance().clearPending());
    }

    void textCopiedMeanwhileStays()
    {
        ClipboardGuard::instance().copySecret(QStringLiteral("invite-123"));
        cb()->setText(QStringLiteral("адрес клиента"), QClipboard::Clipboard);
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardGuard::instance().lastSecret().has_value(), 5000);
        QCOMPARE(peek().value(0), QStringLiteral("адрес клиента"));
    }

    // Selecting the key in its box puts it into the primary selection.
    void selectionHoldingTheSecretIsClearedOtherwiseLeft_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("holds the secret") << QStringLiteral("TRVKEY1.abc") << QString();
        QTest::newRow("holds other text") << QStringLiteral("что-то своё") << QStringLiteral("что-то своё");
    }
    void selectionHoldingTheSecretIsClearedOtherwiseLeft()
    {
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QVERIFY(cb()->supportsSelection());
        cb()->setText(selection, QClipboard::Selection);
        ClipboardGuard::instance().copySecret(QStringLiteral("TRVKEY1.abc"));
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardGuard::instance().lastSecret().has_value(), 5000);
        QCOMPARE(peek().value(2), expected);
    }

    // A second copy starts the minute again and only the last secret is cleared.
    void secondCopyRestartsTheMinute()
    {
        // Wide margins: on a loaded machine a wait can run seconds late, and
        // only the second wait running past the second minute would fail.
        ClipboardGuard::instance().setClearDelayForTest(6000);
        ClipboardGuard::instance().copySecret(QStringLiteral("first"));
        QTest::qWait(4000);
        ClipboardGuard::instance().copySecret(QStringLiteral("second"));
        QTest::qWait(2500);
        // Past the first copy's minute, within the second's.
        QCOMPARE(peek().value(0), QStringLiteral("second"));
        QTRY_VERIFY_WITH_TIMEOUT(!ClipboardGuard::instance().lastSecret().has_value(), 10000);
        QCOMPARE(peek().value(0), QString());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--peek") == 0)
        return runPeek(argc, argv);
    tarvolen::test::XvfbServer server;
    if (!server.ok()) {
        std::fprintf(stderr, "SKIP: Xvfb did not start\n");
        return 0;
    }
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    QGuiApplication app(argc, argv);
    TestClipboardGuard t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_clipboardguard.moc"
