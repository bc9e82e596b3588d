// Not a test: "Новости" with a release on offer and a feed, as a PNG.
//   xvfb-run -a build/tests/updates/updates_shots --theme dark --size 1280x800 --scale 1.25 --out /tmp/news.png [--no-offer] [--progress 0.4] [--sync error]
#include "../common/testenv.h"
#include "../common/testpaths.h"
#include "grabview.h"
#include "newsfixture.h"

#include "platform/appenv.h"
#include "platform/clock.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_UpdatesPlugin)

using namespace tarvolen;

class ShotFixture : public test::NewsFixture
{
    Q_OBJECT
    Q_PROPERTY(bool shotOffer MEMBER offer CONSTANT)
    Q_PROPERTY(double shotProgress MEMBER progress CONSTANT)
public:
    bool offer = true;
    double progress = -1;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale", "scale", "1.0"});
    cli.addOption({"no-offer", "no newer release"});
    cli.addOption({"progress", "a download under way at this fraction", "fraction", "-1"});
    cli.addOption({"sync", "the sync engine's phase: off, idle, syncing or error", "phase", "off"});
    cli.addOption({"out", "PNG to write", "file", "news.png"});
    cli.process(app);
    const bool dark = cli.value("theme") != QLatin1String("light");
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    setUnderTest(true);
    test::TestEnv env;
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 5, 4), QTime(10, 30))));
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(cli.value("scale").toDouble());
    Motion::instance().setDisabledForTest(true);
    test::wireAvailableUpdateForTest();
    ShotFixture fixture;
    fixture.offer = !cli.isSet("no-offer");
    fixture.progress = cli.value("progress").toDouble();
    fixture.setSyncPhase(std::max(0, int(QStringList{"off", "idle", "syncing", "error"}.indexOf(cli.value("sync")))));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("fixture"), &fixture);
    const QUrl url = QUrl::fromLocalFile(test::besideExecutable(TARVOLEN_SHOTS_DIR) + QStringLiteral("/NewsShot.qml"));
    return grabViewToPng(engine, url, QSize(wh.value(0).toInt(), wh.value(1).toInt()), dark, 900, cli.value("out"));
}

#include "updates_shots.moc"
