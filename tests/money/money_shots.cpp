// Not a test: renders the money screens over the fixture business to PNG for a
// person to look at. Usage: money-shots <out dir>
#include "../common/testenv.h"
#include "moneyscreenfixture.h"
#include "platform/appenv.h"
#include "ui/appearance.h"
#include "ui/motion.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_MoneyPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ClientsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;

static void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    setUnderTest(true);
    test::TestEnv env;
    auto *clock = new FakeClock(test::fixtureNow());
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Motion::instance().setDisabledForTest(true);
    test::seedMoneyBusiness(*test::openDb());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    struct Shot { QString name; QString qml; };
    const QList<Shot> shots{
        {"overview", "MoneyScreen { initialTab: 0 }"},
        {"expenses", "MoneyScreen { initialTab: 1 }"},
        {"tax", "MoneyScreen { initialTab: 2 }"},
        {"check", "MoneyScreen { initialTab: 3 }"},
        {"narrow-page", "MoneyTabPage {}"},
        {"narrow-status", "MoneyTabPage { Component.onCompleted: state.view = 1 }"},
        {"scheme", "FinancialSchemeScreen {}"},
        {"check-panel", "CheckPanel {}"},
        {"order-money", "OrderMoneySection { orderId: 101 }"}};
    const QList<QSize> sizes{{1280, 800}, {800, 700}};
    int failures = 0;
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const bool dark = theme == QLatin1String("dark");
        SystemAppearance::instance().overrideForTest(dark, true);
        Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        for (const QSize &size : sizes)
            for (const Shot &s : shots) {
                QQuickWindow window;
                window.resize(size);
                QQmlComponent c(&engine);
                c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Money\nRectangle { color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop\n"
                           "property alias inner: content\n" + s.qml.left(s.qml.indexOf('{')) + "{ id: content; anchors.fill: parent; anchors.margins: 20; " +
                           s.qml.mid(s.qml.indexOf('{') + 1) + "\n}").toUtf8(),
                          QUrl(QStringLiteral("qrc:/shot.qml")));
                QObject *obj = c.create();
                if (!obj) {
                    qWarning().noquote() << s.name << c.errorString();
                    ++failures;
                    continue;
                }
                auto *item = qobject_cast<QQuickItem *>(obj);
                item->setParentItem(window.contentItem());
                item->setSize(size);
                window.show();
                settle(700);
                const QString file = out + "/" + s.name + "-" + theme + "-" + QString::number(size.width()) + "x" +
                    QString::number(size.height()) + ".png";
                window.grabWindow().save(file);
                delete obj;
            }
    }
    return failures;
}
