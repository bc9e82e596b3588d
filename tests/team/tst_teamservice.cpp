#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "team/teamservice.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

class TestTeamService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TeamService::instance().resetForTest(); }

    void workspace_data()
    {
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("workspace"); // "-" leaves it unset
        QTest::addColumn<bool>("teamWorkspace");
        QTest::addColumn<bool>("finances");
        QTest::addColumn<bool>("manage");
        QTest::newRow("fresh install") << "" << "" << "-" << false << true << false;
        QTest::newRow("team id, no workspace: team") << "t1" << "owner" << "-" << true << true << true;
        QTest::newRow("team workspace without team id") << "" << "" << "team" << false << false << false;
        QTest::newRow("team workspace without team id, owner") << "" << "owner" << "team" << false << true << true;
        QTest::newRow("editor in team") << "t1" << "editor" << "team" << true << false << false;
        QTest::newRow("viewer in team") << "t1" << "viewer" << "team" << true << false << false;
        QTest::newRow("client in team") << "t1" << "client" << "team" << true << false << false;
        QTest::newRow("viewer in own") << "t1" << "viewer" << "own" << false << true << false;
        QTest::newRow("admin in team") << "t1" << "admin" << "team" << true << true << true;
        QTest::newRow("admin in own") << "t1" << "admin" << "own" << false << true << true;
    }
    void workspace()
    {
        QFETCH(QString, teamId);
        QFETCH(QString, role);
        QFETCH(QString, workspace);
        TestEnv env;
        Prefs &p = Prefs::instance();
        if (!teamId.isEmpty())
            p.setValue("team_id", teamId);
        if (!role.isEmpty())
            p.setValue("team_role", role);
        if (workspace != "-")
            p.setValue("active_workspace", workspace);
        env.secureStore().values().insert(kTeamKeySecret, QStringLiteral("a2V5"));
        TeamService &s = TeamService::instance();
        const int revision = s.teamRevision();
        QSignalSpy changed(&s, &TeamService::changed);
        await(s.loadTeamWorkspace());
        QCOMPARE(s.teamRevision(), revision);
        QCOMPARE(changed.size(), 1);
        QTEST(s.isTeamWorkspace(), "teamWorkspace");
        QTEST(s.canEditFinances(), "finances");
        QTEST(s.canManageTeam(), "manage");
        QFETCH(bool, teamWorkspace);
        QCOMPARE(s.activeTeamId().has_value(), teamWorkspace);
        QCOMPARE(s.state().teamKey, teamId.isEmpty() ? QString() : QStringLiteral("a2V5"));
    }

    void unreadableKeyIsLoggedAndLeftEmpty()
    {
        TestEnv env;
        Prefs::instance().setValue("team_id", "t1");
        Prefs::instance().setValue("team_role", "owner");
        env.secureStore().values().insert(kTeamKeySecret, QStringLiteral("a2V5"));
        env.secureStore().setUnavailable(true);
        TeamService &s = TeamService::instance();
        await(s.loadTeamWorkspace());
        QVERIFY(s.state().teamKey.isEmpty());
        QCOMPARE(s.state().teamId, QStringLiteral("t1"));
        QVERIFY(s.isTeamWorkspace());
        QCOMPARE(countLogLines(QStringLiteral("ключ команды недоступен (Keystore?)")), 1);
        QVERIFY(!LogService::instance().lines().join('\n').contains(QStringLiteral("a2V5")));
    }

    void setStateMovesTheRevision()
    {
        TestEnv env;
        TeamService &s = TeamService::instance();
        QSignalSpy revision(&s, &TeamService::teamRevisionChanged);
        const int before = s.teamRevision();
        TeamService::State st;
        st.teamId = "t2";
        st.teamRole = "viewer";
        st.activeWorkspace = "team";
        s.setState(st);
        QCOMPARE(s.teamRevision(), before + 1);
        QCOMPARE(revision.size(), 1);
        QVERIFY(!s.canEditFinances());
    }

    void memberCountFollowsTheTeam()
    {
        TestEnv env;
        TeamService &s = TeamService::instance();
        QCOMPARE(await(s.cachedTeamMemberCount()), std::optional<int>());
        await(s.cacheTeamMemberCount(4)); // no team: nothing kept
        TeamService::State st;
        st.teamId = "t1";
        s.setState(st);
        QCOMPARE(await(s.cachedTeamMemberCount()), std::optional<int>());
        await(s.cacheTeamMemberCount(4));
        QCOMPARE(await(s.cachedTeamMemberCount()), std::optional<int>(4));
        st.teamId = "t2";
        s.setState(st);
        QCOMPARE(await(s.cachedTeamMemberCount()), std::optional<int>());
        QVERIFY(await(s.fetchRemoteTeamMembers()).isEmpty());
        QCOMPARE(await(s.cachedTeamMemberCount()), std::optional<int>());
        Prefs::instance().setValue("my_job_function", "монтажёр");
        QCOMPARE(await(s.readMyJobFunction()), QStringLiteral("монтажёр"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamService)
#include "tst_teamservice.moc"
