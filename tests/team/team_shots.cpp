// Not a test: renders the team screens over the demo business (debts,
// payouts, an archived contractor, open slots) to PNG for a person to look at.
// Usage: team-shots <out dir>
#include "../common/testenv.h"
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
Q_IMPORT_QML_PLUGIN(Tarvolen_TeamPlugin)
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
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    auto *clock = new FakeClock(now);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Motion::instance().setDisabledForTest(true);
    test::await(seedDemoBusiness(now));
    auto db = test::openDb();
    const Rows busiest = db->rawQuery(QStringLiteral("SELECT taskId, COUNT(*) AS n FROM task_assignees GROUP BY taskId ORDER BY n DESC LIMIT 1"));
    const QString orderId = busiest.isEmpty() ? QStringLiteral("0") : busiest.first().value("taskId").toString();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    struct Shot { QString name; QString qml; };
    const QList<Shot> shots{
        {"team", "TeamScreen { Component.onCompleted: state.toggleArchive() }"},
        {"contractors", "ContractorsScreen { Component.onCompleted: state.toggleArchive() }"},
        {"person-card", "Item { Component.onCompleted: Qt.callLater(() => card.openFor({ member: { id: 1, name: \"Вера Соколова\", role: \"колорист\", "
                        "kind: \"contractor\", rateKind: \"percent\", rateAmount: \"10\", rateBase: \"fee\" }, settlement: { seconds: 45000, sessions: 3 }, "
                        "positions: [{ title: \"Свадьба\", role: \"колорист\", amount: \"9500\", fee: \"40000\" }, { title: \"Клип\", role: \"\", amount: \"\" }] }))\n"
                        "PersonCardPage { id: card } }"},
        {"order-team", "Flickable { contentHeight: block.height; OrderTeamSection { id: block; width: parent.width; orderId: " + orderId + " } }"}};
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
                c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Team\nRectangle { color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop\n" +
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
                settle(900);
                const QString file = out + "/" + s.name + "-" + theme + "-" + QString::number(size.width()) + "x" +
                                     QString::number(size.height()) + ".png";
                window.grabWindow().save(file);
                delete obj;
            }
    }
    return failures;
}
