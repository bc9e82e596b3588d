#include "../common/scriptedhttp.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "diagnostics/telemetry.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloudtelemetry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;
using Reply = ScriptedHttpServer::Reply;
using Request = ScriptedHttpServer::Request;

// Usage facts reach the backend with the installation id and the anonymous
// key only, whoever is signed in.
class TestCloudTelemetry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env.emplace();
        TelemetryService::instance().resetForTest();
        CloudBackend::instance().resetForTest();
    }
    void cleanup()
    {
        TelemetryService::instance().resetForTest();
        CloudBackend::instance().resetForTest();
        env.reset();
    }

    void queuedEventsGoUpWithoutTheUser()
    {
        int status = 500;
        ScriptedHttpServer server([&](const Request &) -> Reply { return {status, status < 300 ? "" : R"({"message":"down"})"}; });
        env->secureStore().values().insert(kCloudSessionKey,
            QString::fromUtf8(R"({"access_token":"user-token","refresh_token":"r","expires_at":4102444800,"user":{"id":"u-1","is_anonymous":false}})"));
        CloudBackend::instance().setSettingsForTest({server.baseUrl(), QStringLiteral("anon")});
        await(CloudBackend::instance().initBackend());
        CloudTelemetryBackend::install();

        TelemetryService &t = TelemetryService::instance();
        await(t.initTelemetry());
        await(t.trackEvent(QStringLiteral("voice_used")));
        await(t.trackEvent(QStringLiteral("ai_slow"), {{QStringLiteral("ms"), 4100}}));
        QTRY_VERIFY(!server.requests.isEmpty());
        auto queued = [] {
            auto db = openDb();
            return db->rawQuery(QStringLiteral("SELECT id FROM telemetry_queue")).size();
        };
        QTRY_COMPARE(queued(), 2); // the backend refused: nothing is lost

        status = 201;
        server.requests.clear();
        // An upload of the refused round may still be under way: ask until the queue is empty.
        QTRY_VERIFY((await(t.uploadTelemetryQueue()), queued() == 0));
        int uploaded = 0;
        for (const Request &r : std::as_const(server.requests)) {
            QCOMPARE(r.path, QStringLiteral("/rest/v1/events"));
            QCOMPARE(r.header("authorization"), QByteArray("Bearer anon"));
            QVERIFY(!r.body.contains("u-1"));
            const QJsonArray rows = QJsonDocument::fromJson(r.body).array();
            for (const QJsonValue &v : rows) {
                const QJsonObject o = v.toObject();
                QCOMPARE(o.value(QStringLiteral("install_id")).toString(), t.installId());
                QVERIFY(!o.contains(QStringLiteral("user_id")));
                ++uploaded;
            }
        }
        QCOMPARE(uploaded, 2);

        server.requests.clear();
        await(t.bumpStat(QStringLiteral("records_encrypted"), 3));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests[0].path, QStringLiteral("/rest/v1/rpc/bump_stat"));
        QCOMPARE(server.requests[0].header("authorization"), QByteArray("Bearer anon"));
        QCOMPARE(QJsonDocument::fromJson(server.requests[0].body).object().value(QStringLiteral("p_delta")).toInt(), 3);
    }

    void withoutTheCloudEventsWait()
    {
        await(CloudBackend::instance().initBackend());
        CloudTelemetryBackend::install();
        TelemetryService &t = TelemetryService::instance();
        await(t.initTelemetry());
        await(t.trackEvent(QStringLiteral("voice_used")));
        await(t.uploadTelemetryQueue());
        auto db = openDb();
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT id FROM telemetry_queue")).size(), 1);
    }

private:
    std::optional<TestEnv> env;
};

TARVOLEN_TEST_GUILESS_MAIN(TestCloudTelemetry)
#include "tst_cloudtelemetry.moc"
