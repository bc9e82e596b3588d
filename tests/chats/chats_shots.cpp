// Not a test: renders the chat views over the demo business (project, team
// and direct chats with stickers and reactions) to PNG for a person to look at.
// Usage: chats-shots <out dir>
#include "../common/testenv.h"
#include "chats/chatservice.h"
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
Q_IMPORT_QML_PLUGIN(Tarvolen_ChatsPlugin)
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
    Clock::setInstance(std::make_unique<FakeClock>(now));
    Motion::instance().setDisabledForTest(true);
    test::await(seedDemoBusiness(now));
    auto db = test::openDb();
    const auto firstId = [&](const char *sql) {
        const Rows r = db->rawQuery(QString::fromUtf8(sql));
        return r.isEmpty() ? QStringLiteral("0") : r.first().value("id").toString();
    };
    const QString project = firstId("SELECT chatId AS id FROM messages m JOIN chats c ON c.id = m.chatId WHERE c.type = 'project' "
                                    "AND m.type = 'sticker' ORDER BY chatId LIMIT 1");
    const QString direct = firstId("SELECT chatId AS id FROM messages m JOIN chats c ON c.id = m.chatId WHERE c.type = 'dm' LIMIT 1");

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    struct Shot { QString name; QString qml; QSize size; };
    const QList<Shot> shots{
        {"messages", "MessagesScreen { }", {1280, 800}},
        {"pane", "ChatListPane { }", {420, 800}},
        {"project-room", "ChatRoomPage { chatId: " + project + " }", {420, 800}},
        {"project-room-open", "ChatRoomPage { id: r; chatId: " + project + "; function find(i, n) { if (!i) return null; if (i.objectName === n) return i; "
                              "for (let k = 0; k < i.children.length; ++k) { const f = find(i.children[k], n); if (f) return f } return null } "
                              "Timer { running: true; interval: 300; onTriggered: { const c = r.find(r, 'contextCard'); if (c) c.expanded = true } } }", {420, 800}},
        {"direct-room", "ChatRoomPage { chatId: " + direct + " }", {420, 800}},
        {"stickers", "ChatRoomPage { id: r; chatId: " + project + "; Timer { running: true; interval: 300; onTriggered: r.openStickerSheet() } }", {420, 800}}};
    int failures = 0;
    for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const bool dark = theme == QLatin1String("dark");
        SystemAppearance::instance().overrideForTest(dark, true);
        Appearance::instance().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        Appearance::instance().setUiScale(1.25);
        for (const Shot &s : shots) {
            QQuickWindow window;
            window.resize(s.size);
            QQmlComponent c(&engine);
            c.setData(("import QtQuick\nimport Tarvolen.Ui\nimport Tarvolen.Chats\nRectangle { color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop\n" +
                       s.qml.left(s.qml.indexOf('{')) + "{ anchors.fill: parent; " + s.qml.mid(s.qml.indexOf('{') + 1) + "\n}")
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
            item->setSize(s.size);
            window.show();
            settle(1200);
            const QString file = out + "/" + s.name + "-" + theme + ".png";
            window.grabWindow().save(file);
            delete obj;
        }
    }
    return failures;
}
