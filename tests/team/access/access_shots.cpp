// Not a test: "Доступ и роли" without a team, as the owner, as an editor and
// with a fresh code, over scripted team operations, to PNG for a person to look at.
// Usage: access-shots <out dir>
#include "../../common/testenv.h"
#include "platform/appenv.h"
#include "team/teamservice.h"
#include "team/ui/teamaccess.h"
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

using namespace tarvolen;

static void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

static Rows crew()
{
    auto row = [](const char *id, const char *role, const char *name, const char *job) {
        Row r{{"role", role}, {"display_name", QString::fromUtf8(name)}, {"job_function", QString::fromUtf8(job)}};
        if (*id)
            r.insert(QStringLiteral("user_id"), id);
        return r;
    };
    return {row("me", "owner", "Анна Петрова", "Руководитель"), row("u2", "admin", "Борис Ким", ""),
            row("u3", "editor", "Вера Соколова", "Монтажёр"), row("", "viewer", "", ""),
            row("u5", "editor", "Константин Константинопольский-Задунайский", "Оператор-постановщик")};
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    setUnderTest(true);
    test::TestEnv env;
    Motion::instance().setDisabledForTest(true);
    TeamAccessOps &ops = TeamAccessOps::instance();
    ops.cloudOn = [] { return true; };
    ops.ownUserId = [] { return QStringLiteral("me"); };
    ops.fetchMembers = []() -> QCoro::Task<Rows> { co_return crew(); };
    ops.invite = [](QString) -> QCoro::Task<QString> { co_return QStringLiteral("TRV-K7M2P-X9QRT-4HWZN"); };

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    struct Shot { QString name; QString role; QString qml; };
    const QList<Shot> shots{{"access-noteam", "", "TeamAccessScreen {"},
                            {"access-owner", "owner", "TeamAccessScreen {"},
                            {"access-editor", "editor", "TeamAccessScreen {"},
                            {"access-code", "owner", "TeamAccessScreen { id: page; Timer { running: true; interval: 300; onTriggered: page.screen.invite(\"editor\") }"}};
    const QList<QSize> sizes{{1280, 800}, {420, 800}};
    int failures = 0;
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const bool dark = theme == QLatin1String("dark");
        SystemAppearance::instance().overrideForTest(dark, true);
        Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        for (const QSize &size : sizes)
            for (const Shot &s : shots) {
                TeamService::State st;
                if (!s.role.isEmpty()) {
                    st.teamId = QStringLiteral("t1");
                    st.teamName = QStringLiteral("Студия «Лофт»");
                    st.teamRole = s.role;
                    st.teamKey = QStringLiteral("k");
                    st.activeWorkspace = QStringLiteral("team");
                }
                TeamService::instance().setState(st);
                QQuickWindow window;
                window.resize(size);
                QQmlComponent c(&engine);
                c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Team\nRectangle { color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop\n" +
                           s.qml + " anchors.fill: parent }\n}").toUtf8(),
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
                window.grabWindow().save(out + "/" + s.name + "-" + theme + "-" + QString::number(size.width()) + "x" +
                                         QString::number(size.height()) + ".png");
                delete obj;
            }
    }
    return failures;
}
