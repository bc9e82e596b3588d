#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "chats/chatservice.h"
#include "data/datachange.h"
#include "platform/appenv.h"
#include "ui/motion.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Tarvolen_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ChatsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvolen_ShellPlugin)

using namespace tarvolen;

// Chat rows for the views, written as sync could leave them; each write announces itself.
class ChatViewFixture : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void reset()
    {
        auto db = test::openDb();
        for (const char *t : {"chats", "chat_participants", "messages", "team_members", "notes"})
            db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        ChatService::instance().resetForTest();
        notifyDataChanged();
    }
    Q_INVOKABLE void addMember(int id, const QString &name)
    {
        test::openDb()->insert(QStringLiteral("team_members"),
                               Row{{"id", id}, {"name", name}, {"kind", "contractor"}, {"createdAt", "2026-01-01T10:00:00.000"}});
        notifyDataChanged();
    }
    Q_INVOKABLE double openDirect(int memberId, const QString &name)
    {
        return double(test::await(ChatService::instance().openDirectChat(memberId, name)));
    }
    Q_INVOKABLE void say(double chatId, const QString &key, const QString &content, const QString &reactions)
    {
        static qint64 next = 100;
        test::openDb()->insert(QStringLiteral("messages"),
                               Row{{"id", ++next}, {"chatId", qint64(chatId)}, {"senderKey", key}, {"senderName", "Пётр"},
                                   {"content", content}, {"type", "text"},
                                   {"reactions", reactions.isEmpty() ? QVariant() : QVariant(reactions)},
                                   {"createdAt", "2026-03-14T11:00:00.000"}});
        notifyDataChanged();
    }
    Q_INVOKABLE int messageCount()
    {
        return test::openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM messages WHERE senderKey = 'owner'")).first().value("c").toInt();
    }
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUnderTest(true);
        m_env.emplace();
        test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        Motion::instance().setDisabledForTest(true);
        (void)test::openDb();
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    std::optional<test::TestEnv> m_env;
    ChatViewFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_chatviews, Setup)
#include "tst_chatviews.moc"
