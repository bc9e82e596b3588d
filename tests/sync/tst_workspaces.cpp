#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/schema.h"
#include "sync/syncengine.h"
#include "sync/syncwire.h"
#include "sync/workspaces.h"
#include "team/teamservice.h"

#include <QFile>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kTeam = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString kTeamKey = QStringLiteral("dGVhbS1rZXktdGVhbS1rZXktdGVhbS1rZXktdGVhbSE=");

qint64 addClient(Database &db, const QString &name)
{
    return db.insert(QStringLiteral("clients"), {{QStringLiteral("name"), name}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
}

QStringList clientNames(Database &db)
{
    QStringList out;
    for (const Row &r : db.query(QStringLiteral("clients"), {}, {}, {}, QStringLiteral("id")))
        out << r.value(QStringLiteral("name")).toString();
    return out;
}

void joinTeamAsOwn(const QString &teamId = kTeam, const QString &key = kTeamKey)
{
    TeamService::State s;
    s.teamId = teamId;
    s.teamName = QStringLiteral("Бригада");
    s.teamRole = QStringLiteral("owner");
    s.teamKey = key;
    s.activeWorkspace = QStringLiteral("own");
    TeamService::instance().setState(s);
    Prefs::instance().setValue(QStringLiteral("active_workspace"), QStringLiteral("own"));
}

} // namespace

class TestWorkspaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        TeamService::instance().resetForTest();
        SyncEngine::instance().resetForTest();
        db = openDb();
    }
    void cleanup()
    {
        db.reset();
        SyncEngine::instance().resetForTest();
        TeamService::instance().resetForTest();
        env.reset();
    }

    void theFirstSwitchToATeamStartsItFromNothing()
    {
        addClient(*db, QStringLiteral("свой"));
        joinTeamAsOwn();
        storePullCursor(QStringLiteral("team_") + kTeam, QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("u"), kTeamKey);
        await(switchToTeamWorkspace());
        QCOMPARE(clientNames(*db), QStringList());
        QCOMPARE(syncdb::countPending(*db), 0);
        QCOMPARE(readPullCursor(QStringLiteral("team_") + kTeam, QStringLiteral("u"), kTeamKey), kEpochCursor);
        QCOMPARE(workspaceScope(), QStringLiteral("team_") + kTeam);
        QCOMPARE(Prefs::instance().string(QStringLiteral("active_workspace")), QStringLiteral("team"));
        QVERIFY(QFile::exists(env->filePath(QStringLiteral("tarvolen.ws_own.db"))));
        QVERIFY(!SyncEngine::instance().held());
    }

    void theOwnDataComesBackWithItsUnpushedChanges()
    {
        const qint64 own = addClient(*db, QStringLiteral("свой"));
        joinTeamAsOwn();
        await(switchToTeamWorkspace());
        addClient(*db, QStringLiteral("командный"));
        await(switchToOwnWorkspace());
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("свой")});
        QCOMPARE(syncdb::syncStateOf(*db, QStringLiteral("clients"), own)->value(QStringLiteral("dirty")).toInt(), 1);
        QCOMPARE(workspaceScope(), QStringLiteral("own"));
        await(switchToTeamWorkspace());
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("командный")});
    }

    void switchingToTheWorkspaceInUseChangesNothing()
    {
        joinTeamAsOwn();
        await(switchToTeamWorkspace());
        addClient(*db, QStringLiteral("командный"));
        const int revision = TeamService::instance().teamRevision();
        await(switchToTeamWorkspace());
        QCOMPARE(TeamService::instance().teamRevision(), revision);
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("командный")});
    }

    void aSwitchWithoutTeamOrKeyIsRefused_data()
    {
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::newRow("no team") << QString() << kTeamKey << QStringLiteral("no_team");
        QTest::newRow("no key") << kTeam << QString() << QStringLiteral("no_team_key");
        QTest::newRow("an id unfit for a file name") << QStringLiteral("../../x") << kTeamKey << QStringLiteral("no_team");
    }
    void aSwitchWithoutTeamOrKeyIsRefused()
    {
        QFETCH(QString, teamId);
        QFETCH(QString, key);
        QFETCH(QString, code);
        joinTeamAsOwn(teamId, key);
        try {
            await(switchToTeamWorkspace());
            QFAIL("switched");
        } catch (const AppError &e) {
            QCOMPARE(e.code(), code);
        }
        QCOMPARE(TeamService::instance().state().activeWorkspace, QStringLiteral("own"));
    }

    void aSnapshotThatDoesNotOpenKeepsThePreviousWorkspace()
    {
        addClient(*db, QStringLiteral("свой"));
        joinTeamAsOwn();
        QFile bad(env->filePath(QStringLiteral("tarvolen.ws_team_") + kTeam + QStringLiteral(".db")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(8192, 'z'));
        bad.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, await(switchToTeamWorkspace()));
        QCOMPARE(TeamService::instance().state().activeWorkspace, QStringLiteral("own"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("active_workspace")), QStringLiteral("own"));
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("свой")});
        QVERIFY(!SyncEngine::instance().held());
    }

    void markAllDirtyCountsWhatItMarks()
    {
        QCOMPARE(await(markAllDirty()), 0);
        addClient(*db, QStringLiteral("a"));
        addClient(*db, QStringLiteral("b"));
        db->rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 0"));
        QCOMPARE(await(markAllDirty()), 2);
        QCOMPARE(syncdb::countPending(*db), 2);
    }

    void raisedSequencesNeverGoDownOrDouble()
    {
        ScriptedRandom &r = test::useRandom<ScriptedRandom>(QList<quint64>{5});
        addClient(*db, QStringLiteral("a"));
        db->rawUpdate(QStringLiteral("UPDATE sqlite_sequence SET seq = 2000000000 WHERE name = 'clients'"));
        await(raiseIdSequences());
        await(raiseIdSequences());
        const Rows seqs = db->rawQuery(QStringLiteral("SELECT name, seq, count(*) AS n FROM sqlite_sequence GROUP BY name"));
        for (const Row &s : seqs)
            QCOMPARE(s.value(QStringLiteral("n")).toInt(), 1);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'clients'")), QStringLiteral("seq")).toLongLong(), 2000000000LL);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'expenses'")), QStringLiteral("seq")).toLongLong(), 1000000005LL);
        Random::setInstance(nullptr);
    }

    void teamIdsEnterNamesOnlyInTheirForm_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("safe");
        QTest::newRow("uuid") << kTeam << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("path") << QStringLiteral("../own") << false;
        QTest::newRow("filter syntax") << QStringLiteral("x&user_id=eq.y") << false;
        QTest::newRow("65 characters") << QString(65, QLatin1Char('a')) << false;
        QTest::newRow("64 characters") << QString(64, QLatin1Char('a')) << true;
    }
    void teamIdsEnterNamesOnlyInTheirForm()
    {
        QFETCH(QString, id);
        QFETCH(bool, safe);
        QCOMPARE(isSafeTeamId(id), safe);
    }

    void theTeamWorkspaceIsStoredAndCleared()
    {
        await(setTeamWorkspace(kTeam, QStringLiteral("Бригада"), QStringLiteral("editor"), kTeamKey));
        QCOMPARE(Prefs::instance().string(QStringLiteral("team_id")), kTeam);
        QCOMPARE(env->secureStore().values().value(kTeamKeySecret), kTeamKey);
        QVERIFY(TeamService::instance().isTeamWorkspace());
        QVERIFY_THROWS_EXCEPTION(AppError, await(setTeamWorkspace(QStringLiteral("a/b"), {}, {}, kTeamKey)));
        await(clearTeamWorkspace());
        QVERIFY(!TeamService::instance().isTeamWorkspace());
        QVERIFY(!env->secureStore().values().contains(kTeamKeySecret));
        QCOMPARE(Prefs::instance().string(QStringLiteral("active_workspace")), QStringLiteral("own"));
    }

private:
    std::optional<TestEnv> env;
    std::shared_ptr<Database> db;
};

TARVOLEN_TEST_GUILESS_MAIN(TestWorkspaces)
#include "tst_workspaces.moc"
