#include "appgatestate.h"
#include "composition.h"
#include "diagnostics/log/logservice.h"
#include "platform/qtfiledialogs.h"
#include "shell/windowtrayservice.h"
#include "singleinstance.h"
#include "startupchain.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;

namespace {

// Resident and peak resident memory in KiB, for the start-up benchmark.
QPair<qint64, qint64> residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    qint64 rss = -1, peak = -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            rss = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        else if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return {rss, peak};
}

bool benchRun() { return !qEnvironmentVariableIsEmpty("TARVOLEN_BENCH_T0"); }

// The benchmark passes its launch time (ms since the epoch) so that the first
// frame is measured from process start, not from main().
void reportForBench(const char *what, const QString &extra = {})
{
    if (!benchRun())
        return;
    const qint64 sinceLaunch = QDateTime::currentMSecsSinceEpoch() - qgetenv("TARVOLEN_BENCH_T0").toLongLong();
    const auto [rss, peak] = residentKiB();
    fprintf(stderr, "TRVBOOT %s %lld ms rss %lld KiB peak %lld KiB%s\n", what, static_cast<long long>(sinceLaunch),
            static_cast<long long>(rss), static_cast<long long>(peak), qPrintable(extra));
    fflush(stderr);
}

// For the start-up benchmark: the first frame that shows the boot screen's
// content (its entrance starts at opacity 0), and the first frame of a real
// page with how long the gate held the boot screen only for its minimum time,
// and on the main screen the first frame of its section with its data.
// The scene is read while the GUI thread is held for the sync; the frame that
// sync produced is reported when it is swapped.
void watchFramesForBench(QQuickWindow *window)
{
    if (!benchRun())
        return;
    auto *gate = window->findChild<QQuickItem *>(QStringLiteral("gate"));
    if (!gate)
        return;
    struct Seen
    {
        bool contentPending = false, contentDone = false, pagePending = false, pageDone = false;
        bool mainPending = false, mainDone = false, root = false;
        QString extra;
    };
    auto seen = std::make_shared<Seen>();
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [gate, seen] {
        if (seen->pageDone) {
            if (seen->root && !seen->mainDone && !seen->mainPending)
                seen->mainPending = sectionShownWithData(gate->property("current").value<QQuickItem *>());
            return;
        }
        auto *current = gate->property("current").value<QQuickItem *>();
        if (!current)
            return;
        const QString name = current->objectName();
        if (name == QLatin1String("phase_loading")) {
            if (!seen->contentDone && current->property("d").toDouble() > 0)
                seen->contentPending = true;
        } else if (name.startsWith(QLatin1String("phase_")) && current->opacity() > 0) {
            auto *state = gate->property("state").value<AppGateState *>();
            seen->pagePending = true;
            seen->root = name == QLatin1String("phase_root");
            seen->extra = QStringLiteral(" wait %1 phase %2").arg(state ? state->bootWaitMs() : 0).arg(name.mid(6));
        }
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [seen] {
        if (seen->contentPending && !seen->contentDone) {
            seen->contentDone = true;
            reportForBench("content-frame");
        }
        const auto exitSoon = [] {
            if (qEnvironmentVariableIsSet("TARVOLEN_BENCH_EXIT"))
                QMetaObject::invokeMethod(qApp, [] {
                    QTimer::singleShot(3000, [] {
                        reportForBench("settled");
                        QCoreApplication::exit(0);
                    });
                }, Qt::QueuedConnection);
        };
        if (seen->mainPending && !seen->mainDone) {
            seen->mainDone = true;
            reportForBench("main-content", seen->extra);
            exitSoon();
        }
        if (seen->pagePending && !seen->pageDone) {
            seen->pageDone = true;
            reportForBench("first-page", seen->extra);
            // The main screen goes on to its section's data; any other page is the end.
            if (!seen->root)
                exitSoon();
        }
    }, Qt::DirectConnection);
}

// Calls the window's bootContentShown() once a frame that shows the boot
// screen's content (its entrance past opacity 0) has been swapped, or any
// other page of the gate: what that screen does not draw (the other pages'
// imports, the farewell) compiles from then on, off the frames that bring it.
// The scene is read while the GUI thread is held for the sync.
void whenBootContentShown(QQuickWindow *window)
{
    auto *gate = window->findChild<QQuickItem *>(QStringLiteral("gate"));
    if (!gate) {
        QMetaObject::invokeMethod(window, "bootContentShown", Qt::QueuedConnection);
        return;
    }
    struct Seen
    {
        bool drawn = false, told = false;
        QMetaObject::Connection sync, swap;
    };
    auto seen = std::make_shared<Seen>();
    seen->sync = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [gate, seen] {
        auto *current = gate->property("current").value<QQuickItem *>();
        if (current && (current->objectName() != QLatin1String("phase_loading") || current->property("d").toDouble() > 0))
            seen->drawn = true;
    }, Qt::DirectConnection);
    seen->swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, seen] {
        if (!seen->drawn || seen->told)
            return;
        seen->told = true;
        QMetaObject::invokeMethod(window, [window, seen] {
            QObject::disconnect(seen->sync);
            QObject::disconnect(seen->swap);
            QMetaObject::invokeMethod(window, "bootContentShown");
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    // Wayland lets no window place itself or stay on top; the compact window
    // needs X11, so XWayland is preferred where both are there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The desktop matches the window to its entry by the application id: the
    // X11 class instance (StartupWMClass) is read from this, once, as the
    // first window is made; the name stays "tarvolen" (it names the data folders).
    const bool ownResourceName = qEnvironmentVariableIsEmpty("RESOURCE_NAME");
    if (ownResourceName)
        qputenv("RESOURCE_NAME", TARVOLEN_APP_ID);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvolen"));
    QApplication::setApplicationDisplayName(QStringLiteral("ТАРВОЛЕН"));
    QApplication::setDesktopFileName(QStringLiteral(TARVOLEN_APP_ID));
    // Qt's own dialogs and buttons speak Russian with the app.
    installQtTranslations(app);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TARVOLEN_APP_ID), QIcon(WindowTrayService::kTrayIcon)));
    // One copy per session, decided before the log file opens: a second
    // copy would overwrite the first one's log.
    SingleInstance instance(QStringLiteral(TARVOLEN_APP_ID));
    if (instance.claim() != SingleInstance::Outcome::First)
        return 0;
    QElapsedTimer boot;
    boot.start();

    composeApp(AppPlatform::Desktop, &instance);
    QQmlApplicationEngine engine;
    QQuickWindow *quickWindow = mountAppWindow(engine);
    if (!quickWindow)
        return 1;

    ServicesReady &ready = ServicesReady::instance();
    QObject::connect(&ready, &ServicesReady::settledChanged, &app, [&boot, &ready] {
        if (ready.done()) {
            logInfo(QStringLiteral("boot"), QStringLiteral("сервисы готовы: %1мс").arg(boot.elapsed()));
            reportForBench("services");
        }
    });
    startAppServices();
    logInfo(QStringLiteral("boot"), QStringLiteral("до runApp: %1мс").arg(boot.elapsed()));

    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    auto frameLogged = std::make_shared<bool>(false);
    *firstFrame = QObject::connect(quickWindow, &QQuickWindow::frameSwapped, &app, [&boot, quickWindow, firstFrame, frameLogged] {
        // Frames are swapped on the render thread: several may be queued
        // before the disconnect lands, and only the first one counts.
        QObject::disconnect(*firstFrame);
        if (*frameLogged)
            return;
        *frameLogged = true;
        logInfo(QStringLiteral("boot"), QStringLiteral("первый кадр: %1мс").arg(boot.elapsed()));
        reportForBench("first-frame");
        // The gate hears of it; the boot rows and the other pages wait for
        // the boot content's first frame (bootContentShown).
        QMetaObject::invokeMethod(quickWindow, "firstFrameShown");
        // A start that never reaches a page still ends for the benchmark.
        if (qEnvironmentVariableIsSet("TARVOLEN_BENCH_EXIT"))
            QTimer::singleShot(120000, [] {
                reportForBench("settled");
                QCoreApplication::exit(0);
            });
    });
    watchFramesForBench(quickWindow);
    whenBootContentShown(quickWindow);
    quickWindow->show();
    // Read by now; the programs the app starts keep their own.
    if (ownResourceName)
        qunsetenv("RESOURCE_NAME");

    const int rc = app.exec();
    LogService::instance().flushLogFile();
    return rc;
}
