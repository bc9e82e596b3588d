// Not a test: the developer chat, the feedback form, "О приложении" and the
// templates with fixture data, as PNGs (run under xvfb-run -a).
//   support_shots --view chat|feedback|about|templates --theme dark --size 1280x800 --scale 1.25 --out /tmp/x.png
#include "../common/testenv.h"
#include "../common/testpaths.h"
#include "grabview.h"
#include "supportviewsfixture.h"

#include "platform/appenv.h"
#include "platform/clock.h"
#include "sync/cloud/cloudbackend.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_SupportPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_DocumentsPlugin)

using namespace tarvolen;

class ShotFixture : public test::SupportViewsFixture
{
    Q_OBJECT
    Q_PROPERTY(QString view MEMBER view CONSTANT)
    Q_PROPERTY(int messages MEMBER messages CONSTANT)
    Q_PROPERTY(int orders MEMBER orders CONSTANT)
public:
    QString view;
    int messages = 5;
    int orders = 8;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"view", "chat, feedback, about or templates", "view", "chat"});
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"scale", "UI scale", "scale", "1.0"});
    cli.addOption({"messages", "messages in the thread", "n", "5"});
    cli.addOption({"orders", "orders in the picker", "n", "8"});
    cli.addOption({"out", "PNG to write", "file", "support.png"});
    cli.process(app);
    const bool dark = cli.value("theme") != QLatin1String("light");
    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    setUnderTest(true);
    test::TestEnv env;
    Clock::setInstance(std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 30))));
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Appearance::instance().setUiScale(cli.value("scale").toDouble());
    Motion::instance().setDisabledForTest(true);
    // On, but nothing answers: the chat shows its composer.
    CloudBackend::instance().setSettingsForTest({QStringLiteral("http://127.0.0.1:1"), QStringLiteral("anon")});
    test::await(CloudBackend::instance().initBackend());
    ShotFixture fixture;
    fixture.view = cli.value("view");
    fixture.messages = cli.value("messages").toInt();
    fixture.orders = cli.value("orders").toInt();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("fixture"), &fixture);
    const QUrl url = QUrl::fromLocalFile(test::besideExecutable(TARVOLEN_SHOTS_DIR) + QStringLiteral("/SupportShot.qml"));
    return grabViewToPng(engine, url, QSize(wh.value(0).toInt(), wh.value(1).toInt()), dark, 1500, cli.value("out"));
}

#include "support_shots.moc"
