// settings-shots: renders the profile hubs, their sections and the wipe
// dialog with fixture data, for a person to look at.
//
//   settings-shots --theme dark|light --size 1400x900 --view hub|mobile --section look --dialog --out x.png

#include "../common/testpaths.h"
#include "grabview.h"
#include "../data/storefixtures.h"
#include "platform/appenv.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin) // the hub asks the screen registry for other modules' sections

using namespace tarvolen;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "WxH", "size", "1400x900"});
    cli.addOption({"view", "hub or mobile", "view", "hub"});
    cli.addOption({"section", "section key", "key", "req"});
    cli.addOption({"dialog", "open the wipe dialog"});
    cli.addOption({"out", "PNG", "file", "shot.png"});
    cli.process(app);

    test::TestEnv env;
    setUnderTest(true);
    auto &p = Prefs::instance();
    p.setValue(QStringLiteral("fio"), QStringLiteral("Соколова Анна Викторовна"));
    p.setValue(QStringLiteral("company"), QStringLiteral("ИП Соколова А. В."));
    p.setValue(QStringLiteral("inn"), QStringLiteral("772012345678"));
    p.setValue(QStringLiteral("phone"), QStringLiteral("+7 916 555-12-34"));
    p.setValue(QStringLiteral("email"), QStringLiteral("anna@example.ru"));
    p.setValue(QStringLiteral("acc_id"), QStringLiteral("TRV-7Q4K-92MD"));
    {
        auto db = test::openDb();
        test::addRows(*db, 6, 4);
        db->rawUpdate(QStringLiteral("UPDATE notes SET deletedAt = ? WHERE id <= 2"), {test::kCreated});
    }
    logInfo(QStringLiteral("app"), QStringLiteral("старт приложения"));
    logWarn(QStringLiteral("sync"), QStringLiteral("нет связи: облако не ответило"));

    const bool dark = cli.value("theme") != QLatin1String("light");
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(1.0);
    Motion::instance().setDisabledForTest(true);
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const int w = wh.value(0).toInt(), h = wh.value(1).toInt();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("shotView"), cli.value("view"));
    engine.rootContext()->setContextProperty(QStringLiteral("shotSection"), cli.value("section"));
    engine.rootContext()->setContextProperty(QStringLiteral("shotDialog"), cli.isSet("dialog"));
    return grabViewToPng(engine, QUrl::fromLocalFile(tarvolen::test::besideExecutable(SHOTS_DIR "/Shot.qml")), QSize(w, h), dark, 1500,
                         cli.value("out"));
}
