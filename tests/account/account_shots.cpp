// account-shots: the lock screen in its states and "Безопасность входа",
// rendered with fixture data for a person to look at.
//
//   account-shots --theme dark|light --size 1280x800 --scale 1.25 --view lock|security
//                 --state quiet|panel|wrong|throttled|warning|page --out x.png

#include "../common/testenv.h"
#include "../common/testpaths.h"
#include "account/apppassword.h"
#include "account/autolocksettings.h"
#include "grabview.h"
#include "platform/appenv.h"
#include "platform/net/jsonwriter.h"
#include "time/screensaversettings.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_AccountPlugin)

using namespace tarvolen;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale", "scale", "1.0"});
    cli.addOption({"view", "lock or security", "view", "lock"});
    cli.addOption({"state", "quiet, panel, wrong, throttled (lock); warning, page (security)", "state", "quiet"});
    cli.addOption({"out", "PNG", "file", "shot.png"});
    cli.process(app);

    test::TestEnv env;
    setUnderTest(true);
    Clock::setInstance(std::make_unique<FakeClock>());
    env.secureStore().values().insert(kLockRecordKey, hashAppPassword(QStringLiteral("верный пароль")));
    const QString state = cli.value("state");
    if (state == QLatin1String("throttled"))
        env.secureStore().values().insert(
            kLockThrottleKey,
            JsonObjectWriter().add(QStringLiteral("f"), 6).add(QStringLiteral("u"), Clock::instance().now().toMSecsSinceEpoch() + 42'000).toJson());
    if (state == QLatin1String("warning")) {
        AutoLockSettings::instance().autoLockMinutes = 3;
        ScreensaverSettings::instance().screensaverMinutes = 5;
    }

    const bool dark = cli.value("theme") != QLatin1String("light");
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(cli.value("scale").toDouble());
    Motion::instance().setDisabledForTest(true);
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("shotView"), cli.value("view"));
    engine.rootContext()->setContextProperty(QStringLiteral("shotState"), state);
    return grabViewToPng(engine, QUrl::fromLocalFile(tarvolen::test::besideExecutable(SHOTS_DIR "/Shot.qml")),
                         QSize(wh.value(0).toInt(), wh.value(1).toInt()), dark, 1500, cli.value("out"));
}
