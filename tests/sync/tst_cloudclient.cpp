#include "../common/fakeclock.h"
#include "../common/scriptedhttp.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/cloudclient.h"
#include "sync/cloud/clouderror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>
#include <vector>

using namespace tarvolen;
using namespace tarvolen::test;
using Reply = ScriptedHttpServer::Reply;
using Request = ScriptedHttpServer::Request;

namespace {

const QString kAnon = QStringLiteral("anon-key.public.jwt");

QByteArray sessionJson(const QString &user, const QString &access, const QString &refresh, int expiresIn = 3600,
                       bool anonymous = true)
{
    const QJsonObject o{{QStringLiteral("access_token"), access},
                        {QStringLiteral("refresh_token"), refresh},
                        {QStringLiteral("token_type"), QStringLiteral("bearer")},
                        {QStringLiteral("expires_in"), expiresIn},
                        {QStringLiteral("user"),
                         QJsonObject{{QStringLiteral("id"), user}, {QStringLiteral("is_anonymous"), anonymous}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A session as the secure store keeps it, for user u-1.
QString storedSession(const QString &access, const QString &refresh, qint64 expiresAt)
{
    CloudSession s;
    s.accessToken = access;
    s.refreshToken = refresh;
    s.expiresAt = expiresAt;
    s.user.id = QStringLiteral("u-1");
    return s.toStored();
}

int countPath(const QList<Request> &requests, const QString &path)
{
    return int(std::count_if(requests.cbegin(), requests.cend(), [&](const Request &r) { return r.path == path; }));
}

// Starts `n` copies of a task at once and waits for all of them.
template <typename T>
QList<T> awaitAll(std::vector<QCoro::Task<T>> tasks)
{
    QList<T> out;
    for (auto &t : tasks)
        out.append(await(std::move(t)));
    return out;
}

} // namespace

class TestCloudClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        server.emplace();
        server->requests.clear();
        CloudBackend::instance().resetForTest();
    }
    void cleanup()
    {
        CloudBackend::instance().resetForTest();
        server.reset();
        env.reset();
    }

    void queryWireForm_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefer");
        QTest::newRow("select filters order limit") << 0
            << "/rest/v1/support_messages?select=id&user_id=eq.u-1&direction=eq.out&read_by_user_at=is.null"
               "&order=created_at.desc.nullslast&limit=5" << "";
        QTest::newRow("value that would add a filter is escaped") << 1 << "/rest/v1/notes?select=*&title=eq.a%26role%3Dadmin" << "";
        QTest::newRow("greater than, two orders") << 2 << "/rest/v1/sync_metadata?select=*&updated_at=gt.2026-01-02T03%3A04%3A05.000Z"
               "&order=updated_at.asc,id.asc" << "";
        QTest::newRow("upsert merges on conflict") << 3 << "/rest/v1/sync_metadata?on_conflict=table_name,record_id"
            << "resolution=merge-duplicates,return=minimal";
        QTest::newRow("insert answers rows") << 4 << "/rest/v1/support_messages?select=*" << "return=representation";
        QTest::newRow("update with filter") << 5 << "/rest/v1/support_messages?id=eq.7" << "return=minimal";
    }
    void queryWireForm()
    {
        QFETCH(int, which);
        QFETCH(QString, path);
        QFETCH(QString, prefer);
        CloudQuery q(QStringLiteral("x"));
        switch (which) {
        case 0:
            q = CloudQuery(QStringLiteral("support_messages"));
            q.select(QStringLiteral("id")).eq(QStringLiteral("user_id"), QStringLiteral("u-1")).eq(QStringLiteral("direction"), QStringLiteral("out"))
                .isNull(QStringLiteral("read_by_user_at")).order(QStringLiteral("created_at"), false, CloudQuery::Nulls::Last).limit(5);
            break;
        case 1:
            q = CloudQuery(QStringLiteral("notes"));
            q.select().eq(QStringLiteral("title"), QStringLiteral("a&role=admin"));
            break;
        case 2:
            q = CloudQuery(QStringLiteral("sync_metadata"));
            q.select().gt(QStringLiteral("updated_at"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC))
                .order(QStringLiteral("updated_at")).order(QStringLiteral("id"));
            break;
        case 3:
            q = CloudQuery(QStringLiteral("sync_metadata"));
            q.upsert(QJsonArray{QJsonObject{{QStringLiteral("record_id"), QStringLiteral("r")}}}, QStringLiteral("table_name,record_id"));
            break;
        case 4:
            q = CloudQuery(QStringLiteral("support_messages"));
            q.insert(QJsonObject{{QStringLiteral("body"), QStringLiteral("привет")}}).returning();
            break;
        case 5:
            q = CloudQuery(QStringLiteral("support_messages"));
            q.update(QJsonObject{{QStringLiteral("read_by_user_at"), QStringLiteral("now")}}).eq(QStringLiteral("id"), 7);
            break;
        }
        QCOMPARE(q.pathAndQuery(), path);
        QString gotPrefer;
        for (const auto &[name, value] : q.headers())
            if (name == "Prefer")
                gotPrefer = QString::fromLatin1(value);
        QCOMPARE(gotPrefer, prefer);
    }

    void anonymousSignUpIsKeptInTheSecureStoreAndRestoredWithoutARequest()
    {
        server->setScript([](const Request &r) -> Reply {
            if (r.path == QLatin1String("/auth/v1/signup"))
                return {200, sessionJson(QStringLiteral("u-1"), QStringLiteral("acc-1"), QStringLiteral("ref-1"))};
            return {404, "{}"};
        });
        {
            CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
            await(client.restoreSession());
            QVERIFY(!client.hasSession());
            await(client.signUpAnonymously());
            QVERIFY(client.hasSession());
            QCOMPARE(client.currentUser()->id, QStringLiteral("u-1"));
            QVERIFY(client.currentUser()->isAnonymous);
        }
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(server->requests[0].header("apikey"), kAnon.toUtf8());
        QCOMPARE(server->requests[0].header("authorization"), "Bearer " + kAnon.toUtf8());
        QVERIFY(env->secureStore().values().value(kCloudSessionKey).contains(QStringLiteral("ref-1")));

        CloudClient again(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(again.restoreSession());
        QVERIFY(again.hasSession());
        QCOMPARE(again.currentUser()->id, QStringLiteral("u-1"));
        QCOMPARE(server->requests.size(), 1);
    }

    void anUnreadableStoredSessionIsNoSession()
    {
        env->secureStore().values().insert(kCloudSessionKey, QStringLiteral("{not json"));
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        QVERIFY(!client.hasSession());
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("сохранённая сессия облака не читается")));
        QVERIFY(!LogService::instance().lines().join('\n').contains(QStringLiteral("not json")));
    }

    void userRequestsCarryTheTokenAndAnonymousOnesNever()
    {
        env->secureStore().values().insert(
            kCloudSessionKey, storedSession(QStringLiteral("acc-1"), QStringLiteral("ref-1"), 4102444800));
        server->setScript([](const Request &) -> Reply { return {201, "[]"}; });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        await(client.execute(client.from(QStringLiteral("notes")).select()));
        await(client.execute(client.from(QStringLiteral("events")).insert(QJsonArray{QJsonObject{}}).anonymousOnly()));
        await(client.rpc(QStringLiteral("bump_stat"), {{QStringLiteral("p_key"), QStringLiteral("k")}}, true));
        QCOMPARE(server->requests.size(), 3);
        QCOMPARE(server->requests[0].header("authorization"), QByteArray("Bearer acc-1"));
        QCOMPARE(server->requests[1].header("authorization"), "Bearer " + kAnon.toUtf8());
        QCOMPARE(server->requests[2].header("authorization"), "Bearer " + kAnon.toUtf8());
        QCOMPARE(server->requests[2].path, QStringLiteral("/rest/v1/rpc/bump_stat"));
    }

    void aRejectedTokenIsRefreshedOnceAndTheRequestRetriedOnce()
    {
        env->secureStore().values().insert(
            kCloudSessionKey, storedSession(QStringLiteral("old"), QStringLiteral("ref-1"), 4102444800));
        server->setScript([](const Request &r) -> Reply {
            if (r.path == QLatin1String("/auth/v1/token"))
                return {200, sessionJson(QStringLiteral("u-1"), QStringLiteral("new"), QStringLiteral("ref-2"))};
            if (r.header("authorization") == "Bearer new")
                return {200, R"([{"id":9007199254740993}])"};
            return {401, R"({"code":"PGRST301","message":"JWT expired"})"};
        });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        const CloudRows rows = await(client.execute(client.from(QStringLiteral("notes")).select()));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("id")).toLongLong(), 9007199254740993LL);
        QCOMPARE(countPath(server->requests, QStringLiteral("/auth/v1/token")), 1);
        QCOMPARE(server->requests.size(), 3);
        QCOMPARE(server->requests[1].query.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        QVERIFY(env->secureStore().values().value(kCloudSessionKey).contains(QStringLiteral("ref-2")));

        // A server that keeps refusing: one refresh, one retry, then the error.
        server->requests.clear();
        server->setScript([](const Request &r) -> Reply {
            if (r.path == QLatin1String("/auth/v1/token"))
                return {200, sessionJson(QStringLiteral("u-1"), QStringLiteral("newer"), QStringLiteral("ref-3"))};
            return {401, R"({"code":"PGRST301","message":"JWT expired"})"};
        });
        try {
            await(client.execute(client.from(QStringLiteral("notes")).select()));
            QFAIL("no error");
        } catch (const CloudError &e) {
            QCOMPARE(e.status(), 401);
        }
        QCOMPARE(server->requests.size(), 3);
    }

    void concurrentCallersShareOneRefresh()
    {
        FakeClock *clock = installFakeClock(QDateTime::currentDateTime());
        const qint64 soon = clock->microsSinceEpoch() / 1'000'000 + 10;
        env->secureStore().values().insert(
            kCloudSessionKey,
            storedSession(QStringLiteral("old"), QStringLiteral("ref-1"), soon));
        server->setScript([](const Request &r) -> Reply {
            if (r.path == QLatin1String("/auth/v1/token"))
                return {200, sessionJson(QStringLiteral("u-1"), QStringLiteral("new"), QStringLiteral("ref-2"))};
            return {200, "[]"};
        });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        std::vector<QCoro::Task<CloudRows>> tasks;
        for (int i = 0; i < 5; ++i)
            tasks.push_back(client.execute(client.from(QStringLiteral("notes")).select()));
        awaitAll(std::move(tasks));
        QCOMPARE(countPath(server->requests, QStringLiteral("/auth/v1/token")), 1);
        for (const Request &r : std::as_const(server->requests))
            if (r.path == QLatin1String("/rest/v1/notes"))
                QCOMPARE(r.header("authorization"), QByteArray("Bearer new"));
    }

    // The auth service states the expiry by its own clock; the device's may be
    // hours off. The refresh follows the token's lifetime either way.
    void refreshesOverAnIdlePeriod_data()
    {
        QTest::addColumn<int>("skewSecs");
        QTest::addColumn<int>("lifetimeSecs");
        QTest::addColumn<int>("marginSecs");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("clock 2 h ahead") << 7200 << 3 << 1 << 2500 << 0 << 1;
        QTest::newRow("clock right") << 0 << 3 << 1 << 2500 << 0 << 1;
        QTest::newRow("clock 2 h behind") << -7200 << 3 << 1 << 2500 << 0 << 1;
        QTest::newRow("lifetime under the margin: halfway") << 0 << 4 << 60 << 2500 << 0 << 1;
        QTest::newRow("hour token, clock ahead, requests") << 7200 << 3600 << 60 << 2000 << 4 << 0;
        QTest::newRow("hour token, clock behind") << -7200 << 3600 << 60 << 2000 << 0 << 0;
    }
    void refreshesOverAnIdlePeriod()
    {
        QFETCH(int, skewSecs);
        QFETCH(int, lifetimeSecs);
        QFETCH(int, marginSecs);
        QFETCH(int, idleMs);
        QFETCH(int, requests);
        QFETCH(int, refreshes);
        installFakeClock(QDateTime::currentDateTime().addSecs(skewSecs));
        int issued = 0;
        server->setScript([&](const Request &r) -> Reply {
            if (r.path != QLatin1String("/auth/v1/signup") && r.path != QLatin1String("/auth/v1/token"))
                return {200, "[]"};
            ++issued;
            QJsonObject o = QJsonDocument::fromJson(sessionJson(QStringLiteral("u-1"), QStringLiteral("acc-%1").arg(issued),
                                                                QStringLiteral("ref-%1").arg(issued), lifetimeSecs))
                                .object();
            o.insert(QStringLiteral("expires_at"), double(QDateTime::currentSecsSinceEpoch() + lifetimeSecs));
            return {200, QJsonDocument(o).toJson(QJsonDocument::Compact)};
        });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        client.setRefreshMargin(marginSecs);
        await(client.signUpAnonymously());
        for (int i = 0; i < requests; ++i) {
            QTest::qWait(idleMs / (requests + 1));
            await(client.execute(client.from(QStringLiteral("notes")).select()));
        }
        QTest::qWait(idleMs - requests * (idleMs / (requests + 1)));
        QCOMPARE(countPath(server->requests, QStringLiteral("/auth/v1/token")), refreshes);
        installFakeClock(QDateTime::currentDateTime());
    }

    // A restored session knows only its absolute expiry: one that looks due is
    // refreshed once, then the new lifetime rules.
    void aRestoredSessionThatLooksDueIsRefreshedOnce()
    {
        installFakeClock(QDateTime::currentDateTime().addSecs(7200));
        env->secureStore().values().insert(
            kCloudSessionKey,
            storedSession(QStringLiteral("old"), QStringLiteral("ref-1"), QDateTime::currentSecsSinceEpoch() + 3600));
        server->setScript([](const Request &r) -> Reply {
            if (r.path != QLatin1String("/auth/v1/token"))
                return {200, "[]"};
            QJsonObject o = QJsonDocument::fromJson(sessionJson(QStringLiteral("u-1"), QStringLiteral("new"),
                                                                QStringLiteral("ref-2"), 3600))
                                .object();
            o.insert(QStringLiteral("expires_at"), double(QDateTime::currentSecsSinceEpoch() + 3600));
            return {200, QJsonDocument(o).toJson(QJsonDocument::Compact)};
        });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        await(client.execute(client.from(QStringLiteral("notes")).select()));
        QTest::qWait(1500);
        await(client.execute(client.from(QStringLiteral("notes")).select()));
        QCOMPARE(countPath(server->requests, QStringLiteral("/auth/v1/token")), 1);
        QCOMPARE(server->requests.last().header("authorization"), QByteArray("Bearer new"));
        installFakeClock(QDateTime::currentDateTime());
    }

    void aRefusedRefreshEndsTheSession()
    {
        env->secureStore().values().insert(
            kCloudSessionKey, storedSession(QStringLiteral("old"), QStringLiteral("used"), 1));
        server->setScript([](const Request &) -> Reply {
            return {400, R"({"code":400,"error_code":"refresh_token_already_used","msg":"Invalid Refresh Token: Already Used"})"};
        });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        QVERIFY(!await(client.refreshSession()));
        QVERIFY(!client.hasSession());
        QVERIFY(!env->secureStore().values().contains(kCloudSessionKey));
        const QString log = LogService::instance().lines().join('\n');
        QVERIFY(log.contains(QStringLiteral("refresh_token_already_used")));
        QVERIFY(!log.contains(QStringLiteral("used\"")));
    }

    void badReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << int(CloudError::Kind::BadReply) << "";
        QTest::newRow("json but not rows") << 200 << QByteArray(R"({"id":1})") << int(CloudError::Kind::BadReply) << "";
        QTest::newRow("rows that are not objects") << 200 << QByteArray("[1,2]") << int(CloudError::Kind::BadReply) << "";
        QTest::newRow("over the cap") << 200 << QByteArray(8192, ' ') << int(CloudError::Kind::TooLarge) << "";
        QTest::newRow("row-level security") << 403 << QByteArray(R"({"code":"42501","message":"new row violates row-level security policy","details":null,"hint":null})")
                                            << int(CloudError::Kind::Http) << "42501";
        QTest::newRow("error page not json") << 502 << QByteArray("Bad Gateway") << int(CloudError::Kind::Http) << "";
    }
    void badReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, code);
        server->setScript([&](const Request &) -> Reply { return {status, body}; });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        try {
            await(client.execute(client.from(QStringLiteral("notes")).select().anonymousOnly().maxReplyBytes(4096)));
            QFAIL("no error");
        } catch (const CloudError &e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.code(), code);
            QCOMPARE(e.status(), kind == int(CloudError::Kind::Http) ? status : 0);
            QVERIFY(!e.message().isEmpty());
        }
    }

    void aRedirectToAnotherHostIsNotFollowed()
    {
        ScriptedHttpServer other([](const Request &) -> Reply { return {200, "[]"}; });
        const QByteArray elsewhere = QStringLiteral("http://localhost:%1/rest/v1/notes").arg(other.port()).toUtf8();
        server->setScript([&](const Request &) -> Reply { return {302, "", "text/plain", {{"Location", elsewhere}}}; });
        env->secureStore().values().insert(
            kCloudSessionKey, storedSession(QStringLiteral("acc-1"), QStringLiteral("ref-1"), 4102444800));
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        await(client.restoreSession());
        try {
            await(client.execute(client.from(QStringLiteral("notes")).select()));
            QFAIL("followed");
        } catch (const CloudError &e) {
            QCOMPARE(e.kind(), CloudError::Kind::Redirect);
        }
        QVERIFY(other.requests.isEmpty());
    }

    void settings_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("spaces only") << "   " << "k" << false;
        QTest::newRow("no key") << "https://x.example.com" << " " << false;
        QTest::newRow("https") << " https://x.example.com/ " << "k" << true;
        QTest::newRow("plain http elsewhere") << "http://x.example.com" << "k" << false;
        QTest::newRow("plain http loopback") << "http://127.0.0.1:54321" << "k" << true;
        QTest::newRow("plain http localhost") << "http://localhost:54321" << "k" << true;
        QTest::newRow("no scheme") << "x.example.com" << "k" << false;
        QTest::newRow("credentials in url") << "https://me:pw@x.example.com" << "k" << false;
        QTest::newRow("not a url") << "https://exa mple.com" << "k" << false;
    }
    void settings()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        CloudBackend &cloud = CloudBackend::instance();
        cloud.setSettingsForTest({url, key});
        await(cloud.initBackend());
        QCOMPARE(cloud.isCloudEnabled(), enabled);
        QCOMPARE(cloud.cloudClient() != nullptr, enabled);
        if (!enabled) {
            QVERIFY(cloud.isAnonymousSession());
            QVERIFY(!await(cloud.ensureCloudSession()));
            try {
                await(cloud.requireCloudClient());
                QFAIL("no error");
            } catch (const SupportException &e) {
                QCOMPARE(e.message(), QStringLiteral("Облако выключено в настройках"));
                QCOMPARE(e.text(), QStringLiteral("SupportException: Облако выключено в настройках"));
            }
        } else {
            QVERIFY(!cloud.cloudClient()->baseUrl().path().endsWith(QLatin1Char('/')));
        }
    }

    void concurrentSessionRequestsMakeOneUser()
    {
        int signUps = 0;
        server->setScript([&](const Request &r) -> Reply {
            if (r.path != QLatin1String("/auth/v1/signup"))
                return {404, "{}"};
            ++signUps;
            return {200, sessionJson(QStringLiteral("u-%1").arg(signUps), QStringLiteral("a"), QStringLiteral("r"))};
        });
        CloudBackend &cloud = CloudBackend::instance();
        cloud.setSettingsForTest({server->baseUrl(), kAnon});
        await(cloud.initBackend());
        std::vector<QCoro::Task<bool>> tasks;
        for (int i = 0; i < 5; ++i)
            tasks.push_back(cloud.ensureCloudSession());
        const QList<bool> answers = awaitAll(std::move(tasks));
        QCOMPARE(answers, QList<bool>(5, true));
        QCOMPARE(signUps, 1);
        QCOMPARE(cloud.currentUserId(), QStringLiteral("u-1"));
        QVERIFY(await(cloud.ensureCloudSession()));
        QCOMPARE(signUps, 1);
        QCOMPARE(await(cloud.requireCloudClient()), cloud.cloudClient());
    }

    void aLockedKeyringMakesNoNewUser()
    {
        env->secureStore().setUnavailable(true);
        server->setScript([](const Request &) -> Reply {
            return {200, sessionJson(QStringLiteral("intruder"), QStringLiteral("a"), QStringLiteral("r"))};
        });
        CloudBackend &cloud = CloudBackend::instance();
        cloud.setSettingsForTest({server->baseUrl(), kAnon});
        await(cloud.initBackend());
        QVERIFY(cloud.isCloudEnabled());
        QVERIFY(!await(cloud.ensureCloudSession()));
        QVERIFY(!await(cloud.ensureCloudSession()));
        QVERIFY(server->requests.isEmpty());
        QCOMPARE(LogService::instance().lines().filter(QStringLiteral("хранилище секретов заперто")).size(), 1);
        try {
            await(cloud.requireCloudClient());
            QFAIL("no error");
        } catch (const SupportException &e) {
            QCOMPARE(e.message(), QStringLiteral("Нет связи с облаком"));
        }

        // Unlocked later, with a session in it: that session, still no sign-up.
        env->secureStore().setUnavailable(false);
        env->secureStore().values().insert(
            kCloudSessionKey, storedSession(QStringLiteral("acc-1"), QStringLiteral("ref-1"), 4102444800));
        QVERIFY(await(cloud.ensureCloudSession()));
        QCOMPARE(cloud.currentUserId(), QStringLiteral("u-1"));
        QVERIFY(server->requests.isEmpty());
    }

    void aRefusedSignUpIsLoggedAndFalse()
    {
        server->setScript([](const Request &) -> Reply {
            return {422, R"({"code":422,"error_code":"anonymous_provider_disabled","msg":"Anonymous sign-ins are disabled"})"};
        });
        CloudBackend &cloud = CloudBackend::instance();
        cloud.setSettingsForTest({server->baseUrl(), kAnon});
        await(cloud.initBackend());
        QVERIFY(!await(cloud.ensureCloudSession()));
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("[supabase] анонимный вход не удался: anonymous_provider_disabled")));
        QVERIFY(!await(cloud.ensureCloudSession()));
        QCOMPARE(server->requests.size(), 2); // nothing is cached about the failure
    }

    void aSessionWithoutUserIsNoSession()
    {
        server->setScript([](const Request &) -> Reply { return {200, R"({"access_token":"a","refresh_token":"r","expires_in":3600})"}; });
        CloudClient client(QUrl(server->baseUrl()), kAnon, &env->secureStore());
        try {
            await(client.signUpAnonymously());
            QFAIL("no error");
        } catch (const CloudError &e) {
            QCOMPARE(e.kind(), CloudError::Kind::NoSession);
        }
        QVERIFY(!client.hasSession());
    }

    void missingColumn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<bool>("missing");
        QTest::newRow("sqlstate") << "42703" << "x" << false << true;
        QTest::newRow("words") << "" << "column teams.job_function does not exist" << false << true;
        QTest::newRow("not found") << "PGRST204" << "Could not find the column in the schema cache: Column not found" << false << true;
        QTest::newRow("missing relation") << "42P01" << "relation \"teams\" does not exist" << false << false;
        QTest::newRow("time-out about a column") << "" << "column x does not exist" << true << false;
    }
    void missingColumn()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, timeout);
        QFETCH(bool, missing);
        const CloudError e(timeout ? CloudError::Kind::Timeout : CloudError::Kind::Http, 400, code, message);
        QCOMPARE(isMissingColumnError(e), missing);
    }

    void fetchWithTimeoutGivesUpOnAHangingQuery()
    {
        CloudBackend &cloud = CloudBackend::instance();
        cloud.setSettingsForTest({server->baseUrl(), kAnon});
        await(cloud.initBackend());
        auto ended = std::make_shared<bool>(false);
        std::function<QCoro::Task<int>()> query = [ended]() -> QCoro::Task<int> {
            QTimer t;
            t.start(300);
            co_await waitForSignal(&t, &QTimer::timeout);
            *ended = true;
            co_return 1;
        };
        try {
            await(cloud.fetchWithTimeout<int>(query, std::chrono::milliseconds(50)));
            QFAIL("no time-out");
        } catch (const CloudError &e) {
            QVERIFY(e.isTimeout());
            QVERIFY(!isMissingColumnError(e));
        }
        // The abandoned query still runs to its end, and its frame with it.
        QVERIFY(!*ended);
        QTRY_VERIFY(*ended);
    }

private:
    std::optional<TestEnv> env;
    std::optional<ScriptedHttpServer> server;
};

TARVOLEN_TEST_GUILESS_MAIN(TestCloudClient)
#include "tst_cloudclient.moc"
