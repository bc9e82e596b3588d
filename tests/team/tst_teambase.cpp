// The team base against the backend stand-in: the backend's rules, each
// proved with the users' own requests, and this device's create, invite,
// join, leave, remove and job function, with what they leave on the device.
#include "../common/cloudgwfixture.h"
#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/schema.h"
#include "platform/apperror.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/invitekey.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "sync/syncwire.h"
#include "sync/workspaces.h"
#include "team/base/teambase.h"
#include "team/invitecode.h"
#include "team/teamservice.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

class ManualTimer final : public SyncTimer
{
public:
    void start(int) override { active = true; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool active = false;
};

// A signed-in user of its own, beside this device's session.
struct User
{
    MemorySecureStore store;
    std::unique_ptr<CloudClient> client;
    QString id;
};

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

// The text the screen would show for what the call threw; "" when it threw nothing.
template <typename T>
QString failureOf(TeamAction action, QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return teamFailureText(action, e);
    }
    return {};
}

QString codeOf(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->code();
    if (const auto *cloud = dynamic_cast<const CloudError *>(&e))
        return QString::number(cloud->status()) + QLatin1Char(' ') + cloud->code();
    return QString::fromUtf8(e.what());
}

} // namespace

class TestTeamBase : public QObject
{
    Q_OBJECT

    std::optional<TestEnv> env;
    CloudGwFixture gw;
    ManualTimer debounce, retry;
    std::shared_ptr<Database> db;
    QString me;

    std::unique_ptr<User> newUser()
    {
        auto u = std::make_unique<User>();
        u->client = std::make_unique<CloudClient>(gw.url(), gw.anonKey(), &u->store);
        await(u->client->signUpAnonymously());
        u->id = u->client->currentUser()->id;
        return u;
    }
    QString createTeamAs(User &u, const QString &name = QStringLiteral("Бригада"))
    {
        const CloudRows rows = await(u.client->execute(u.client->from(QStringLiteral("teams"))
                                                           .insert(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("owner_id"), u.id}})
                                                           .returning(QStringLiteral("id"))
                                                           .single()));
        const QString team = rows.value(0).value(QStringLiteral("id")).toString();
        await(u.client->execute(u.client->from(QStringLiteral("team_members"))
                                    .insert(QJsonObject{{QStringLiteral("team_id"), team}, {QStringLiteral("user_id"), u.id},
                                                        {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("display_name"), QStringLiteral("Анна")}})));
        return team;
    }
    void addMember(const QString &team, const QString &user, const QString &role)
    {
        gw.sql(QStringLiteral("insert into public.team_members (team_id, user_id, role, display_name) values ($1::uuid, $2::uuid, $3, 'член')"),
               {team, user, role});
    }
    // An invitation made by `u`; answers the code.
    QString inviteAs(User &u, const QString &team, const QString &role, const QString &teamKey)
    {
        const QString code = generateInviteCode();
        await(u.client->execute(u.client->from(QStringLiteral("team_invites"))
                                    .insert(QJsonObject{{QStringLiteral("team_id"), team}, {QStringLiteral("created_by"), u.id},
                                                        {QStringLiteral("role"), role}, {QStringLiteral("code_hash"), hashInviteCode(code)},
                                                        {QStringLiteral("enc_team_key"), wrapTeamKey(teamKey, deriveInviteKey(code))}})));
        return code;
    }
    QVariantList redeemAs(User &u, const QString &code)
    {
        const QVariant v = await(u.client->rpc(QStringLiteral("redeem_invite"),
                                               QJsonObject{{QStringLiteral("p_code_hash"), hashInviteCode(code)}, {QStringLiteral("p_display_name"), QStringLiteral("x")}}));
        return v.toList();
    }
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return gw.sql(QStringLiteral("select (") + sql + QStringLiteral(")::int as n"), params).value(0).value(QStringLiteral("n")).toInt();
    }
    bool inviteSpent(const QString &code)
    {
        return scalar(QStringLiteral("select count(*) from public.team_invites where code_hash = $1 and used_at is not null"), {hashInviteCode(code)}) == 1;
    }
    // The cycles the operations start run to their end before the next step looks.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!SyncEngine::instance().cycleRunning() && !SyncEngine::instance().held(), 30000);
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(!SyncEngine::instance().cycleRunning(), 30000);
    }
    QString snapshotPath(const QString &scope) const { return env->filePath(workspaceSnapshotFileName(scope)); }

private Q_SLOTS:
    void init()
    {
        env.emplace();
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        TeamService::instance().resetForTest();
        PayloadCipher::instance().resetForTest();
        SyncEngine::instance().resetForTest();
        SyncEngine::instance().setTimersForTest(&debounce, &retry);
        await(PayloadCipher::instance().loadPayloadKey());
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        me = CloudBackend::instance().currentUserId();
        db = openDb();
    }
    void cleanup()
    {
        settle();
        db.reset();
        SyncEngine::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        TeamService::instance().resetForTest();
        PayloadCipher::instance().resetForTest();
        gw.stop();
        env.reset();
    }

    // --- what the screen says

    void failureTexts_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("code");   // an AppError's code; "!" + text for another error
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, TeamAction a, const char *code, const char *text) {
            QTest::newRow(name) << int(a) << QString::fromUtf8(code) << QString::fromUtf8(text);
        };
        row("join unknown code", TeamAction::Join, "invite_not_found", "Код не подошёл: проверьте его или срок действия");
        row("join unknown code in a backend's text", TeamAction::Join, "!P0001: invite_not_found", "Код не подошёл: проверьте его или срок действия");
        row("join damaged key", TeamAction::Join, "bad_code_key", "Код повреждён: сверьте символы с приглашением");
        row("join no session", TeamAction::Join, "no_session", "Облако недоступно: код не потрачен, попробуйте позже");
        row("join cloud off", TeamAction::Join, "cloud_off", "Облако недоступно: код не потрачен, попробуйте позже");
        row("join after the code was spent", TeamAction::Join, "join_failed", "Не получилось вступить: подробности в журнале");
        row("join own base not saved", TeamAction::Join, "snapshot_failed", "Не получилось вступить: подробности в журнале");
        row("join network", TeamAction::Join, "!connection refused", "Нет связи: код не потрачен, попробуйте при сети");
        row("create no session", TeamAction::Create, "no_session", "Не получилось войти в облако: команда не создана, попробуйте позже");
        row("create coded", TeamAction::Create, "keystore_refused", "Не получилось создать команду: подробности в журнале");
        row("create network", TeamAction::Create, "!timeout", "Нет связи: команда не создана, попробуйте при сети");
        row("invite", TeamAction::Invite, "no_team", "Не получилось создать приглашение: проверьте сеть");
        row("leave", TeamAction::Leave, "!timeout", "Не получилось выйти: проверьте сеть");
        row("remove refused", TeamAction::Remove, "remove_refused", "Не получилось исключить: проверьте сеть или права");
    }
    void failureTexts()
    {
        QFETCH(int, action);
        QFETCH(QString, code);
        QFETCH(QString, text);
        if (code.startsWith(QLatin1Char('!')))
            QCOMPARE(teamFailureText(TeamAction(action), std::runtime_error(code.mid(1).toStdString())), text);
        else
            QCOMPARE(teamFailureText(TeamAction(action), AppError(code)), text);
    }

    void jobFunctionNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks collapse") << "  Монтажёр   и\tсварщик " << "Монтажёр и сварщик";
        QTest::newRow("50 characters with double blanks") << (QString(20, QChar(0x0436)) + QStringLiteral("  ") + QString(28, QChar(0x0445)))
                                                          << (QString(20, QChar(0x0436)) + QStringLiteral(" ") + QString(19, QChar(0x0445)));
        QTest::newRow("cut at a blank") << (QString(39, QLatin1Char('a')) + QStringLiteral(" bcd")) << QString(39, QLatin1Char('a'));
        QTest::newRow("empty") << "   " << "";
    }
    void jobFunctionNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(normalizeJobFunction(typed), stored);
    }

    // --- the backend's rules, as the users' own requests meet them

    void anEditorsInviteIsRefused()
    {
        auto owner = newUser(), editor = newUser(), admin = newUser();
        const QString team = createTeamAs(*owner);
        addMember(team, editor->id, QStringLiteral("editor"));
        addMember(team, admin->id, QStringLiteral("admin"));
        const QString key = PayloadCipher::randomKeyBase64();
        try {
            inviteAs(*editor, team, QStringLiteral("editor"), key);
            QFAIL("an editor's invitation went in");
        } catch (const CloudError &e) {
            QCOMPARE(e.status(), 403);
        }
        // An admin may, and nobody reads invitations back.
        const QString code = inviteAs(*admin, team, QStringLiteral("viewer"), key);
        try {
            await(owner->client->execute(owner->client->from(QStringLiteral("team_invites")).select()));
            QFAIL("the owner read the invitations");
        } catch (const CloudError &e) {
            QCOMPARE(e.status(), 403);
        }
        QVERIFY(!code.isEmpty());
    }

    void aCodeWorksOnceAndAnExpiredOneAnswersEmpty()
    {
        auto owner = newUser(), first = newUser(), second = newUser();
        const QString team = createTeamAs(*owner);
        const QString key = PayloadCipher::randomKeyBase64();
        const QString code = inviteAs(*owner, team, QStringLiteral("editor"), key);
        const QVariantList got = redeemAs(*first, code);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].toMap().value(QStringLiteral("member_role")).toString(), QStringLiteral("editor"));
        QCOMPARE(redeemAs(*second, code).size(), 0);
        QCOMPARE(redeemAs(*first, code).size(), 0);

        const QString old = inviteAs(*owner, team, QStringLiteral("editor"), key);
        gw.sql(QStringLiteral("update public.team_invites set expires_at = now() - interval '1 second' where code_hash = $1"), {hashInviteCode(old)});
        QCOMPARE(redeemAs(*second, old).size(), 0);
        QVERIFY(!inviteSpent(old));
        // The lifetime the screen announces.
        const QString fresh = inviteAs(*owner, team, QStringLiteral("editor"), key);
        QCOMPARE(scalar(QStringLiteral("select extract(epoch from expires_at - created_at)::int from public.team_invites where code_hash = $1"),
                        {hashInviteCode(fresh)}), 7 * 24 * 3600);
    }

    void ofTwoRedeemersAtOnceExactlyOneJoins()
    {
        auto owner = newUser(), a = newUser(), b = newUser();
        const QString team = createTeamAs(*owner);
        const QString code = inviteAs(*owner, team, QStringLiteral("editor"), PayloadCipher::randomKeyBase64());
        const QJsonObject params{{QStringLiteral("p_code_hash"), hashInviteCode(code)}, {QStringLiteral("p_display_name"), QStringLiteral("x")}};
        // Both requests are on the wire before either answer is read.
        QCoro::Task<QVariant> ta = a->client->rpc(QStringLiteral("redeem_invite"), params);
        QCoro::Task<QVariant> tb = b->client->rpc(QStringLiteral("redeem_invite"), params);
        const int got = int(await(std::move(ta)).toList().size()) + int(await(std::move(tb)).toList().size());
        QCOMPARE(got, 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from public.team_members where team_id = $1::uuid"), {team}), 2);
    }

    void theOwnerRedeemingOwnCodeStaysOwner()
    {
        auto owner = newUser();
        const QString team = createTeamAs(*owner);
        const QString code = inviteAs(*owner, team, QStringLiteral("admin"), PayloadCipher::randomKeyBase64());
        const QVariantList got = redeemAs(*owner, code);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].toMap().value(QStringLiteral("member_role")).toString(), QStringLiteral("owner"));
        QCOMPARE(gw.sql(QStringLiteral("select role from public.team_members where user_id = $1::uuid"), {owner->id})
                     .value(0).value(QStringLiteral("role")).toString(), QStringLiteral("owner"));
    }

    void aRemovedAdminsCodesDieWithThem()
    {
        auto owner = newUser(), admin = newUser(), joiner = newUser();
        const QString team = createTeamAs(*owner);
        addMember(team, admin->id, QStringLiteral("admin"));
        const QString code = inviteAs(*admin, team, QStringLiteral("editor"), PayloadCipher::randomKeyBase64());
        await(owner->client->execute(owner->client->from(QStringLiteral("team_members")).remove()
                                         .eq(QStringLiteral("team_id"), team).eq(QStringLiteral("user_id"), admin->id)));
        QCOMPARE(redeemAs(*joiner, code).size(), 0);
        QVERIFY(!inviteSpent(code));
        QCOMPARE(scalar(QStringLiteral("select count(*) from public.team_members where user_id = $1::uuid"), {joiner->id}), 0);
    }

    void aMemberChangesOnlyOwnJobFunctionAndNeverTheRole()
    {
        auto owner = newUser(), editor = newUser();
        const QString team = createTeamAs(*owner);
        addMember(team, editor->id, QStringLiteral("editor"));
        auto patch = [&](const QJsonObject &values, const QString &whose) {
            return editor->client->execute(editor->client->from(QStringLiteral("team_members")).update(values)
                                               .eq(QStringLiteral("team_id"), team).eq(QStringLiteral("user_id"), whose)
                                               .returning(QStringLiteral("user_id")));
        };
        try {
            await(patch(QJsonObject{{QStringLiteral("role"), QStringLiteral("owner")}}, editor->id));
            QFAIL("the role was patched");
        } catch (const CloudError &e) {
            QCOMPARE(e.status(), 403);
            QCOMPARE(e.code(), QStringLiteral("42501"));
        }
        QCOMPARE(await(patch(QJsonObject{{QStringLiteral("job_function"), QStringLiteral("сварщик")}}, editor->id)).size(), 1);
        QCOMPARE(await(patch(QJsonObject{{QStringLiteral("job_function"), QStringLiteral("x")}}, owner->id)).size(), 0);
        QCOMPARE(gw.sql(QStringLiteral("select role from public.team_members where user_id = $1::uuid"), {editor->id})
                     .value(0).value(QStringLiteral("role")).toString(), QStringLiteral("editor"));
    }

    void aNonMemberReadsNoTeamRow()
    {
        auto owner = newUser(), outsider = newUser();
        const QString team = createTeamAs(*owner);
        gw.sql(QStringLiteral("insert into public.sync_metadata (user_id, team_id, table_name, record_id, version, encrypted_payload) "
                              "values ($1::uuid, $2::uuid, 'clients', 1, 1, 'n.c')"), {owner->id, team});
        for (const char *table : {"teams", "team_members", "sync_metadata"}) {
            const QString column = qstrcmp(table, "teams") == 0 ? QStringLiteral("id") : QStringLiteral("team_id");
            const CloudRows rows = await(outsider->client->execute(outsider->client->from(QString::fromLatin1(table)).select().eq(column, team)));
            QVERIFY2(rows.isEmpty(), table);
            QCOMPARE(await(owner->client->execute(owner->client->from(QString::fromLatin1(table)).select().eq(column, team))).size(), 1);
        }
    }

    // --- this device's operations

    void createMakesTheOwnBaseTheTeams()
    {
        addClient(*db, QStringLiteral("свой клиент"));
        addClient(*db, QStringLiteral("второй"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        QCOMPARE(syncdb::countPending(*db), 0);
        Prefs::instance().setValue(QStringLiteral("fio"), QStringLiteral("  Анна Петрова "));
        QSignalSpy cycles(&SyncEngine::instance(), &SyncEngine::cycleFinished);
        await(createTeam(QStringLiteral("Бригада"), displayNameForInvite()));
        const TeamService::State s = TeamService::instance().state();
        QCOMPARE(s.teamRole, QStringLiteral("owner"));
        QCOMPARE(s.activeWorkspace, QStringLiteral("team"));
        QVERIFY(isSafeTeamId(s.teamId));
        QCOMPARE(env->secureStore().values().value(kTeamKeySecret), s.teamKey);
        QCOMPARE(Prefs::instance().string(QStringLiteral("team_id")), s.teamId);
        QVERIFY(cycles.wait(20000) || cycles.size() > 0);
        settle();
        // Every own record went up under the team, under the team key, and the own copies went.
        const auto teamRows = gw.sql(QStringLiteral("select encrypted_payload from public.sync_metadata where team_id = $1::uuid and table_name = 'clients'"), {s.teamId});
        QCOMPARE(teamRows.size(), 2);
        for (const QVariantMap &r : teamRows)
            QVERIFY(PayloadCipher::instance().decryptPayload(r.value(QStringLiteral("encrypted_payload")).toString(), s.teamKey));
        QCOMPARE(scalar(QStringLiteral("select count(*) from public.sync_metadata where team_id is null and not deleted")), 0);
        const Rows members = await(TeamService::instance().fetchRemoteTeamMembers());
        QCOMPARE(members.size(), 1);
        QCOMPARE(members[0].value(QStringLiteral("user_id")).toString(), me);
        QCOMPARE(members[0].value(QStringLiteral("display_name")).toString(), QStringLiteral("Анна Петрова"));
        QVERIFY(members[0].contains(QStringLiteral("job_function")));
        QCOMPARE(await(TeamService::instance().cachedTeamMemberCount()), std::optional<int>(1));
        // The backend never sees the key, the code or its derived key.
        const QString code = await(createInvite(QStringLiteral("editor")));
        QCOMPARE(normalizeInviteCode(code), code);
        const auto invites = gw.sql(QStringLiteral("select * from public.team_invites"));
        QCOMPARE(invites.size(), 1);
        QCOMPARE(invites[0].value(QStringLiteral("code_hash")).toString(), hashInviteCode(code));
        QCOMPARE(invites[0].value(QStringLiteral("created_by")).toString(), me);
        for (const QVariant &v : invites[0])
            QVERIFY(!v.toString().contains(s.teamKey) && !v.toString().contains(code) && !v.toString().contains(deriveInviteKey(code)));
        Prefs::instance().sync();
        QFile prefs(env->filePath(QStringLiteral("prefs.ini")));
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        QVERIFY(!prefs.readAll().contains(code.toUtf8()));
    }

    void joiningSavesTheOwnBaseAndShowsOnlyTheTeams()
    {
        addClient(*db, QStringLiteral("мой"));
        auto owner = newUser();
        const QString team = createTeamAs(*owner, QStringLiteral("Цех"));
        const QString key = PayloadCipher::randomKeyBase64();
        const QString code = inviteAs(*owner, team, QStringLiteral("viewer"), key);
        const QString typed = code.toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
        QCOMPARE(await(redeemInvite(typed, QStringLiteral("Вера"))), QStringLiteral("Цех"));
        const TeamService::State s = TeamService::instance().state();
        QCOMPARE(s.teamId, team);
        QCOMPARE(s.teamKey, key);
        QCOMPARE(s.teamRole, QStringLiteral("viewer"));
        QCOMPARE(clientNames(*db), QStringList());
        QVERIFY(QFile::exists(snapshotPath(QStringLiteral("own"))));
        QVERIFY(db->rawQuery(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'clients'")).value(0).value(QStringLiteral("seq")).toLongLong() >= 1'000'000'000LL);
        settle();
        const Rows members = await(TeamService::instance().fetchRemoteTeamMembers());
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[1].value(QStringLiteral("display_name")).toString(), QStringLiteral("Вера"));
        // The own base waits in its snapshot, whole.
        auto snap = await(openDatabaseReadOnly(snapshotPath(QStringLiteral("own"))));
        QCOMPARE(clientNames(*snap), QStringList{QStringLiteral("мой")});
        snap->close();
    }

    void anUnsavableOwnBaseStopsTheJoinAndTheCodeStaysGood()
    {
        addClient(*db, QStringLiteral("мой"));
        auto owner = newUser();
        const QString team = createTeamAs(*owner);
        const QString code = inviteAs(*owner, team, QStringLiteral("editor"), PayloadCipher::randomKeyBase64());
        QVERIFY(QDir().mkpath(snapshotPath(QStringLiteral("own")) + QStringLiteral("/blocked")));
        QCOMPARE(failureOf(TeamAction::Join, redeemInvite(code, QString())), QStringLiteral("Не получилось вступить: подробности в журнале"));
        QVERIFY(!inviteSpent(code));
        QVERIFY(TeamService::instance().state().teamId.isEmpty());
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("мой")});
        QVERIFY(QDir(snapshotPath(QStringLiteral("own"))).removeRecursively());
        QCOMPARE(await(redeemInvite(code, QString())), QStringLiteral("Бригада"));
        QVERIFY(inviteSpent(code));
    }

    void anUnstorableTeamKeyStopsJoinAndCreateBeforeAnythingChanges()
    {
        addClient(*db, QStringLiteral("мой"));
        QVERIFY(await(SyncEngine::instance().runSyncCycle()));
        auto owner = newUser();
        const QString team = createTeamAs(*owner);
        const QString code = inviteAs(*owner, team, QStringLiteral("editor"), PayloadCipher::randomKeyBase64());
        env->secureStore().setWritesFail(true);
        QCOMPARE(failureOf(TeamAction::Join, redeemInvite(code, QString())), QStringLiteral("Не получилось вступить: подробности в журнале"));
        QVERIFY(inviteSpent(code));
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("мой")});
        QVERIFY(Prefs::instance().string(QStringLiteral("team_id")).isEmpty());
        QVERIFY(!TeamService::instance().isTeamWorkspace());
        QVERIFY(countLogLines(QStringLiteral("вступление не завершилось")) >= 1);
        QVERIFY(!SyncEngine::instance().held());

        QCOMPARE(failureOf(TeamAction::Create, createTeam(QStringLiteral("Новая"), QString())),
                 QStringLiteral("Не получилось создать команду: подробности в журнале"));
        QCOMPARE(syncdb::countPending(*db), 0);
        QVERIFY(Prefs::instance().string(QStringLiteral("team_id")).isEmpty());
        QCOMPARE(TeamService::instance().state().activeWorkspace, QStringLiteral("own"));
    }

    void whatTheBackendAnswersIsCheckedBeforeAnythingIsStored_data()
    {
        QTest::addColumn<QString>("body");   // the doctored procedure's SELECT
        QTest::addColumn<QString>("text");
        QTest::newRow("team id ../x") << "SELECT '../x'::text, 'Т'::text, 'editor'::text, $KEY$::text"
                                      << "Не получилось вступить: подробности в журнале";
        QTest::newRow("key opens to no key") << "SELECT gen_random_uuid()::text, 'Т'::text, 'editor'::text, $NOKEY$::text"
                                             << "Код повреждён: сверьте символы с приглашением";
        QTest::newRow("oversized answer") << "SELECT gen_random_uuid()::text, repeat('я', 2000000), 'editor'::text, $KEY$::text"
                                          << "Нет связи: код не потрачен, попробуйте при сети";
        QTest::newRow("no row") << "SELECT NULL::text, NULL::text, NULL::text, NULL::text WHERE false"
                                << "Код не подошёл: проверьте его или срок действия";
    }
    void whatTheBackendAnswersIsCheckedBeforeAnythingIsStored()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        addClient(*db, QStringLiteral("мой"));
        const QString code = QStringLiteral("TRV-ABCDE-FGHJK-MNPQR");
        const QString key = wrapTeamKey(PayloadCipher::randomKeyBase64(), deriveInviteKey(code));
        const QString noKey = wrapTeamKey(QStringLiteral("не ключ команды"), deriveInviteKey(code));
        body.replace(QStringLiteral("$KEY$"), QLatin1Char('\'') + key + QLatin1Char('\''));
        body.replace(QStringLiteral("$NOKEY$"), QLatin1Char('\'') + noKey + QLatin1Char('\''));
        // A backend that answers what the real one never would.
        gw.sql(QStringLiteral("DROP FUNCTION public.redeem_invite(text, text)"));
        gw.sql(QStringLiteral("CREATE FUNCTION public.redeem_invite(p_code_hash text, p_display_name text) "
                              "RETURNS TABLE (team_id text, team_name text, member_role text, enc_team_key text) LANGUAGE sql AS $f$ ")
               + body + QStringLiteral(" $f$"));
        gw.sql(QStringLiteral("GRANT EXECUTE ON FUNCTION public.redeem_invite(text, text) TO authenticated"));
        QCOMPARE(failureOf(TeamAction::Join, redeemInvite(code.toLower(), QString())), text);
        QVERIFY(TeamService::instance().state().teamId.isEmpty());
        QVERIFY(Prefs::instance().string(QStringLiteral("team_id")).isEmpty());
        QVERIFY(!env->secureStore().values().contains(kTeamKeySecret));
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("мой")});
        QVERIFY(!QFile::exists(env->filePath(QStringLiteral("tarvolen.ws_team_../x.db"))));
        QVERIFY(!QFile::exists(env->filePath(QStringLiteral("x.db"))));
    }

    void leavingBringsTheOwnBaseBack()
    {
        addClient(*db, QStringLiteral("мой"));
        auto owner = newUser();
        const QString team = createTeamAs(*owner);
        const QString key = PayloadCipher::randomKeyBase64();
        await(redeemInvite(inviteAs(*owner, team, QStringLiteral("editor"), key), QString()));
        settle();
        addClient(*db, QStringLiteral("командный"));
        await(leaveTeam());
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("мой")});
        QVERIFY(!QFile::exists(snapshotPath(QStringLiteral("own"))));
        QVERIFY(!QFile::exists(snapshotPath(QStringLiteral("team_") + team)));
        QVERIFY(TeamService::instance().state().teamId.isEmpty());
        QVERIFY(!env->secureStore().values().contains(kTeamKeySecret));
        QCOMPARE(scalar(QStringLiteral("select count(*) from public.team_members where user_id = $1::uuid"), {me}), 0);
    }

    void leavingWithTheOwnBaseActiveKeepsItsNewerEdits()
    {
        const qint64 id = addClient(*db, QStringLiteral("мой"));
        auto owner = newUser();
        const QString team = createTeamAs(*owner);
        await(redeemInvite(inviteAs(*owner, team, QStringLiteral("editor"), PayloadCipher::randomKeyBase64()), QString()));
        settle();
        await(switchToOwnWorkspace());
        settle();
        QCOMPARE(clientNames(*db), QStringList{QStringLiteral("мой")});
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("мой, правленый")}}, QStringLiteral("id = ?"), {id});
        addClient(*db, QStringLiteral("новый свой"));
        await(leaveTeam());
        QCOMPARE(clientNames(*db), (QStringList{QStringLiteral("мой, правленый"), QStringLiteral("новый свой")}));
        QVERIFY(!QFile::exists(snapshotPath(QStringLiteral("own"))));
        QVERIFY(!QFile::exists(snapshotPath(QStringLiteral("team_") + team)));
    }

    void leavingIsForMembersWithTheCloudOn()
    {
        await(createTeam(QStringLiteral("Моя"), QString()));
        settle();
        QCOMPARE(failureOf(TeamAction::Leave, leaveTeam()), QStringLiteral("Не получилось выйти: проверьте сеть"));
        try {
            await(leaveTeam());
        } catch (const std::exception &e) {
            QCOMPARE(codeOf(e), QStringLiteral("owner_cannot_leave"));
        }
        QVERIFY(!TeamService::instance().state().teamId.isEmpty());
        // With the cloud off nothing happens at all.
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({QString(), QString()});
        await(CloudBackend::instance().initBackend());
        TeamService::State s = TeamService::instance().state();
        s.teamRole = QStringLiteral("editor");
        TeamService::instance().setState(s);
        await(leaveTeam());
        QCOMPARE(TeamService::instance().state().teamId, s.teamId);
    }

    void removalReportsOnlyWhatHappened()
    {
        auto member = newUser(), admin = newUser();
        await(createTeam(QStringLiteral("Моя"), QString()));
        settle();
        const QString team = TeamService::instance().state().teamId;
        addMember(team, member->id, QStringLiteral("editor"));
        addMember(team, admin->id, QStringLiteral("admin"));
        const int revision = TeamService::instance().teamRevision();
        await(removeRemoteMember(member->id));
        QCOMPARE(TeamService::instance().teamRevision(), revision + 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from public.team_members where user_id = $1::uuid"), {member->id}), 0);
        // The row is gone already: a 2xx with no row is no removal.
        QCOMPARE(failureOf(TeamAction::Remove, removeRemoteMember(member->id)), QStringLiteral("Не получилось исключить: проверьте сеть или права"));
        QCOMPARE(TeamService::instance().teamRevision(), revision + 1);
        // An admin's delete is filtered to nothing by the backend.
        const CloudRows gone = await(admin->client->execute(admin->client->from(QStringLiteral("team_members")).remove()
                                                                .eq(QStringLiteral("team_id"), team).eq(QStringLiteral("user_id"), me)
                                                                .returning(QStringLiteral("user_id"))));
        QVERIFY(gone.isEmpty());
        // And locally an admin is not offered it at all.
        TeamService::State s = TeamService::instance().state();
        s.teamRole = QStringLiteral("admin");
        TeamService::instance().setState(s);
        try {
            await(removeRemoteMember(admin->id));
            QFAIL("an admin removed a member");
        } catch (const std::exception &e) {
            QCOMPARE(codeOf(e), QStringLiteral("not_owner"));
        }
    }

    void anAdminClaimingOwnerLocallyIsStillRefused()
    {
        auto owner = newUser(), editor = newUser();
        const QString team = createTeamAs(*owner);
        addMember(team, editor->id, QStringLiteral("editor"));
        await(redeemInvite(inviteAs(*owner, team, QStringLiteral("admin"), PayloadCipher::randomKeyBase64()), QString()));
        settle();
        QCOMPARE(TeamService::instance().state().teamRole, QStringLiteral("admin"));
        TeamService::State s = TeamService::instance().state();
        s.teamRole = QStringLiteral("owner");
        TeamService::instance().setState(s);
        QCOMPARE(failureOf(TeamAction::Remove, removeRemoteMember(editor->id)), QStringLiteral("Не получилось исключить: проверьте сеть или права"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from public.team_members where user_id = $1::uuid"), {editor->id}), 1);
    }

    void theJobFunctionReachesTheTeam()
    {
        await(createTeam(QStringLiteral("Моя"), QString()));
        settle();
        QCOMPARE(await(setJobFunction(QStringLiteral("  Монтажёр   цеха "))), QStringLiteral("Монтажёр цеха"));
        QCOMPARE(await(TeamService::instance().fetchRemoteTeamMembers()).value(0).value(QStringLiteral("job_function")).toString(),
                 QStringLiteral("Монтажёр цеха"));
        QCOMPARE(await(setJobFunction(QStringLiteral("   "))), QString());
        QCOMPARE(await(TeamService::instance().fetchRemoteTeamMembers()).value(0).value(QStringLiteral("job_function")).toString(), QString());
        QCOMPARE(Prefs::instance().string(QStringLiteral("my_job_function")), QString());
    }

    void aBackendWithoutTheJobFunctionColumn()
    {
        await(createTeam(QStringLiteral("Моя"), QString()));
        settle();
        gw.sql(QStringLiteral("ALTER TABLE public.team_members DROP COLUMN job_function"));
        const Rows members = await(TeamService::instance().fetchRemoteTeamMembers());
        QCOMPARE(members.size(), 1);
        QVERIFY(!members[0].contains(QStringLiteral("job_function")));
        QCOMPARE(members[0].value(QStringLiteral("role")).toString(), QStringLiteral("owner"));
        // Publishing it fails quietly into the log; the device keeps it.
        QCOMPARE(await(setJobFunction(QStringLiteral("Оператор"))), QStringLiteral("Оператор"));
        QCOMPARE(countLogLines(QStringLiteral("должность не ушла на сервер (колонка 0009?): ")), 1);
        QCOMPARE(Prefs::instance().string(QStringLiteral("my_job_function")), QStringLiteral("Оператор"));
    }

    void membersWithoutATeamOrCloudAreNone()
    {
        QCOMPARE(await(TeamService::instance().fetchRemoteTeamMembers()).size(), 0);
        try {
            await(createInvite(QStringLiteral("editor")));
            QFAIL("an invitation without a team");
        } catch (const std::exception &e) {
            QCOMPARE(codeOf(e), QStringLiteral("no_team"));
        }
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamBase)
#include "tst_teambase.moc"
