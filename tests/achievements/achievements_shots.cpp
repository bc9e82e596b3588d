// Not a test: renders the achievement views over the demo business (the
// screen, an unlock toast, the status sheet, both results cards and the money
// tile) to PNG for a person to look at.
// Usage: achievements-shots <out dir>
#include "../common/testenv.h"
#include "achievements/statusbadge.h"
#include "demobusiness.h"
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
Q_IMPORT_QML_PLUGIN(Tarvolen_AchievementsPlugin)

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
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    auto *clock = new FakeClock(now);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Motion::instance().setDisabledForTest(true);
    test::await(seedDemoBusiness(now));
    saveStatusBadge(QStringLiteral("first_project"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    struct Shot { QString name; QString qml; };
    const QString toast = QStringLiteral(
        "AchievementToast { achievement: ({ id: \"first_client\", title: \"Первый клиент\", description: \"Первый клиент в базе\", icon: \"user-plus\" }) }");
    const QList<Shot> shots{
        {"screen", "AchievementsScreen {}"},
        {"toast", toast},
        {"status-sheet", "Item { Component.onCompleted: sheet.openFor({ id: \"first_project\", icon: \"flag\", realTitle: \"Первый камень\", "
                         "realDescription: \"Создать первый проект\", isStatus: true })\n StatusBadgeSheet { id: sheet } }"},
        {"results-month", "Item { ResultsShareSheet { id: sheet } }"},
        {"results-all", "Item { ResultsShareSheet { id: sheet; onOpened: sheetState.variant = \"allTime\" } }"},
        {"money-tile", "Column { ShareResultsTile { width: Math.min(parent.width, 560) } }"}};
    const QList<QSize> sizes{{1280, 800}, {420, 800}};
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
                c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Achievements\nRectangle { color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop\n" +
                           s.qml.left(s.qml.indexOf('{')) + "{ anchors.fill: parent; anchors.margins: 20; " + s.qml.mid(s.qml.indexOf('{') + 1) + "\n}")
                              .toUtf8(),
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
                settle(1200);
                const QString file = out + "/" + s.name + "-" + theme + "-" + QString::number(size.width()) + "x" +
                                     QString::number(size.height()) + ".png";
                window.grabWindow().save(file);
                delete obj;
            }
    }
    return failures;
}
