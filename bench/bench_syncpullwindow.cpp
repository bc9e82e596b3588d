// Not a test: the first pull of 20,000 rows with the app's first screen on
// show (the intro over its animated code-rain backdrop, 1280x800), against
// the engine's pull with no window, side by side; and the same window with
// the backdrop left moving through the pull, as it was. Prints the ratio to
// the engine's time with its target and exits 1 beyond it. Run it where the
// window is drawn as the app draws it (xvfb-run draws with llvmpipe).
//   bench_syncpullwindow [rounds]
#include "benchutil.h"
#include "syncstandin.h"

#include "../tests/common/cloudgwfixture.h"
#include "../tests/common/testenv.h"
#include "data/databaseservice.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/cloudclient.h"
#include "sync/payloadcipher.h"
#include "sync/syncconflict.h"
#include "sync/syncengine.h"
#include "sync/syncwire.h"
#include "sync/workspaces.h"
#include "ui/motion.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
constexpr int kRows = 20000;
constexpr double kRatioTarget = 2.0;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    TestEnv env;
    bench::ThreadedStandIn standIn;
    if (!standIn.startAndSignIn())
        return 2;
    auto db = openDb();

    // Another device's 20,000 clients, as the current build pushes them.
    const bool seeded = standIn.seedOtherDevice(QStringLiteral("clients"), kRows, [](int i) {
        return QString(QStringLiteral("{\"id\":%1,\"name\":\"Клиент %1\",\"phone\":\"+7 900 000-%2\",\"createdAt\":\"2026-03-14T09:00:00.000\","
                                            "\"~sync\":{\"base\":0,\"at\":1773478800000000,\"c\":{\"id\":1773478800000000,"
                                            "\"name\":1773478800000000,\"phone\":1773478800000000,\"createdAt\":1773478800000000}}}")
                                 .arg(i)
                                 .arg(i, 5, 10, QLatin1Char('0')));
    });
    if (!seeded)
        return 2;

    // The first screen as the gate shows it: the backdrop fills the window.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData("import QtQuick\nimport Tarvolen.Ui\n"
                    "Window { width: 1280; height: 800; visible: false; color: Theme.backgroundBottom\n"
                    "  GateBackdrop { anchors.fill: parent } }");
    if (engine.rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    // The app's wiring: a long pull holds the decorative backgrounds.
    bool holdWhilePulling = true;
    QObject::connect(&SyncEngine::instance(), &SyncEngine::pullProgressChanged, &Motion::instance(),
                     [&] { Motion::instance().setAmbientHeld(holdWhilePulling && SyncEngine::instance().pullingMany()); });
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });

    auto freshDevice = [&](bool shown, bool hold) {
        return [&, shown, hold] {
            syncconflict::ensureOriginTable(*db);
            db->transaction([](Database &txn) {
                syncdb::suppressCapture(txn, [&] {
                    txn.execute(QStringLiteral("DELETE FROM clients"));
                    txn.execute(QStringLiteral("DELETE FROM sync_state"));
                    txn.execute(QStringLiteral("DELETE FROM sync_base"));
                    txn.execute(QStringLiteral("DELETE FROM sync_origin"));
                });
            });
            await(resetPullCursor());
            holdWhilePulling = hold;
            window->setVisible(shown);
            // The window settles (first frames drawn, animation running) before the pull.
            QEventLoop settle;
            QTimer::singleShot(shown ? 1500 : 50, &settle, &QEventLoop::quit);
            settle.exec();
            frames = 0;
        };
    };
    auto countLocal = [&] { return firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM clients")), QStringLiteral("n")).toInt(); };
    int framesHeld = 0, framesMoving = 0, pulledAlone = 0, pulledShown = 0;
    bench::Side alone{"engine alone, no window", [&] { await(SyncEngine::instance().pullChanges()); }, freshDevice(false, true),
                      [&] { pulledAlone = countLocal(); }};
    bench::Side shown{"intro shown, backdrop held", [&] { await(SyncEngine::instance().pullChanges()); }, freshDevice(true, true),
                      [&] {
                          pulledShown = countLocal();
                          framesHeld = frames;
                      }};
    bench::Side moving{"intro shown, backdrop moving", [&] { await(SyncEngine::instance().pullChanges()); }, freshDevice(true, false),
                       [&] { framesMoving = frames; }};
    bench::interleave({&alone, &shown, &moving}, rounds);
    window->setVisible(false);
    std::printf("%d rows from another device, %d rounds interleaved, window 1280x800 (%s):\n", kRows, rounds,
                qPrintable(QGuiApplication::platformName()));
    bench::printSide(alone);
    bench::printSide(shown);
    bench::printSide(moving);
    std::printf("  frames drawn during the last pull: held %d, moving %d\n", framesHeld, framesMoving);
    if (pulledAlone != kRows || pulledShown != kRows) {
        std::fprintf(stderr, "pulled %d and %d of %d\n", pulledAlone, pulledShown, kRows);
        return 1;
    }
    std::printf("  %-56s %5.2f\n", "backdrop moving / engine alone (as it was)", moving.wallMedian() / alone.wallMedian());
    const bool ok = bench::checkRatio("app's first pull / engine alone", shown.wallMedian() / alone.wallMedian(), kRatioTarget,
                                      shown.cpuMedian() / alone.cpuMedian());
    return ok ? 0 : 1;
}
