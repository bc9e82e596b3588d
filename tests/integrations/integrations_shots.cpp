// integrations-shots --view panel|panel-empty|connections [--theme dark|light]
//                    [--size 1280x800] --out shot.png
// Renders the lead inbox panel or the connections screen against an
// in-process stand-in bridge with the sample leads, in a private profile.
#include "grabview.h"
#include "integrations/avitobridge.h"
#include "leadbridge/leadbridgeserver.h"
#include "platform/appenv.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/prefs.h"
#include "platform/securestore.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoroTask>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_IntegrationsPlugin)

using namespace tarvolen;

namespace {
QCoro::Task<void> configure(QString url, bool enabled, bool *done)
{
    co_await AvitoBridge::instance().saveBridgeSettings(QStringLiteral("demo-token"), url, enabled);
    *done = true;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"view", "panel, panel-off or connections", "view", "panel"});
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"wait", "ms to wait before grabbing", "ms", "1500"});
    cli.addOption({"leads", "JSON file of leads", "file"});
    cli.addOption({"out", "PNG to write", "file", "shot.png"});
    cli.process(app);

    QTemporaryDir profile;
    setUnderTest(true);
    AppPaths::setAppDataDirOverride(profile.path());
    Prefs::setInstance(new Prefs(profile.filePath(QStringLiteral("prefs.ini"))));
    SecureStore::setInstance(new MemorySecureStore);
    Notifier::setInstance(new FakeNotifier);

    const bool dark = cli.value("theme") != QLatin1String("light");
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Motion::instance().setDisabledForTest(true);

    LeadBridgeServer server(QStringLiteral("demo-token"));
    if (cli.isSet("leads"))
        server.loadLeadsFile(cli.value("leads"));
    server.listen();
    const QString view = cli.value("view");
    bool done = false;
    configure(server.baseUrl(), view != QLatin1String("panel-off"), &done);
    while (!done)
        app.processEvents(QEventLoop::WaitForMoreEvents);

    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const int w = wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1280;
    const int h = wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 800;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QString file = view == QLatin1String("connections") ? QStringLiteral("IntegrationsScreen")
                                                              : QStringLiteral("LeadInboxPanel");
    return grabViewToPng(engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Integrations/%1.qml").arg(file)), QSize(w, h),
                         dark, cli.value("wait").toInt(), cli.value("out"));
}
