// The app mounts the chat views and hands the unread count to the shell's
// badges, which recount when a chat is read.
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "app/screens.h"
#include "chats/chatservice.h"
#include "data/datachange.h"
#include "platform/isotime.h"
#include "shell/screenregistry.h"
#include "shell/shelldata.h"

#include <QGuiApplication>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

class TestChatWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewsAreMounted()
    {
        TestEnv env;
        registerScreens();
        ScreenRegistry &r = ScreenRegistry::instance();
        QCOMPARE(r.urlFor("messages").fileName(), QStringLiteral("MessagesScreen.qml"));
        QCOMPARE(r.urlFor("narrow:messages").fileName(), QStringLiteral("ChatListPane.qml"));
        QCOMPARE(r.urlFor("chatRoom").fileName(), QStringLiteral("ChatRoomPage.qml"));
    }

    void readingAChatRecountsTheBadgesAtOnce()
    {
        TestEnv env;
        auto *clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        ChatService::instance().resetForTest();
        registerScreens();
        await(ChatService::instance().openTeamChat());
        QCOMPARE(await(ShellData::instance().totalUnreadMessages()), 1);

        MessagesButtonState button;
        QTRY_COMPARE(button.unreadCount(), 1);
        QCOMPARE(button.badgeText(), QStringLiteral("1"));
        QSignalSpy changes(&DataVersion::instance(), &DataVersion::changed);
        // Read without any data change: the badge follows the marker.
        await(ChatService::instance().markChatRead(kTeamChatId));
        QTRY_COMPARE(button.unreadCount(), 0);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(button.badgeText(), QString());
        // 250 unread from a peer: the header shows "99+".
        auto db = openDb();
        db->transaction([&](Database &txn) {
            for (int i = 0; i < 250; ++i)
                txn.insert(QStringLiteral("messages"), Row{{"id", 100 + i}, {"chatId", kTeamChatId}, {"senderKey", "m-7"}, {"senderName", "Пётр"},
                                                           {"content", "x"}, {"createdAt", toIsoLocal(clock->now().addSecs(60 + i))}});
        });
        notifyDataChanged();
        QTRY_COMPARE(button.unreadCount(), 250);
        QCOMPARE(button.badgeText(), QStringLiteral("99+"));

        ShellData::reset();
        ChatService::instance().resetForTest();
        Clock::setInstance(nullptr);
    }
};

TARVOLEN_TEST_MAIN(TestChatWiring)
#include "tst_chatwiring.moc"
