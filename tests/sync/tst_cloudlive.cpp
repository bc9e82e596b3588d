#include "../common/cloudgwfixture.h"
#include "../common/testenv.h"
#include "diagnostics/telemetry.h"
#include "platform/keychainstore.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/realtime.h"
#include "sync/cloudtelemetry.h"
#include "sync/remoteconfig.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <cstdio>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

int userCount(CloudGwFixture &gw) { return gw.sql(QStringLiteral("select count(*) as n from auth.users")).value(0).value(QStringLiteral("n")).toInt(); }

// The child half of the restart test: one start of the app's cloud with the
// real keyring; prints the user and whether the session came from the store.
int runSessionChild(const QStringList &args)
{
    SecureStore::setInstance(new KeychainSecureStore(args.value(4)));
    CloudBackend &cloud = CloudBackend::instance();
    cloud.setSettingsForTest({args.value(2), args.value(3)});
    await(cloud.initBackend());
    const bool restored = cloud.cloudClient() && cloud.cloudClient()->hasSession();
    const bool ok = await(cloud.ensureCloudSession());
    std::printf("user=%s restored=%d ok=%d\n", qPrintable(cloud.currentUserId()), restored ? 1 : 0, ok ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

// The client against the stand-in: the same protocols and SQL as the hosted project.
class TestCloudLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        QString err;
        QVERIFY2(gw.start(&err), qPrintable(err));
        CloudBackend::instance().resetForTest();
        CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
        RemoteConfig::instance().resetForTest();
        TelemetryService::instance().resetForTest();
    }
    void cleanup()
    {
        CloudBackend::instance().resetForTest();
        RemoteConfig::instance().resetForTest();
        TelemetryService::instance().resetForTest();
        gw.stop();
        env.reset();
    }

    void oneAnonymousUserAcrossRestarts()
    {
        CloudBackend &cloud = CloudBackend::instance();
        await(cloud.initBackend());
        std::vector<QCoro::Task<bool>> calls;
        for (int i = 0; i < 5; ++i)
            calls.push_back(cloud.ensureCloudSession());
        for (auto &c : calls)
            QVERIFY(await(std::move(c)));
        QCOMPARE(userCount(gw), 1);
        const QString first = cloud.currentUserId();
        QVERIFY(!first.isEmpty());
        QVERIFY(cloud.isAnonymousSession());

        cloud.resetForTest(); // a restart on the same profile
        cloud.setSettingsForTest({gw.url().toString(), gw.anonKey()});
        await(cloud.initBackend());
        QVERIFY(await(cloud.ensureCloudSession()));
        QCOMPARE(cloud.currentUserId(), first);
        QCOMPARE(userCount(gw), 1);
    }

    void aRestartWithTheRealKeyringNeedsNoSignUp()
    {
        const QString service = QStringLiteral("tarvolen-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        KeychainSecureStore probe(service);
        const SecureValue answer = await(probe.read(QStringLiteral("probe")));
        if (answer.status == SecureValue::Unavailable)
            QSKIP("no Secret Service answers on this session bus (./test.sh starts one)");
        QString out;
        auto runChild = [&] {
            out.clear();
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--session-child"), gw.url().toString(), gw.anonKey(), service});
            // The gateway answers on this process's loop: wait without blocking it.
            QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 30'000);
            out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        };
        runChild();
        const QString first = out;
        QVERIFY2(first.contains(QStringLiteral("restored=0 ok=1")), qPrintable(first));
        runChild();
        const QString second = out;
        QVERIFY2(second.contains(QStringLiteral("restored=1 ok=1")), qPrintable(second));
        QCOMPARE(second.section(QLatin1Char(' '), 0, 0), first.section(QLatin1Char(' '), 0, 0));
        QCOMPARE(userCount(gw), 1);
        await(probe.remove(kCloudSessionKey));
    }

    void shortTokensAreRefreshedAndAReusedOneEndsTheSession()
    {
        gw.setAccessTokenLifetime(2);
        gw.setRefreshReuseWindow(0);
        CloudBackend &cloud = CloudBackend::instance();
        await(cloud.initBackend());
        QVERIFY(await(cloud.ensureCloudSession()));
        CloudClient *client = cloud.cloudClient();
        const QString staleStored = env->secureStore().values().value(kCloudSessionKey);
        const QString firstRefresh = client->session()->refreshToken;
        QTest::qWait(2500);
        // Expired: the client refreshes before the request, the backend accepts it.
        const CloudRows rows = await(client->execute(client->from(QStringLiteral("app_config")).select()));
        QVERIFY(rows.isEmpty());
        QVERIFY(client->session()->refreshToken != firstRefresh);
        QCOMPARE(cloud.currentUserId(), CloudSession::fromStored(staleStored)->user.id);

        // Another device copy still holding the rotated token: refused, and that copy's session ends.
        MemorySecureStore otherStore;
        otherStore.values().insert(kCloudSessionKey, staleStored);
        CloudClient other(gw.url(), gw.anonKey(), &otherStore);
        await(other.restoreSession());
        QVERIFY(!await(other.refreshSession()));
        QVERIFY(!other.hasSession());
        QVERIFY(!otherStore.values().contains(kCloudSessionKey));
        QCOMPARE(userCount(gw), 1);
    }

    void queuedEventsLandWithTheInstallationOnly()
    {
        await(CloudBackend::instance().initBackend());
        QVERIFY(await(CloudBackend::instance().ensureCloudSession()));
        CloudTelemetryBackend::install();
        TelemetryService &t = TelemetryService::instance();
        await(t.initTelemetry());
        await(t.trackEvent(QStringLiteral("voice_used")));
        await(t.trackEvent(QStringLiteral("ai_slow"), {{QStringLiteral("ms"), 4100}, {QStringLiteral("note"), QStringLiteral("a+b")}}));
        // An upload under way when the second event came leaves it for the next one.
        QTRY_COMPARE((await(t.uploadTelemetryQueue()),
                      gw.sql(QStringLiteral("select count(*) as n from public.events")).value(0).value(QStringLiteral("n")).toInt()),
                     2);
        const auto rows = gw.sql(QStringLiteral("select * from public.events order by event"));
        for (const QVariantMap &r : rows) {
            QCOMPARE(r.value(QStringLiteral("install_id")).toString(), t.installId());
            QVERIFY(!r.contains(QStringLiteral("user_id")));
            QCOMPARE(r.value(QStringLiteral("app_version")).toString(), kAppVersion);
        }
        await(t.bumpStat(QStringLiteral("records_encrypted"), 3));
    }

    void switchesComeFromTheBackendForThisPlatform()
    {
        gw.sql(QStringLiteral("insert into public.app_config(key, value, platform) values "
                              "('feature.sync', '0', ''), ('feature.ai', '0', 'android'), ('notice.text', 'Работы в 22:00', 'linux')"));
        await(CloudBackend::instance().initBackend());
        RemoteConfig &config = RemoteConfig::instance();
        await(config.refreshRemoteConfig());
        QVERIFY(!config.isFeatureEnabled(QStringLiteral("feature.sync")));
        QVERIFY(config.isFeatureEnabled(QStringLiteral("feature.ai")));
        QCOMPARE(config.remoteNotice()->text, QStringLiteral("Работы в 22:00"));
        QCOMPARE(userCount(gw), 0); // read with the anonymous key: no user is made for it
    }

    void filterValuesArriveAsWritten()
    {
        await(CloudBackend::instance().initBackend());
        CloudClient *client = await(CloudBackend::instance().requireCloudClient());
        const QString uid = CloudBackend::instance().currentUserId();
        const QString body = QStringLiteral("1+1 & a=b, (c)");
        QJsonObject row{{QStringLiteral("user_id"), uid}, {QStringLiteral("direction"), QStringLiteral("in")},
                        {QStringLiteral("author_uid"), uid}, {QStringLiteral("body"), body},
                        {QStringLiteral("attachments"), QJsonArray()}};
        const CloudRows written = await(client->execute(client->from(QStringLiteral("support_messages")).insert(row).returning()));
        QCOMPARE(written.size(), 1);
        const CloudRows found = await(client->execute(
            client->from(QStringLiteral("support_messages")).select(QStringLiteral("id,body")).eq(QStringLiteral("body"), body)));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].value(QStringLiteral("body")).toString(), body);
        // Row security holds through the client: a forged developer reply is refused.
        row.insert(QStringLiteral("direction"), QStringLiteral("out"));
        try {
            await(client->execute(client->from(QStringLiteral("support_messages")).insert(row)));
            QFAIL("forged reply accepted");
        } catch (const CloudError &e) {
            QCOMPARE(e.code(), QStringLiteral("42501"));
        }
    }

    void storageKeepsToTheOwnFolder()
    {
        await(CloudBackend::instance().initBackend());
        CloudClient *client = await(CloudBackend::instance().requireCloudClient());
        const QString uid = CloudBackend::instance().currentUserId();
        const QByteArray bytes("журнал\n");
        await(client->upload(QStringLiteral("support"), uid + QStringLiteral("/diagnostics_1.txt"), bytes, QStringLiteral("text/plain")));
        QCOMPARE(await(client->download(QStringLiteral("support"), uid + QStringLiteral("/diagnostics_1.txt"))), bytes);
        bool refused = false;
        try {
            await(client->upload(QStringLiteral("support"), QStringLiteral("someone-else/x.txt"), bytes, QStringLiteral("text/plain")));
        } catch (const CloudError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void realtimeDeliversWhatRowSecurityShowsAndRejoins()
    {
        await(CloudBackend::instance().initBackend());
        CloudClient *client = await(CloudBackend::instance().requireCloudClient());
        const QString uid = CloudBackend::instance().currentUserId();
        RealtimeClient &rt = client->realtime();
        RealtimeChannel *channel = rt.channel(QStringLiteral("support:") + uid);
        QList<RealtimeChange> seen;
        channel->onPostgresChanges(QStringLiteral("*"), QStringLiteral("public"), QStringLiteral("support_messages"),
                                   QStringLiteral("user_id=eq.") + uid, [&](const RealtimeChange &c) { seen.append(c); });
        channel->subscribe();
        QTRY_COMPARE_WITH_TIMEOUT(channel->status(), RealtimeChannel::Status::Subscribed, 10000);

        auto insertFor = [&](const QString &user, const QString &text) {
            gw.sql(QStringLiteral("insert into auth.users(id) values ($1::uuid) on conflict do nothing"), {user});
            gw.sql(QStringLiteral("insert into public.support_messages(user_id, direction, author_uid, body, attachments) "
                                  "values ($1::uuid, 'out', null, $2, '[]'::jsonb)"),
                   {user, text});
        };
        insertFor(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("чужое"));
        insertFor(uid, QStringLiteral("ответ разработчика"));
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 10000);
        QCOMPARE(seen[0].eventType, QStringLiteral("INSERT"));
        QCOMPARE(seen[0].record.value(QStringLiteral("body")).toString(), QStringLiteral("ответ разработчика"));
        QTest::qWait(300);
        QCOMPARE(seen.size(), 1);

        // A dropped socket: the channel joins again by itself and goes on.
        rt.dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(channel->status() != RealtimeChannel::Status::Subscribed, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(channel->status(), RealtimeChannel::Status::Subscribed, 15000);
        insertFor(uid, QStringLiteral("после переподключения"));
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 10000);
        rt.removeChannel(channel);
    }

private:
    std::optional<TestEnv> env;
    CloudGwFixture gw;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--session-child"))
        return runSessionChild(args);
    TestCloudLive test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cloudlive.moc"
