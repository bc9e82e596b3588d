// The account key: its text form, the export that pins the anonymous user to
// a device login, and the sign-in that moves a device onto the key's account,
// against the backend stand-in.
#include "../common/cloudgwfixture.h"
#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "account/accountkey.h"
#include "account/apppassword.h"
#include "data/schema.h"
#include "platform/net/jsonwriter.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "team/teamservice.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kDomain = QStringLiteral("devices.tarvolen.test");

QString keyOfJson(const QByteArray &json)
{
    return kAccountKeyPrefix + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

QString quickRecord(const QString &password)
{
    const QByteArray salt("fixture-salt-16b");
    return JsonObjectWriter()
        .add(QStringLiteral("v"), 1)
        .add(QStringLiteral("kdf"), "pbkdf2-sha256")
        .add(QStringLiteral("it"), 100)
        .add(QStringLiteral("s"), QString::fromLatin1(salt.toBase64()))
        .add(QStringLiteral("h"), QString::fromLatin1(pbkdf2Sha256(password.toUtf8(), salt, 100, 32).toBase64()))
        .toJson();
}

AccountKeyMembers keyMembers(const QString &e, const QString &p, const QString &ko)
{
    return {{QStringLiteral("v"), 1}, {QStringLiteral("e"), e}, {QStringLiteral("p"), p}, {QStringLiteral("ko"), ko}};
}

} // namespace

class TestAccountKey : public QObject
{
    Q_OBJECT

    std::optional<TestEnv> env;
    CloudGwFixture gw;

    // A device on its own profile against the same backend.
    void startDevice(bool cloud = true)
    {
        SyncEngine::instance().resetForTest();
        env.emplace();
        CloudBackend::instance().resetForTest();
        // Off means off, whatever backend the build was configured with.
        CloudBackend::instance().setSettingsForTest(cloud ? CloudSettings{gw.url().toString(), gw.anonKey()} : CloudSettings{});
        PayloadCipher::instance().resetForTest();
        TeamService::instance().resetForTest();
        AccountKeyService::instance().setDeviceLoginDomainForTest(kDomain);
        await(PayloadCipher::instance().loadPayloadKey());
        await(CloudBackend::instance().initBackend());
        resetLegacyMigrationForTest();
    }
    QString uid() const { return CloudBackend::instance().currentUserId(); }
    int anonymousUsers() { return gw.sql(QStringLiteral("select count(*)::int as n from auth.users where is_anonymous"))[0].value("n").toInt(); }
    QString secret(const QString &k) { return env->secureStore().values().value(k); }

    // Device 1 with a pinned account; hands back its key.
    QString exportFromFirstDevice()
    {
        startDevice();
        Prefs::instance().setValue(QStringLiteral("acc_owner"), QStringLiteral("Ирина"));
        Prefs::instance().setValue(QStringLiteral("acc_company"), QStringLiteral("Лофт"));
        Prefs::instance().setValue(QStringLiteral("acc_id"), QStringLiteral("TRV-OWN-abc-1234"));
        const AccountKeyResult r = await(AccountKeyService::instance().exportAccountKey());
        if (!r.ok)
            QTest::qFail(qPrintable(r.message), __FILE__, __LINE__);
        return r.key;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
    }
    void cleanup()
    {
        gw.gateway()->setConfirmEmailChanges(false);
        SyncEngine::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        PayloadCipher::instance().resetForTest();
        TeamService::instance().resetForTest();
        AccountKeyService::instance().resetForTest();
        env.reset();
    }
    void cleanupTestCase() { gw.stop(); }

    // --- the text form

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("recognised");
        const QString good = keyOfJson(R"({"v":1,"e":"a@b.c","p":"x","ko":"k"})");
        QTest::newRow("as exported") << good << true;
        QString broken = good;
        broken.insert(20, QStringLiteral("\n  "));
        broken.insert(9, QStringLiteral(" \t"));
        QTest::newRow("broken over lines, spaces inside") << QStringLiteral("  ") + broken + QStringLiteral("\r\n") << true;
        QTest::newRow("prefix in lower case") << QStringLiteral("trvkey1.") + good.mid(8) << false;
        QTest::newRow("JSON array") << keyOfJson(R"([1,2,3])") << false;
        QTest::newRow("JSON string") << keyOfJson(R"("TRVKEY1.")") << false;
        QTest::newRow("not JSON") << keyOfJson("hello") << false;
        QTest::newRow("broken base64url") << QStringLiteral("TRVKEY1.eyJ2Ij@@@") << false;
        QTest::newRow("standard alphabet") << QStringLiteral("TRVKEY1.") + QString::fromLatin1(QByteArray("{\"a\":\"\xfb\xff\"}").toBase64()) << false;
        QTest::newRow("not UTF-8") << kAccountKeyPrefix + QString::fromLatin1(QByteArray("{\"e\":\"\xc3\x28\"}").toBase64(QByteArray::Base64UrlEncoding)) << false;
        QTest::newRow("non-ASCII in the text") << good + QStringLiteral("ж") << false;
        QTest::newRow("prefix only") << kAccountKeyPrefix << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("huge paste") << good + QString(kMaxAccountKeyChars, QLatin1Char(' ')) << false;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, recognised);
        const auto m = parseAccountKey(text);
        QCOMPARE(m.has_value(), recognised);
        if (recognised)
            QCOMPARE(m->value("e").toString(), QStringLiteral("a@b.c"));
    }

    void formatKeepsOrderNullsAndPadding()
    {
        const AccountKeyMembers members{{QStringLiteral("v"), 1},        {QStringLiteral("e"), QStringLiteral("trv-x@d.t")},
                                        {QStringLiteral("kt"), QVariant()}, {QStringLiteral("ty"), QStringLiteral("owner")},
                                        {QStringLiteral("o"), QStringLiteral("Ирина \"Лофт\"")}};
        const QString key = formatAccountKey(members);
        QVERIFY(key.startsWith(QStringLiteral("TRVKEY1.")));
        const QByteArray json = QByteArray::fromBase64(key.mid(8).toLatin1(), QByteArray::Base64UrlEncoding);
        QCOMPARE(QString::fromUtf8(json), QStringLiteral("{\"v\":1,\"e\":\"trv-x@d.t\",\"kt\":null,\"ty\":\"owner\",\"o\":\"Ирина \\\"Лофт\\\"\"}"));
        // The URL-safe alphabet with its "=" padding.
        QCOMPARE(key.endsWith(QLatin1Char('=')), json.size() % 3 != 0);
        QVERIFY(!key.contains(QLatin1Char('+')) && !key.contains(QLatin1Char('/')));
        const auto back = parseAccountKey(key);
        QVERIFY(back);
        QCOMPARE(back->value("o").toString(), QStringLiteral("Ирина \"Лофт\""));
        QVERIFY(back->value("kt").isNull());
    }

    // --- export

    void exportRefusals()
    {
        startDevice(false);
        QCOMPARE(await(AccountKeyService::instance().exportAccountKey()).message, accountkeytext::kCloudOff);
        // A backend that does not answer: no session can be had.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const quint16 port = silent.serverPort();
        silent.close();
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({QStringLiteral("http://127.0.0.1:%1").arg(port), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        QCOMPARE(await(AccountKeyService::instance().exportAccountKey()).message, accountkeytext::kNoSession);
        QVERIFY(secret(kAccountCredEmailKey).isEmpty());
    }

    void firstExportPinsSecondReuses()
    {
        startDevice();
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        const QString before = uid();
        QVERIFY(CloudBackend::instance().isAnonymousSession());
        QVERIFY(!await(AccountKeyService::instance().hasPermanentAccount()));
        const AccountKeyResult first = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY2(first.ok, qPrintable(first.message));
        QCOMPARE(uid(), before);
        const auto m = parseAccountKey(first.key);
        QVERIFY(m);
        const QString e = m->value("e").toString();
        QVERIFY(e.startsWith(QStringLiteral("trv-")) && e.endsWith(QLatin1Char('@') + kDomain));
        QCOMPARE(m->value("p").toString().size(), 28);
        QCOMPARE(m->value("ko").toString(), PayloadCipher::instance().ownKeyBase64());
        QCOMPARE(secret(kAccountCredEmailKey), e);
        const auto row = gw.sql(QStringLiteral("select email, is_anonymous from auth.users where id = $1::uuid"), {before});
        QCOMPARE(row[0].value("email").toString(), e);
        QCOMPARE(row[0].value("is_anonymous").toBool(), false);
        QCOMPARE(countLogLines(QStringLiteral("аккаунт закреплён (постоянный логин, uid тот же)")), 1);
        QVERIFY(await(AccountKeyService::instance().hasPermanentAccount()));
        // The key text itself is never logged.
        for (const QString &line : LogService::instance().lines())
            QVERIFY(!line.contains(first.key.mid(8, 40)) && !line.contains(m->value("p").toString()));

        const AccountKeyResult second = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY(second.ok);
        QCOMPARE(parseAccountKey(second.key)->value("e").toString(), e);
        QCOMPARE(parseAccountKey(second.key)->value("p").toString(), m->value("p").toString());
        QCOMPARE(countLogLines(QStringLiteral("аккаунт закреплён")), 1);
    }

    // The members and their order, with a team and a password record.
    void exportWritesEveryMemberInOrder()
    {
        startDevice();
        TeamService::State team;
        team.teamId = QStringLiteral("team-42");
        team.teamName = QStringLiteral("Студия");
        team.teamRole = QStringLiteral("admin");
        team.teamKey = PayloadCipher::randomKeyBase64();
        TeamService::instance().setState(team);
        env->secureStore().values().insert(kLockRecordKey, quickRecord(QStringLiteral("1234")));
        const AccountKeyResult r = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY2(r.ok, qPrintable(r.message));
        const QString json = QString::fromUtf8(QByteArray::fromBase64(r.key.mid(8).toLatin1(), QByteArray::Base64UrlEncoding));
        QStringList order;
        for (const char *k : {"v", "e", "p", "ko", "kt", "tid", "tn", "tr", "ty", "lg", "pwh", "o", "co", "id"})
            order << QStringLiteral("\"%1\":").arg(QLatin1String(k));
        qsizetype at = -1;
        for (const QString &k : order) {
            const qsizetype next = json.indexOf(k);
            QVERIFY2(next > at, qPrintable(k));
            at = next;
        }
        const auto m = parseAccountKey(r.key);
        QCOMPARE(m->value("tid").toString(), QStringLiteral("team-42"));
        QCOMPARE(m->value("kt").toString(), team.teamKey);
        QCOMPARE(m->value("pwh").toString(), quickRecord(QStringLiteral("1234")));
        QCOMPARE(m->value("ty").toString(), QStringLiteral("owner"));
        QVERIFY(!m->contains("pw"));
    }

    // The session was lost and an anonymous user made since: the stored login
    // is the account, never the new empty user.
    void lostSessionWithStoredLoginKeepsTheAccount()
    {
        startDevice();
        const auto pinned = [this] {
            return gw.sql(QStringLiteral("select count(*)::int as n from auth.users where email like 'trv-%'"))[0].value("n").toInt();
        };
        const int pinnedBefore = pinned();
        const AccountKeyResult first = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY(first.ok);
        const QString account = uid();
        // A build without the fix made a new anonymous user after the loss.
        await(CloudBackend::instance().cloudClient()->signUpAnonymously());
        QVERIFY(uid() != account);
        const AccountKeyResult again = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY2(again.ok, qPrintable(again.message));
        QCOMPARE(uid(), account);
        QCOMPARE(parseAccountKey(again.key)->value("e").toString(), parseAccountKey(first.key)->value("e").toString());
        QCOMPARE(pinned(), pinnedBefore + 1);

        // Now the session is gone altogether: the next one is the stored login's.
        const int anonymous = anonymousUsers();
        env->secureStore().values().remove(kCloudSessionKey);
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        await(CloudBackend::instance().initBackend());
        QVERIFY(!CloudBackend::instance().cloudClient()->hasSession());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        QCOMPARE(uid(), account);
        QCOMPARE(anonymousUsers(), anonymous);
    }

    void storedLoginRefusedMakesNoAnonymousUser()
    {
        startDevice();
        env->secureStore().values().insert(kAccountCredEmailKey, QStringLiteral("trv-gone@") + kDomain);
        env->secureStore().values().insert(kAccountCredPassKey, QStringLiteral("wrongwrongwrong"));
        const int anonymous = anonymousUsers();
        QVERIFY(!await(CloudBackend::instance().ensureCloudSession()));
        QCOMPARE(anonymousUsers(), anonymous);
        QCOMPARE(countLogLines(QStringLiteral("вход постоянным логином не удался")), 1);
    }

    // With "Confirm email" on the backend says yes and leaves the address pending.
    void pendingConfirmationIsNotPinned()
    {
        startDevice();
        gw.gateway()->setConfirmEmailChanges(true);
        const AccountKeyResult r = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, accountkeytext::kPinFailed);
        QVERIFY(r.key.isEmpty());
        QVERIFY(!env->secureStore().values().contains(kAccountCredEmailKey));
        QVERIFY(!env->secureStore().values().contains(kAccountCredPassKey));
        QCOMPARE(countLogLines(QStringLiteral("повышение до постоянной сессии не удалось")), 1);
    }

    // A key store that refuses the new login: the backend user keeps the
    // login it had (no login nobody knows), and the refusal reaches the caller.
    void storeRefusingTheLoginKeepsTheAccount()
    {
        startDevice();
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        const QString account = uid();
        env->secureStore().setWritesFail(true);
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, await(AccountKeyService::instance().exportAccountKey()));
        env->secureStore().setWritesFail(false);
        const auto row = gw.sql(QStringLiteral("select email, is_anonymous from auth.users where id = $1::uuid"), {account});
        QCOMPARE(row[0].value("is_anonymous").toBool(), true);
        QVERIFY(row[0].value("email").toString().isEmpty());
        QVERIFY(!env->secureStore().values().contains(kAccountCredEmailKey));
        QCOMPARE(countLogLines(QStringLiteral("аккаунт закреплён")), 0);

        // With the store back, the same user is pinned and its login stored.
        const AccountKeyResult r = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(uid(), account);
        QCOMPARE(secret(kAccountCredEmailKey), parseAccountKey(r.key)->value("e").toString());
    }

    // --- sign-in

    void signInRefusals_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("garbage") << "garbage" << accountkeytext::kNotRecognised;
        QTest::newRow("no ko") << "no-ko" << accountkeytext::kIncomplete;
        QTest::newRow("e not a text") << "e-number" << accountkeytext::kIncomplete;
        QTest::newRow("ko of 16 bytes") << "ko-16" << accountkeytext::kBadPayloadKey;
        QTest::newRow("ko not Base64") << "ko-bad" << accountkeytext::kBadPayloadKey;
        QTest::newRow("password record beyond the caps") << "pwh-huge" << accountkeytext::kIncomplete;
        QTest::newRow("password record not JSON") << "pwh-text" << accountkeytext::kIncomplete;
        QTest::newRow("team id with a path") << "tid-path" << accountkeytext::kIncomplete;
        QTest::newRow("wrong password") << "wrong-pass" << accountkeytext::kSignInFailed;
    }
    // A refused key changes nothing: the session, the own key, the local rows.
    void signInRefusals()
    {
        QFETCH(QString, which);
        QFETCH(QString, message);
        const QString key = exportFromFirstDevice();
        const auto m = *parseAccountKey(key);
        startDevice();
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        const QString mine = uid();
        const QString ownKey = PayloadCipher::instance().ownKeyBase64();
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("свой")}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
        db.reset();
        const QString e = m.value("e").toString(), p = m.value("p").toString(), ko = m.value("ko").toString();
        AccountKeyMembers members = keyMembers(e, p, ko);
        QString text;
        if (which == "garbage")
            text = QStringLiteral("TRVKEY1.%%%");
        else if (which == "no-ko")
            text = formatAccountKey({{QStringLiteral("e"), e}, {QStringLiteral("p"), p}});
        else if (which == "e-number")
            text = formatAccountKey({{QStringLiteral("e"), 5}, {QStringLiteral("p"), p}, {QStringLiteral("ko"), ko}});
        else if (which == "ko-16")
            text = formatAccountKey(keyMembers(e, p, QString::fromLatin1(QByteArray(16, 'k').toBase64())));
        else if (which == "ko-bad")
            text = formatAccountKey(keyMembers(e, p, QStringLiteral("not base64!")));
        else if (which == "pwh-huge") {
            members.append({QStringLiteral("pwh"), QStringLiteral(R"({"v":1,"kdf":"pbkdf2-sha256","it":999999999,"s":"c2FsdA==","h":"aGFzaA=="})")});
            text = formatAccountKey(members);
        } else if (which == "pwh-text") {
            members.append({QStringLiteral("pwh"), QStringLiteral("1234")});
            text = formatAccountKey(members);
        } else if (which == "tid-path") {
            members.append({QStringLiteral("kt"), PayloadCipher::randomKeyBase64()});
            members.append({QStringLiteral("tid"), QStringLiteral("../../etc")});
            text = formatAccountKey(members);
        } else if (which == "wrong-pass")
            text = formatAccountKey(keyMembers(e, QStringLiteral("wrong-password-xxxxxxxxxxx"), ko));
        const AccountKeyResult r = await(AccountKeyService::instance().signInWithAccountKey(text));
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(uid(), mine);
        QVERIFY(CloudBackend::instance().cloudClient()->hasSession());
        QCOMPARE(PayloadCipher::instance().ownKeyBase64(), ownKey);
        QVERIFY(!env->secureStore().values().contains(kAccountCredEmailKey));
        QCOMPARE(openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM clients"))[0].value("n").toInt(), 1);
        QVERIFY(!SyncEngine::instance().held());
    }

    void signInCloudOff()
    {
        const QString key = exportFromFirstDevice();
        startDevice(false);
        QCOMPARE(await(AccountKeyService::instance().signInWithAccountKey(key)).message, accountkeytext::kCloudOff);
    }

    // The whole account arrives: the session, the key, the profile, the lock
    // record and the team (role "editor" when the key names none); local
    // unsent rows are kept in a backup copy before the wipe.
    void signInTakesTheAccount()
    {
        startDevice();
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        const AccountKeyResult exported = await(AccountKeyService::instance().exportAccountKey());
        QVERIFY(exported.ok);
        const auto m = *parseAccountKey(exported.key);
        const QString account = uid();
        const QString record = quickRecord(QStringLiteral("4321"));
        const QString teamKey = PayloadCipher::randomKeyBase64();
        AccountKeyMembers members = keyMembers(m.value("e").toString(), m.value("p").toString(), m.value("ko").toString());
        members << std::pair{QStringLiteral("kt"), QVariant(teamKey)} << std::pair{QStringLiteral("tid"), QVariant(QStringLiteral("team-7"))}
                << std::pair{QStringLiteral("tn"), QVariant(QStringLiteral("Студия"))} << std::pair{QStringLiteral("tr"), QVariant()}
                << std::pair{QStringLiteral("ty"), QVariant(QStringLiteral("employee"))} << std::pair{QStringLiteral("lg"), QVariant(QStringLiteral("irina"))}
                << std::pair{QStringLiteral("pwh"), QVariant(record)} << std::pair{QStringLiteral("o"), QVariant(QStringLiteral("Ирина"))}
                << std::pair{QStringLiteral("co"), QVariant(QStringLiteral("Лофт"))} << std::pair{QStringLiteral("id"), QVariant(QStringLiteral("TRV-EMP-x-0001"))};
        // Broken over lines as a mail client would.
        QString text = formatAccountKey(members);
        for (int i = 60; i < text.size(); i += 61)
            text.insert(i, QLatin1Char('\n'));

        startDevice();
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        const QString own = uid();
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("несохранённый")}, {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
        db.reset();
        const AccountKeyResult r = await(AccountKeyService::instance().signInWithAccountKey(text));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(uid(), account);
        QVERIFY(uid() != own);
        QCOMPARE(PayloadCipher::instance().ownKeyBase64(), m.value("ko").toString());
        QCOMPARE(secret(kAccountCredEmailKey), m.value("e").toString());
        QCOMPARE(secret(kAccountCredPassKey), m.value("p").toString());
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_type")), QStringLiteral("employee"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_owner")), QStringLiteral("Ирина"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_company")), QStringLiteral("Лофт"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_login")), QStringLiteral("irina"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_id")), QStringLiteral("TRV-EMP-x-0001"));
        QCOMPARE(Prefs::instance().boolean(QStringLiteral("acc_setup")), true);
        QCOMPARE(secret(kLockRecordKey), record);
        QCOMPARE(TeamService::instance().state().teamId, QStringLiteral("team-7"));
        QCOMPARE(TeamService::instance().state().teamRole, QStringLiteral("editor"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("active_workspace")), QStringLiteral("team"));
        QCOMPARE(secret(kTeamKeySecret), teamKey);
        QCOMPARE(countLogLines(QStringLiteral("вход по Ключу аккаунта: uid принят, данные тянутся")), 1);
        // The unsent row lives on in a copy beside the database.
        const QStringList copies = QDir(env->path()).entryList({QStringLiteral("tarvolen-backup-*.db")});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(countLogLines(QStringLiteral("неотправленные изменения сохранены в копии: ") + env->filePath(copies.first())), 1);
        QCOMPARE(openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM clients WHERE name = 'несохранённый'"))[0].value("n").toInt(), 0);
        {
            auto copy = SqliteConnection::open(env->filePath(copies.first()), SqliteConnection::ReadOnly);
            QCOMPARE(copy->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM clients WHERE name = 'несохранённый'"))[0].value("n").toInt(), 1);
        }
        QVERIFY(!SyncEngine::instance().held());
    }

    // Without a team, the workspace settings stay; without dirty rows, no copy.
    void signInWithoutTeamLeavesTheWorkspace()
    {
        const QString key = exportFromFirstDevice();
        startDevice();
        Prefs::instance().setValue(QStringLiteral("active_workspace"), QStringLiteral("own"));
        const AccountKeyResult r = await(AccountKeyService::instance().signInWithAccountKey(key));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(Prefs::instance().string(QStringLiteral("active_workspace")), QStringLiteral("own"));
        QVERIFY(TeamService::instance().state().teamId.isEmpty());
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_owner")), QStringLiteral("Ирина"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("acc_type")), QStringLiteral("owner"));
        QVERIFY(QDir(env->path()).entryList({QStringLiteral("tarvolen-backup-*.db")}).isEmpty());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAccountKey)
#include "tst_accountkey.moc"
