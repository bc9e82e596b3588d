#include "appgatestate.h"
#include "bootstatus.h"
#include "data/databaseservice.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "errorhooks.h"
#include "platform/appenv.h"
#include "platform/desktopwindow.h"
#include "platform/keychainstore.h"
#include "platform/lifecycle.h"
#include "platform/securestore.h"
#include "platform/urlopener.h"
#include "platform/windowcontrol.h"
#include "shell/windowtrayservice.h"
#include "screens.h"
#include "settings/appearancesettings.h"
#include "startupchain.h"
#include "ui/appearance.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

Q_IMPORT_QML_PLUGIN(Tarvolen_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;

namespace {

// Resident memory in KiB, for the start-up benchmark.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The benchmark passes its launch time (ms since the epoch) so that the first
// frame is measured from process start, not from main().
void reportForBench(const char *what)
{
    const QByteArray t0 = qgetenv("TARVOLEN_BENCH_T0");
    if (t0.isEmpty())
        return;
    const qint64 sinceLaunch = QDateTime::currentMSecsSinceEpoch() - t0.toLongLong();
    fprintf(stderr, "TRVBOOT %s %lld ms rss %lld KiB\n", what, static_cast<long long>(sinceLaunch),
            static_cast<long long>(residentKiB()));
    fflush(stderr);
}

void loadAppearance()
{
    try {
        QCoro::waitFor(loadThemeMode());
    } catch (const std::exception &e) {
        // A preferences store that fails here must not keep the window from appearing.
        Appearance::instance().setThemeMode(Appearance::ThemeMode::System);
        logWarn(QStringLiteral("boot"), QStringLiteral("тема не прочиталась, беру системную: ") + errorText(e));
    }
    try {
        QCoro::waitFor(loadUiScale());
        QCoro::waitFor(loadLoginBackdrop());
    } catch (const std::exception &e) {
        logWarn(QStringLiteral("boot"), QStringLiteral("оформление не прочиталось: ") + errorText(e));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Wayland lets no window place itself or stay on top; the compact window
    // needs X11, so XWayland is preferred where both are there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvolen"));
    QApplication::setApplicationDisplayName(QStringLiteral("ТАРВОЛЕН"));
    QElapsedTimer boot;
    boot.start();

    if (!SecureStore::hasInstance())
        SecureStore::setInstance(new KeychainSecureStore);
    LogService::instance().openLogFile();
    TelemetryService::instance().installErrorSink();
    installToolkitErrorHook();
    loadAppearance();

    auto *window = new QtWindowControl;
    WindowControl::setInstance(window);
    UrlOpener::setInstance(new DesktopUrlOpener);

    registerScreens();
    loadUiDensity();
    loadNavHandedness();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/App/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *quickWindow = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!quickWindow)
        return 1;

    window->attach(quickWindow);
    FrameMonitor::instance().startFrameMonitor(quickWindow);
    WindowTrayService::instance().initWindowAndTray();
    new WindowLifecycleWatcher(quickWindow, Lifecycle::instance(), &app);
    installLifecycleWatcher();

    ServicesReady &ready = ServicesReady::instance();
    QObject::connect(&ready, &ServicesReady::settledChanged, &app, [&boot, &ready] {
        if (ready.done()) {
            logInfo(QStringLiteral("boot"), QStringLiteral("сервисы готовы: %1мс").arg(boot.elapsed()));
            reportForBench("services");
        }
    });
    ready.startServices(defaultStartupSteps());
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
        // What the boot screen does not draw yet is built from here on.
        QMetaObject::invokeMethod(quickWindow, "firstFrameShown");
        if (qEnvironmentVariableIsSet("TARVOLEN_BENCH_EXIT"))
            QTimer::singleShot(3000, [] {
                reportForBench("settled");
                QCoreApplication::exit(0);
            });
    });
    quickWindow->show();

    const int rc = app.exec();
    LogService::instance().flushLogFile();
    return rc;
}
