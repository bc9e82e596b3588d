// The order card's "Чат проекта" and the team's "Написать" open the chat they
// are about, made on first use, and only while their screen stands.
#include "../common/testmain.h"
#include "../team/teamfixture.h"
#include "chats/chatservice.h"
#include "orders/ui/projectchat.h"
#include "team/ui/memberchat.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

class TestChatOpeners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ChatService::instance().resetForTest(); }

    void projectChatOfTheOrder()
    {
        TeamFixture f;
        f.addOrder(42, QString());
        ProjectChatOpener opener;
        QSignalSpy opened(&opener, &ProjectChatOpener::opened);
        await(opener.openProjectChatTask(42, QStringLiteral("  ")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(qint64(opened.first().first().toDouble()), 42 + kProjectChatBase);
        QCOMPARE(chatById(*f.db, 42 + kProjectChatBase)->value("title").toString(), QStringLiteral("Проект"));
        await(opener.openProjectChatTask(42, QStringLiteral("Свадьба")));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(f.count("chats"), 1);
    }

    void directChatOfTheMember()
    {
        TeamFixture f;
        f.addMember(7, QStringLiteral("Ольга"));
        MemberChatOpener opener;
        QSignalSpy opened(&opener, &MemberChatOpener::opened);
        await(opener.openMemberChatTask(7, QStringLiteral("Ольга")));
        QCOMPARE(qint64(opened.first().first().toDouble()), 7 + kDirectChatBase);
        await(opener.openMemberChatTask(0, QStringLiteral("Никто")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(f.count("chats"), 1);
    }

    void aClosedScreenOpensNothing()
    {
        TeamFixture f;
        auto *opener = new MemberChatOpener;
        int opened = 0;
        connect(opener, &MemberChatOpener::opened, [&] { ++opened; });
        // The database is held, so the opening waits; the screen goes meanwhile.
        await(DatabaseService::instance().beginMaintenance());
        opener->openMemberChat(7, QStringLiteral("Ольга"));
        delete opener;
        DatabaseService::instance().endMaintenance();
        QTest::qWait(50);
        QCOMPARE(opened, 0);
        f.db = openDb();
        QCOMPARE(f.count("chats"), 1); // the chat is made all the same
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestChatOpeners)
#include "tst_chatopeners.moc"
