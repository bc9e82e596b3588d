#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/telemetry.h"

#include "platform/isotime.h"

#include <QJsonDocument>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

class FakeBackend final : public TelemetryBackend
{
public:
    QList<QJsonArray> batches;
    QStringList bumped;
    bool fail = false;
    QCoro::Task<void> insertEvents(const QJsonArray &rows) override
    {
        if (fail)
            throw AppError(QStringLiteral("offline"));
        batches << rows;
        co_return;
    }
    QCoro::Task<void> bumpStat(const QString &key, qint64 delta) override
    {
        bumped << key + QLatin1Char('=') + QString::number(delta);
        co_return;
    }
};

struct TelemetryEnv : TestEnv
{
    TelemetryEnv()
    {
        TelemetryService::instance().resetForTest();
    }
    ~TelemetryEnv()
    {
        TelemetryService::instance().resetForTest();
        Clock::setInstance(nullptr);
    }
    int queued() { return firstValue(openDb()->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM telemetry_queue")), QStringLiteral("n")).toInt(); }
    FakeClock *clock = &test::useClock(); // the process clock owns it
};

} // namespace

class TestTelemetry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorEventsAreRateLimited()
    {
        TelemetryEnv env;
        auto &t = TelemetryService::instance();
        for (int i = 0; i < 30; ++i)
            await(t.trackEvent(QStringLiteral("app_error"), {{QStringLiteral("tag"), QStringLiteral("tag%1").arg(i)}}));
        QCOMPARE(env.queued(), 20);

        t.resetForTest();
        openDb()->rawDelete(QStringLiteral("DELETE FROM telemetry_queue"));
        await(t.trackEvent(QStringLiteral("app_error"), {{QStringLiteral("tag"), QStringLiteral("db")}}));
        env.clock->advanceMs(30'000);
        await(t.trackEvent(QStringLiteral("app_error"), {{QStringLiteral("tag"), QStringLiteral("db")}}));
        QCOMPARE(env.queued(), 1);
        env.clock->advanceMs(31'000);
        await(t.trackEvent(QStringLiteral("app_error"), {{QStringLiteral("tag"), QStringLiteral("db")}}));
        QCOMPARE(env.queued(), 2);
    }

    void withoutABackendTheNewest500Wait()
    {
        TelemetryEnv env;
        for (int i = 0; i < 700; ++i)
            await(TelemetryService::instance().trackEvent(QStringLiteral("voice_used"), {{QStringLiteral("n"), i}}));
        QCOMPARE(env.queued(), 500);
        const Row first = openDb()->rawQuery(QStringLiteral("SELECT props FROM telemetry_queue ORDER BY id LIMIT 1")).first();
        QCOMPARE(QJsonDocument::fromJson(first.value(QStringLiteral("props")).toByteArray()).object().value(QStringLiteral("n")).toInt(), 200);
    }

    void uploadsInBatchesOf50()
    {
        TelemetryEnv env;
        auto &t = TelemetryService::instance();
        for (int i = 0; i < 120; ++i)
            await(t.trackEvent(QStringLiteral("order_created")));
        FakeBackend backend;
        t.setBackendProvider([&backend] { return &backend; });
        await(t.uploadTelemetryQueue());
        QCOMPARE(backend.batches.size(), 3);
        QCOMPARE(backend.batches[0].size(), 50);
        QCOMPARE(backend.batches[2].size(), 20);
        QCOMPARE(env.queued(), 0);
        const QJsonObject row = backend.batches[0][0].toObject();
        QCOMPARE(row.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.4.23 Beta"));
        QCOMPARE(row.value(QStringLiteral("install_id")).toString().size(), 16);
        QVERIFY(!row.value(QStringLiteral("props")).toObject().contains(QStringLiteral("v")));
        QVERIFY(row.value(QStringLiteral("client_ts")).toString().endsWith(QLatin1Char('Z')));

        backend.fail = true;
        await(t.trackEvent(QStringLiteral("order_created")));
        QCOMPARE(env.queued(), 1); // a failed upload keeps the row
    }

    void payloadOfABrokenRow()
    {
        TelemetryEnv env;
        const QJsonObject p = TelemetryService::instance().telemetryPayload(
            {{QStringLiteral("event"), QStringLiteral("x")}, {QStringLiteral("props"), QStringLiteral("{not json")}, {QStringLiteral("createdAt"), QStringLiteral("t")}});
        QCOMPARE(p.value(QStringLiteral("props")).toObject(), QJsonObject());
        QCOMPARE(p.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.4.23 Beta"));
    }

    void switchingOffEmptiesTheQueue()
    {
        TelemetryEnv env;
        auto &t = TelemetryService::instance();
        await(t.trackEvent(QStringLiteral("app_open")));
        await(t.setTelemetryEnabled(false));
        QCOMPARE(env.queued(), 0);
        await(t.trackEvent(QStringLiteral("app_open")));
        QCOMPARE(env.queued(), 0);
        QVERIFY(await(t.trackOnce(QStringLiteral("onboarding_done"))));
        QVERIFY(Prefs::instance().boolean(QStringLiteral("telemetry_once_onboarding_done")));
        QVERIFY(!await(t.trackOnce(QStringLiteral("onboarding_done"))));
        QVERIFY(!Prefs::instance().boolean(QStringLiteral("telemetry_enabled"), true));
    }

    void moneySumsNeverLeave()
    {
        TelemetryEnv env;
        auto &t = TelemetryService::instance();
        FakeBackend backend;
        t.setBackendProvider([&backend] { return &backend; });
        await(t.bumpStat(QStringLiteral("money_tracked"), 150000));
        await(t.bumpStat(QStringLiteral("expenses_tracked"), 2000));
        await(t.bumpStat(QStringLiteral("syncs_encrypted"), 1));
        await(t.backfillFinanceStats());
        QCOMPARE(backend.bumped, QStringList{QStringLiteral("syncs_encrypted=1")});
        QVERIFY(Prefs::instance().boolean(QStringLiteral("stats_finances_backfilled")));
    }

    void snapshotOncePerDay()
    {
        TelemetryEnv env;
        auto &t = TelemetryService::instance();
        auto db = openDb();
        db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")}, {QStringLiteral("body"), QStringLiteral("b")},
                                             {QStringLiteral("amount"), QStringLiteral("100")}, {QStringLiteral("createdAt"), isoNow()}});
        await(t.sendUsageSnapshot());
        await(t.sendUsageSnapshot());
        const Rows rows = openDb()->rawQuery(QStringLiteral("SELECT props FROM telemetry_queue WHERE event = 'usage_snapshot'"));
        QCOMPARE(rows.size(), 1);
        const QJsonObject p = QJsonDocument::fromJson(rows[0].value(QStringLiteral("props")).toByteArray()).object();
        QCOMPARE(p.value(QStringLiteral("orders")).toInt(), 1);
        QCOMPARE(p.value(QStringLiteral("days_since_install")).toInt(), 0);
    }

    void errorsReachTheQueueThroughTheLogger()
    {
        TelemetryEnv env;
        TelemetryService::instance().installErrorSink();
        logError(QStringLiteral("sync"), QStringLiteral("сбой"), ErrorInfo{QStringLiteral("AppError"), QStringLiteral("x")});
        QTRY_COMPARE(env.queued(), 1);
    }

    // An error logged while the database is held (the start, a restore):
    // the event waits for it with its own copy of what was logged.
    void anErrorLoggedBeforeTheDatabaseOpensIsQueuedIntact()
    {
        TelemetryEnv env;
        auto &db = DatabaseService::instance();
        await(db.beginMaintenance());
        TelemetryService::instance().installErrorSink();
        logError(QStringLiteral("sync") + QString::number(7), QStringLiteral("сбой"),
                 ErrorInfo{QStringLiteral("AppError"), QStringLiteral("x")});
        // Whatever the logged texts lived in is reused meanwhile.
        QStringList churn;
        for (int i = 0; i < 1000; ++i)
            churn << QStringLiteral("заполнитель %1").arg(i);
        db.endMaintenance();
        // The queue's table is made by the start the event waits on.
        const auto queuedOnceMade = [&env] {
            try {
                return env.queued();
            } catch (const std::exception &) {
                return -1;
            }
        };
        QTRY_COMPARE(queuedOnceMade(), 1);
        const Rows rows = openDb()->rawQuery(QStringLiteral("SELECT event, props FROM telemetry_queue"));
        QCOMPARE(rows[0].value(QStringLiteral("event")).toString(), QStringLiteral("app_error"));
        const QJsonObject p = QJsonDocument::fromJson(rows[0].value(QStringLiteral("props")).toByteArray()).object();
        QCOMPARE(p.value(QStringLiteral("tag")).toString(), QStringLiteral("sync7"));
    }

    void frameSummaries()
    {
        TestEnv env;
        auto &m = FrameMonitor::instance();
        m.resetForTest();
        QStringList debug;
        m.setDebugSink([&debug](const QString &l) { debug << l; });
        QList<FrameTiming> frames;
        for (int i = 0; i < 240; ++i)
            frames << FrameTiming{0, 10'000};
        m.onFrameTimings(frames);
        QCOMPARE(debug, QStringList{QStringLiteral("TRVPERF 240 к · янк 0% · p50 10.0 · p90 10.0 · p99 10.0 · макс 10мс")});
        QVERIFY(!LogService::instance().lines().join(QLatin1Char('\n')).contains(QStringLiteral("к · янк")));

        frames.clear();
        for (int i = 0; i < 240; ++i)
            frames << FrameTiming{0, i < 60 ? 20'000 : (i == 61 ? 16'667 : 10'000)};
        m.onFrameTimings(frames);
        m.onFrameTimings(frames); // within the minute: debug output only
        QCOMPARE(debug.size(), 3);
        QVERIFY(debug[1].contains(QStringLiteral("янк 25%")));
        QCOMPARE(LogService::instance().lines().join(QLatin1Char('\n')).count(QStringLiteral("янк 25%")), 1);
        m.resetForTest();
    }

    void slowSpans()
    {
        TestEnv env;
        FrameMonitor::instance().resetForTest();
        QStringList debug;
        FrameMonitor::instance().setDebugSink([&debug](const QString &l) { debug << l; });
        reportSpan(QStringLiteral("деньги.getTasks"), 49);
        reportSpan(QStringLiteral("деньги.getTasks"), 50);
        QCOMPARE(debug, QStringList{QStringLiteral("TRVSPAN деньги.getTasks 50 мс")});
        auto failing = []() -> QCoro::Task<int> {
            throw AppError(QStringLiteral("boom"));
            co_return 1;
        };
        QVERIFY_THROWS_EXCEPTION(AppError, await(measureSpan(QStringLiteral("работа.getTasks"), failing())));
        auto ok = []() -> QCoro::Task<int> { co_return 7; };
        QCOMPARE(await(measureSpan(QStringLiteral("x.y"), ok())), 7);
        FrameMonitor::instance().resetForTest();
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTelemetry)
#include "tst_telemetry.moc"
