// The order the backend gives sync_metadata rows: the pull cursor is
// updated_at, so it must rise per scope whatever the pushing device's clock
// says, never tie within a batch, and never land behind a row a reader has
// already seen. A write below the stored version does not overwrite it; a
// version moves by a bounded step, so no write can leave a row where the
// next one overflows.
#include "../common/testmain.h"
#include "backendfixture.h"

#include <QElapsedTimer>
#include <limits>
#include <thread>

using namespace tarvolen::test;

namespace {

const QString kUpsert = QStringLiteral(
    "INSERT INTO public.sync_metadata AS _t (user_id, team_id, table_name, record_id, version, device_id, deleted, "
    "encrypted_payload, updated_at) VALUES ($1::uuid, $2::uuid, $3, $4::bigint, $5::bigint, "
    "'0123456789abcdef' || substr(md5($1::text), 1, 11), false, 'n.c', $6::timestamptz) "
    "ON CONFLICT (scope_id, table_name, record_id) DO UPDATE SET user_id = EXCLUDED.user_id, version = EXCLUDED.version, "
    "encrypted_payload = EXCLUDED.encrypted_payload, updated_at = EXCLUDED.updated_at");

QVariantMap stored(BackendDb &db, const QString &user, const QVariant &team, const QString &table, qint64 id)
{
    const PgResult r = db.admin().exec(
        QStringLiteral("SELECT version, updated_at::text AS at, (extract(epoch FROM updated_at) * 1000000)::bigint AS us "
                       "FROM public.sync_metadata WHERE user_id = $1::uuid AND team_id IS NOT DISTINCT FROM $2::uuid "
                       "AND table_name = $3 AND record_id = $4::bigint"),
        {user, team, table, id});
    return r.rows.value(0);
}

// Team T's payment 5, whoever wrote it last.
QVariantMap storedInTeam(BackendDb &db)
{
    const PgResult r = db.admin().exec(
        QStringLiteral("SELECT version, encrypted_payload AS p, (extract(epoch FROM updated_at) * 1000000)::bigint AS us "
                       "FROM public.sync_metadata WHERE team_id = $1::uuid AND table_name = 'payments' AND record_id = 5"),
        {uid::teamT});
    return r.rows.value(0);
}

} // namespace

class TestSyncOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBackendClockWritesUpdatedAt_data()
    {
        QTest::addColumn<QString>("deviceTime");
        QTest::newRow("ten minutes ahead") << QStringLiteral("now() + interval '10 minutes'");
        QTest::newRow("ten minutes behind") << QStringLiteral("now() - interval '10 minutes'");
        QTest::newRow("far future") << QStringLiteral("'2099-01-01T00:00:00Z'");
    }
    void theBackendClockWritesUpdatedAt()
    {
        QFETCH(QString, deviceTime);
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY2(db.seed(&err), qPrintable(err));
        const QString at = db.admin().exec(QStringLiteral("SELECT (") + deviceTime + QStringLiteral(")::text AS t")).rows.value(0).value(QStringLiteral("t")).toString();
        const PgResult first = db.request(QStringLiteral("A"), kUpsert, {uid::A, QVariant(), QStringLiteral("notes"), 1, 1, QStringLiteral("2000-01-01T00:00:00Z")}, true);
        QVERIFY2(first.ok, qPrintable(first.message));
        const qint64 firstUs = stored(db, uid::A, QVariant(), QStringLiteral("notes"), 1).value(QStringLiteral("us")).toLongLong();
        const PgResult second = db.request(QStringLiteral("A"), kUpsert, {uid::A, QVariant(), QStringLiteral("notes"), 2, 1, at}, true);
        QVERIFY2(second.ok, qPrintable(second.message));
        const qint64 secondUs = stored(db, uid::A, QVariant(), QStringLiteral("notes"), 2).value(QStringLiteral("us")).toLongLong();
        const qint64 serverUs = db.admin().exec(QStringLiteral("SELECT (extract(epoch FROM clock_timestamp()) * 1000000)::bigint AS us")).rows.value(0).value(QStringLiteral("us")).toLongLong();
        // A cursor at the first row never skips the second, and the device's time is ignored.
        QVERIFY(secondUs > firstUs);
        QVERIFY(qAbs(serverUs - secondUs) < 60'000'000);
    }

    void oneBatchNeverShareATime()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY2(db.seed(&err), qPrintable(err));
        const PgResult r = db.request(QStringLiteral("A"), QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, table_name, record_id, version, device_id, encrypted_payload, updated_at) "
            "SELECT $1::uuid, 'clients', g, 1, 'dev', 'n.c', '2026-01-01T00:00:00Z' FROM generate_series(1, 300) g"), {uid::A}, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        const PgResult d = db.admin().exec(QStringLiteral(
            "SELECT count(DISTINCT updated_at) AS n, count(*) AS c FROM public.sync_metadata WHERE user_id = $1::uuid AND table_name = 'clients'"), {uid::A});
        QCOMPARE(d.rows.value(0).value(QStringLiteral("n")).toInt(), 300);
        // Record order is insert order: a page cut after any row resumes at the next.
        const PgResult o = db.admin().exec(QStringLiteral(
            "SELECT bool_and(ok) AS ok FROM (SELECT record_id > lag(record_id, 1, 0::bigint) OVER (ORDER BY updated_at) AS ok "
            "FROM public.sync_metadata WHERE user_id = $1::uuid AND table_name = 'clients') x"), {uid::A});
        QCOMPARE(o.rows.value(0).value(QStringLiteral("ok")), QVariant(true));
    }

    void aLateCommitCannotLandBehindASeenRow()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY2(db.seed(&err), qPrintable(err));
        const QByteArray info = PgCluster::shared().conninfo(db.name());
        PgConnection slow(info);
        QVERIFY(slow.exec(QStringLiteral("BEGIN")).ok);
        QVERIFY(slow.exec(kUpsert, {uid::A, QVariant(), QStringLiteral("notes"), 10, 1, QStringLiteral("2026-01-01T00:00:00Z")}).ok);

        std::atomic<bool> done{false};
        std::thread other([&] {
            PgConnection fast(info);
            fast.exec(kUpsert, {uid::A, QVariant(), QStringLiteral("notes"), 11, 1, QStringLiteral("2026-01-01T00:00:00Z")});
            done = true;
        });
        // The second writer of the scope waits for the first to commit.
        QTest::qWait(300);
        const bool overtook = done.load();
        QVERIFY(slow.exec(QStringLiteral("COMMIT")).ok);
        other.join();
        QVERIFY(!overtook);
        const qint64 a = stored(db, uid::A, QVariant(), QStringLiteral("notes"), 10).value(QStringLiteral("us")).toLongLong();
        const qint64 b = stored(db, uid::A, QVariant(), QStringLiteral("notes"), 11).value(QStringLiteral("us")).toLongLong();
        QVERIFY(b > a);

        // Another scope does not wait on this one.
        QVERIFY(slow.exec(QStringLiteral("BEGIN")).ok);
        QVERIFY(slow.exec(kUpsert, {uid::A, QVariant(), QStringLiteral("notes"), 12, 1, QStringLiteral("2026-01-01T00:00:00Z")}).ok);
        PgConnection elsewhere(info);
        QElapsedTimer t;
        t.start();
        QVERIFY(elsewhere.exec(kUpsert, {uid::B, QVariant(), QStringLiteral("notes"), 12, 1, QStringLiteral("2026-01-01T00:00:00Z")}).ok);
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(slow.exec(QStringLiteral("ROLLBACK")).ok);
    }

    // The higher version wins whatever the order of arrival; equal versions
    // from two devices go to the larger device id; a device rewriting its
    // own version still writes.
    void theHigherVersionWinsWhateverArrivesLast_data()
    {
        QTest::addColumn<QList<qint64>>("pushed");
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QList<qint64>>("storedAfter");
        QTest::addColumn<QStringList>("deviceAfter");
        // Device a is A's, device b is D's (a device id is its member's alone).
        const QString a = QStringLiteral("aaaaaaaaaaaaaaaa19b2c3d4e5f");
        const QString b = QStringLiteral("bbbbbbbbbbbbbbbb19b2c3d4e5f");
        QTest::newRow("first insert keeps its version") << QList<qint64>{3} << QStringList{a} << QList<qint64>{3} << QStringList{a};
        QTest::newRow("a higher version is kept") << QList<qint64>{3, 7} << QStringList{a, b} << QList<qint64>{3, 7} << QStringList{a, b};
        QTest::newRow("a lower version pushed last loses") << QList<qint64>{7, 2} << QStringList{a, b} << QList<qint64>{7, 7} << QStringList{a, a};
        QTest::newRow("one lower than stored loses") << QList<qint64>{5, 4} << QStringList{b, a} << QList<qint64>{5, 5} << QStringList{b, b};
        QTest::newRow("equal: the larger device wins arriving last") << QList<qint64>{3, 3} << QStringList{a, b} << QList<qint64>{3, 3} << QStringList{a, b};
        QTest::newRow("equal: the smaller device loses arriving last") << QList<qint64>{3, 3} << QStringList{b, a} << QList<qint64>{3, 3} << QStringList{b, b};
        QTest::newRow("equal from the same device rewrites") << QList<qint64>{3, 3} << QStringList{a, a} << QList<qint64>{3, 3} << QStringList{a, a};
        // The bound: a new row at most 1000000, an update at most 1000000 above the stored one.
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        QTest::newRow("an absurd first version") << QList<qint64>{top} << QStringList{a} << QList<qint64>{1000000} << QStringList{a};
        QTest::newRow("the largest first version") << QList<qint64>{1000000} << QStringList{a} << QList<qint64>{1000000} << QStringList{a};
        QTest::newRow("an absurd jump, then a stale write")
            << QList<qint64>{3, top, 5} << QStringList{a, b, a} << QList<qint64>{3, 1000003, 1000003} << QStringList{a, b, b};
        QTest::newRow("the largest jump") << QList<qint64>{3, 1000003} << QStringList{a, b} << QList<qint64>{3, 1000003} << QStringList{a, b};
    }
    void theHigherVersionWinsWhateverArrivesLast()
    {
        QFETCH(QList<qint64>, pushed);
        QFETCH(QStringList, devices);
        QFETCH(QList<qint64>, storedAfter);
        QFETCH(QStringList, deviceAfter);
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY2(db.seed(&err), qPrintable(err));
        const QString upsert = QStringLiteral(
            "INSERT INTO public.sync_metadata AS _t (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES ($1::uuid, $2::uuid, 'payments', 5, $3::bigint, $4, false, $5, now()) "
            "ON CONFLICT (scope_id, table_name, record_id) DO UPDATE SET user_id = EXCLUDED.user_id, version = EXCLUDED.version, "
            "device_id = EXCLUDED.device_id, encrypted_payload = EXCLUDED.encrypted_payload, updated_at = EXCLUDED.updated_at "
            "RETURNING version, device_id");
        for (int i = 0; i < pushed.size(); ++i) {
            // Team T: device b is another member's, with the finance right.
            const bool second = devices[i] == QStringLiteral("bbbbbbbbbbbbbbbb19b2c3d4e5f");
            const QString persona = second ? QStringLiteral("D") : QStringLiteral("A");
            const QString user = second ? uid::D : uid::A;
            const QString payload = devices[i] + QStringLiteral(".") + QString::number(i);
            const QVariantMap before = storedInTeam(db);
            const PgResult r = db.request(persona, upsert, {user, uid::teamT, pushed[i], devices[i], payload}, true);
            QVERIFY2(r.ok, qPrintable(r.message));
            const QVariantMap after = storedInTeam(db);
            QCOMPARE(after.value(QStringLiteral("version")).toLongLong(), storedAfter[i]);
            const bool won = deviceAfter[i] == devices[i];
            // The answer holds only a row that was written: a losing device learns it at once.
            QCOMPARE(r.rows.size(), won ? 1 : 0);
            if (!won) // and the row keeps its place in the pull order
                QCOMPARE(after.value(QStringLiteral("us")), before.value(QStringLiteral("us")));
            QCOMPARE(after.value(QStringLiteral("p")).toString().section(u'.', 0, 0), deviceAfter[i]);
        }
    }

    // A row stored at the top of bigint before the bound (the frozen
    // payment), which no device can take, is mended by the next write; what
    // follows counts up from there within the bound.
    void aRowAtTheTopStillTakesWrites()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY2(db.seed(&err), qPrintable(err));
        // Stored as the old rule left it: past today's triggers.
        QVERIFY(db.admin().exec(QStringLiteral("SET session_replication_role = replica")).ok);
        QVERIFY(db.admin().exec(QStringLiteral("INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version) "
                                               "VALUES ($1::uuid, $2::uuid, 'payments', 6, 9223372036854775807)"),
                                {uid::A, uid::teamT}).ok);
        QVERIFY(db.admin().exec(QStringLiteral("SET session_replication_role = origin")).ok);
        const QList<QPair<qint64, qint64>> pushes = {{5, 5}, {std::numeric_limits<qint64>::max(), 5 + 1'000'000}};
        for (const auto &[sent, kept] : pushes) {
            const PgResult r = db.request(QStringLiteral("D"), kUpsert, {uid::D, uid::teamT, QStringLiteral("payments"), 6, sent,
                                                                        QStringLiteral("2026-01-01T00:00:00Z")}, true);
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(stored(db, uid::D, uid::teamT, QStringLiteral("payments"), 6).value(QStringLiteral("version")).toLongLong(), kept);
        }
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSyncOrder)
#include "tst_syncorder.moc"
