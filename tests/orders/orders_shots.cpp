// Not a test: renders the order and client views over a fixture business to
// PNG, for a person to look at.
//
//   orders-shots [--theme dark|light] [--size 1280x800] [--order N] [--client N]
//                [--show objectName] --out shot.png Module/File
//
// --order N passes the N-th live order (newest first) as the page's `order`;
// --client N the N-th client as `client`; --show scrolls the named item into view.

#include "../common/shotgrab.h"
#include "../common/testenv.h"
#include "businessfixture.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/appenv.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"theme", "dark or light", "theme", "dark"});
    cli.addOption({"size", "window size WxH", "size", "1280x800"});
    cli.addOption({"order", "pass the N-th order as `order`", "n"});
    cli.addOption({"client", "pass the N-th client as `client`", "n"});
    cli.addOption({"orders", "orders in the fixture", "n", "40"});
    cli.addOption({"clients", "clients in the fixture", "n", "15"});
    cli.addOption({"wait", "ms before grabbing", "ms", "1200"});
    cli.addOption({"out", "PNG to write", "file", "shot.png"});
    cli.addOption({"show", "scroll the item with this objectName into view", "name"});
    cli.addPositionalArgument("view", "Module/File");
    cli.process(app);
    if (cli.positionalArguments().isEmpty())
        cli.showHelp(2);

    setUnderTest(true);
    TestEnv env;
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 30));
    Clock::setInstance(std::make_unique<FakeClock>(now));
    const bool dark = cli.value("theme") != QLatin1String("light");
    SystemAppearance::instance().overrideForTest(dark, true);
    Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    Motion::instance().setDisabledForTest(true);

    await(fillBusiness(now, cli.value("orders").toInt(), cli.value("clients").toInt()));

    QVariantMap props;
    if (cli.isSet("order"))
        props.insert(QStringLiteral("order"), await(listOrders()).value(cli.value("order").toInt()));
    if (cli.isSet("client"))
        props.insert(QStringLiteral("client"), await(listClients()).value(cli.value("client").toInt()));

    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const int w = wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1280;
    const int h = wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 800;
    const QStringList parts = cli.positionalArguments().first().split(QLatin1Char('/'));
    const QUrl url(QStringLiteral("qrc:/qt/qml/Tarvolen/%1/%2.qml").arg(parts.value(0), parts.value(1)));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, url);
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject *root = component.createWithInitialProperties(props);
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(url.toString()), qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.setColor(dark ? QColor(0x08, 0x08, 0x0B) : QColor(0xF4, 0xF5, 0xF7));
    window.resize(w, h);
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(w, h));
    window.show();

    int rc = 0;
    QTimer::singleShot(cli.value("wait").toInt(), &app, [&] {
        if (cli.isSet("show"))
            test::showChild(item, cli.value("show"));
        rc = test::saveGrab(window, cli.value("out"));
        app.quit();
    });
    app.exec();
    delete root;
    return rc;
}
