// Two installations and the team base, on the backend stand-in: one creates
// a team from its records and invites; the other joins with the code typed
// in lower case, sees only the team's orders and chats, is removed and then
// gets nothing new, and leaving gives it back its own base with the edits
// made there meanwhile.
#include "../common/cloudgwfixture.h"
#include "../common/testmain.h"
#include "devicedriver.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

class TestTeamDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        rig.setGateway(gw.url(), gw.anonKey());
        for (int i = 0; i < 2; ++i)
            QVERIFY(rig.addWithAccount(QStringLiteral("t%1").arg(i + 1), QStringLiteral("dev%1@example.test").arg(i + 1), QStringLiteral("d%1").arg(i + 1)));
        uid2 = field(d(1).call(QStringLiteral("whoami")), 1);
        QVERIFY(!uid2.isEmpty());
    }
    void cleanupTestCase()
    {
        rig.clear();
        gw.stop();
    }

    void theOwnerMakesATeamOfItsRecords()
    {
        QVERIFY(d(0).call(QStringLiteral("add 2 owner")).startsWith(QLatin1String("ok")));
        QVERIFY(d(0).call(QStringLiteral("order Заказ-бригады")).startsWith(QLatin1String("ok")));
        QVERIFY(d(0).call(QStringLiteral("chat Общий-чат")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        const QString created = d(0).call(QStringLiteral("createteam Бригада"));
        QVERIFY2(created.startsWith(QLatin1String("ok ")), qPrintable(created));
        teamId = field(created, 1);
        QCOMPARE(d(0).call(QStringLiteral("idle")), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(teamRows(), 4);
        QCOMPARE(field(d(0).call(QStringLiteral("teamstate")), 2), QStringLiteral("owner"));
    }

    void aMemberJoinsWithTheCodeInLowerCaseAndSeesOnlyTheTeams()
    {
        QVERIFY(d(1).call(QStringLiteral("add 1 own")).startsWith(QLatin1String("ok")));
        QVERIFY(d(1).call(QStringLiteral("order Свой-заказ")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        const QString invited = d(0).call(QStringLiteral("invite editor"));
        QVERIFY2(invited.startsWith(QLatin1String("ok TRV-")), qPrintable(invited));
        const QString typed = field(invited, 1).toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
        QCOMPARE(d(1).call(QStringLiteral("join ") + typed), QStringLiteral("ok Бригада"));
        QCOMPARE(d(1).call(QStringLiteral("idle")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(1).call(QStringLiteral("titles")), QStringLiteral("ok Заказ-бригады Общий-чат"));
        QCOMPARE(names(1), (QStringList{QStringLiteral("owner-1"), QStringLiteral("owner-2")}));
        QCOMPARE(d(1).call(QStringLiteral("teamstate")), QStringLiteral("ok ") + teamId + QStringLiteral(" editor team_") + teamId);
        QCOMPARE(d(0).call(QStringLiteral("members")), QStringLiteral("ok 2 owner,editor"));
        // The code was spent.
        QCOMPARE(d(1).call(QStringLiteral("join ") + typed).section(QLatin1Char(' '), 0, 1), QStringLiteral("err invite_not_found"));
        // A team row the member writes reaches the owner.
        QVERIFY(d(1).call(QStringLiteral("order От-сотрудника")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(1).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        QCOMPARE(d(0).call(QStringLiteral("titles")), QStringLiteral("ok Заказ-бригады,От-сотрудника Общий-чат"));
    }

    void aRemovedMemberGetsNothingNew()
    {
        QCOMPARE(d(0).call(QStringLiteral("removemember ") + uid2), QStringLiteral("ok"));
        QCOMPARE(d(0).call(QStringLiteral("members")), QStringLiteral("ok 1 owner"));
        QVERIFY(d(0).call(QStringLiteral("order После-исключения")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(0).call(QStringLiteral("sync")), QStringLiteral("ok 1"));
        // Neither realtime nor a pull brings it.
        QTest::qWait(1500);
        d(1).call(QStringLiteral("sync"));
        QCOMPARE(d(1).call(QStringLiteral("titles")), QStringLiteral("ok Заказ-бригады,От-сотрудника Общий-чат"));
        // And what it pushes is refused.
        const int before = teamRows(uid2);
        QVERIFY(d(1).call(QStringLiteral("order От-исключённого")).startsWith(QLatin1String("ok")));
        d(1).call(QStringLiteral("sync"));
        QCOMPARE(teamRows(uid2), before);
    }

    void leavingAfterEditingTheOwnBaseKeepsTheEdit()
    {
        QCOMPARE(d(1).call(QStringLiteral("switch own")), QStringLiteral("ok own"));
        QCOMPARE(names(1), QStringList{QStringLiteral("own-1")});
        QVERIFY(d(1).call(QStringLiteral("add 1 later")).startsWith(QLatin1String("ok")));
        QCOMPARE(d(1).call(QStringLiteral("leave")), QStringLiteral("ok"));
        QCOMPARE(d(1).call(QStringLiteral("teamstate")), QStringLiteral("ok - - own"));
        QCOMPARE(names(1), (QStringList{QStringLiteral("later-1"), QStringLiteral("own-1")}));
        QCOMPARE(d(1).call(QStringLiteral("titles")), QStringLiteral("ok Свой-заказ -"));
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("d2/tarvolen.ws_own.db"))));
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("d2/tarvolen.ws_team_") + teamId + QStringLiteral(".db"))));
    }

    void anOlderBackendStillListsTheMembers()
    {
        gw.sql(QStringLiteral("ALTER TABLE public.team_members DROP COLUMN job_function"));
        QCOMPARE(d(0).call(QStringLiteral("members")), QStringLiteral("ok 1 owner"));
    }

private:
    Device &d(int i) { return rig.device(i); }
    QStringList names(int i) { return field(d(i).call(QStringLiteral("dump")), 3).split(QLatin1Char(','), Qt::SkipEmptyParts); }
    int teamRows(const QString &user = {})
    {
        const auto rows = user.isEmpty()
            ? gw.sql(QStringLiteral("select count(*)::int as n from public.sync_metadata where team_id = $1::uuid and not deleted"), {teamId})
            : gw.sql(QStringLiteral("select count(*)::int as n from public.sync_metadata where team_id = $1::uuid and user_id = $2::uuid"), {teamId, user});
        return rows.value(0).value(QStringLiteral("n")).toInt();
    }

    CloudGwFixture gw;
    DeviceRig rig;
    QString teamId, uid2;
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamDevices)
#include "tst_teamdevices.moc"
