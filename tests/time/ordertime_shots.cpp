// Not a test: renders the order card with its work-time section over a
// fixture business to PNG, for a person to look at.
//
//   ordertime-shots [--theme dark|light] [--size 1280x800] [--scale 1.25] [--order N]
//              [--running] [--open hours|stages|hoursError] [--show objectName] --out shot.png
//
// The N-th live order (newest first) gets a few sessions on two stages;
// --running leaves a timer going on it for 25 minutes; --open shows the
// hours dialog (with the empty-entry error, or its day picker) or the stage sheet.

#include "../common/shotgrab.h"
#include "../common/testenv.h"
#include "../orders/businessfixture.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "shell/screenregistry.h"
#include "time/worksessions.h"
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
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_TimePlugin)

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
    cli.addOption({"scale", "UI scale", "scale", "1"});
    cli.addOption({"running", "a timer runs on the order"});
    cli.addOption({"open", "hours, hoursError, day or stages", "what"});
    cli.addOption({"orders", "orders in the fixture", "n", "40"});
    cli.addOption({"clients", "clients in the fixture", "n", "15"});
    cli.addOption({"wait", "ms before grabbing", "ms", "1200"});
    cli.addOption({"out", "PNG to write", "file", "shot.png"});
    cli.addOption({"show", "scroll the item with this objectName into view", "name"});
    cli.process(app);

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
    const Row order = await(listOrders()).value(cli.value("order").toInt());
    props.insert(QStringLiteral("order"), order);
    const qint64 orderId = order.value(QStringLiteral("id")).toLongLong();
    WorkSessionExtras x;
    x.endedAt = now.addDays(-1);
    await(recordWorkSession(orderId, 2 * 3600 + 40 * 60, QStringLiteral("Эскизы и согласование"), x));
    x.endedAt = now.addDays(-2);
    await(recordWorkSession(orderId, 75 * 60, QStringLiteral("Вёрстка"), x));
    x.note = kManualHoursNote;
    await(recordWorkSession(orderId, 50 * 60, QString(), x));
    if (cli.isSet("running")) {
        Clock::setInstance(std::make_unique<FakeClock>(now.addSecs(-25 * 60 - 7)));
        await(startWorkTimer(orderId, QStringLiteral("Анна"), 0, QStringLiteral("Эскизы и согласование")));
        Clock::setInstance(std::make_unique<FakeClock>(now));
    }
    ScreenRegistry::instance().registerScreen(QStringLiteral("orderTimeBlock"),
                                              QUrl(QStringLiteral("qrc:/qt/qml/Tarvolen/Time/OrderTimeSection.qml")));

    const QStringList wh = cli.value("size").split(QLatin1Char('x'));
    const int w = wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1280;
    const int h = wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 800;
    const QUrl url(QStringLiteral("qrc:/qt/qml/Tarvolen/Orders/OrderCard.qml"));
    const double scale = std::max(0.5, cli.value("scale").toDouble());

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
    item->setTransformOrigin(QQuickItem::TopLeft);
    item->setScale(scale);
    item->setSize(QSizeF(w / scale, h / scale));
    window.show();

    int rc = 0;
    QTimer::singleShot(cli.value("wait").toInt(), &app, [&] {
        if (cli.isSet("show"))
            test::showChild(item, cli.value("show"));
        if (cli.isSet("open")) {
            auto *section = item->findChild<QObject *>(QStringLiteral("orderTimeSection"));
            const QString what = cli.value("open");
            QObject *popup = section ? section->findChild<QObject *>(what == QLatin1String("stages") ? QStringLiteral("stageSheet")
                                                                                                   : QStringLiteral("hoursDialog"))
                                     : nullptr;
            if (!popup) {
                std::fprintf(stderr, "no %s\n", qPrintable(what));
            } else if (what == QLatin1String("stages")) {
                QVariantList options;
                QMetaObject::invokeMethod(section->property("state").value<QObject *>(), "stageOptions",
                                          Q_RETURN_ARG(QVariantList, options));
                QMetaObject::invokeMethod(popup, "openFor", Q_ARG(QVariant, QVariant(options)));
            } else {
                QMetaObject::invokeMethod(popup, "openFresh");
                if (what == QLatin1String("hoursError"))
                    QMetaObject::invokeMethod(popup, "submit");
                else if (what == QLatin1String("day"))
                    QMetaObject::invokeMethod(popup, "pickDay");
            }
            QTest::qWait(400);
        }
        rc = test::saveGrab(window, cli.value("out"));
        app.quit();
    });
    app.exec();
    delete root;
    return rc;
}
