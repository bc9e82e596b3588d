// tarvolen-screenshot: render a QML view to PNG.
//
//   tarvolen-screenshot [--theme dark|light] [--size 1280x800] [--scale 1.0]
//                       [--wait 900] [--no-motion] --out shot.png <file.qml | Module/Component>
//
// A file path is loaded as is; "Ui/Gallery" means qrc:/qt/qml/Tarvolen/Ui/Gallery.qml.
// Run it under `xvfb-run -a` (Mesa) so shaders draw; QT_QPA_PLATFORM=offscreen works
// for everything but the shader backdrops.

#include "grabview.h"
#include "platform/appenv.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)

using namespace tarvolen;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale (0.8..1.4)", "scale", "1.0"});
    cli.addOption({"wait", "ms to wait before grabbing", "ms", "900"});
    cli.addOption({"no-motion", "switch animations off (final frames at once)"});
    cli.addOption({"out", "PNG to write", "file", "shot.png"});
    cli.addPositionalArgument("view", "QML file or Module/Component");
    cli.process(app);
    if (cli.positionalArguments().isEmpty())
        cli.showHelp(2);

    // A private profile: the harness never reads or writes the user's.
    QTemporaryDir profile;
    setUnderTest(true);
    Prefs::setInstance(new Prefs(profile.filePath(QStringLiteral("prefs.ini"))));
    Clock::setInstance(new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));

    const bool dark = cli.value("theme") != QLatin1String("light");
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(cli.value("scale").toDouble());
    if (cli.isSet("no-motion"))
        Motion::instance().setDisabledForTest(true);

    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const int w = wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1280;
    const int h = wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 800;

    const QString view = cli.positionalArguments().first();
    QUrl url;
    if (QFileInfo::exists(view)) {
        url = QUrl::fromLocalFile(QFileInfo(view).absoluteFilePath());
    } else {
        const QStringList parts = view.split(QLatin1Char('/'));
        url = QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/%1/%2.qml").arg(parts.value(0), parts.value(1)));
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    return grabViewToPng(engine, url, QSize(w, h), dark, cli.value("wait").toInt(), cli.value("out"));
}
