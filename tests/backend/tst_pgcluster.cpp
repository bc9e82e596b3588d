#include "../common/testmain.h"
#include "cloudgw/pgcluster.h"

#include <QTest>

using namespace tarvolen::cloudgw;

class TestPgCluster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        // setup.sh installs PostgreSQL: not starting is a failure, never a skip.
        QVERIFY2(PgCluster::shared().ensureStarted(&err), qPrintable(err));
    }

    void clonesAreSeparate()
    {
        QString err;
        const QString a = PgCluster::shared().createDatabaseFromTemplate(&err);
        QVERIFY2(!a.isEmpty(), qPrintable(err));
        const QString b = PgCluster::shared().createDatabaseFromTemplate(&err);
        QVERIFY2(!b.isEmpty(), qPrintable(err));
        QVERIFY(a != b);

        PgConnection ca(PgCluster::shared().conninfo(a));
        QVERIFY2(ca.isOpen(), qPrintable(ca.errorMessage()));
        QVERIFY(ca.exec(QStringLiteral("CREATE TABLE scratch (v int)")).ok);
        PgConnection cb(PgCluster::shared().conninfo(b));
        const PgResult r = cb.exec(QStringLiteral("SELECT * FROM scratch"));
        QVERIFY(!r.ok);
        QCOMPARE(r.sqlState, QStringLiteral("42P01"));
    }

    void bindsValuesAndReadsTypes()
    {
        QString err;
        const QString db = PgCluster::shared().createDatabaseFromTemplate(&err);
        PgConnection c(PgCluster::shared().conninfo(db));
        const PgResult r = c.exec(QStringLiteral("SELECT $1::int AS n, $2::text AS t, $3::bool AS b, $4::text AS z, "
                                                 "'{\"a\":1}'::jsonb AS j"),
                                  {42, QStringLiteral("it's; DROP TABLE x"), true, QVariant()});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0].value(QStringLiteral("n")).toLongLong(), 42);
        QCOMPARE(r.rows[0].value(QStringLiteral("t")).toString(), QStringLiteral("it's; DROP TABLE x"));
        QCOMPARE(r.rows[0].value(QStringLiteral("b")), QVariant(true));
        QVERIFY(r.rows[0].value(QStringLiteral("z")).isNull());
        QCOMPARE(r.rows[0].value(QStringLiteral("j")).toString(), QStringLiteral("{\"a\": 1}"));
    }

    void raisedMessageAndStateComeBack()
    {
        QString err;
        const QString db = PgCluster::shared().createDatabaseFromTemplate(&err);
        PgConnection c(PgCluster::shared().conninfo(db));
        const PgResult r = c.exec(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'rate limit' USING ERRCODE = 'P0001'; END $$"));
        QVERIFY(!r.ok);
        QCOMPARE(r.sqlState, QStringLiteral("P0001"));
        QCOMPARE(r.message, QStringLiteral("rate limit"));
    }

    void requestRoleSeesClaims()
    {
        QString err;
        const QString db = PgCluster::shared().createDatabaseFromTemplate(&err);
        PgConnection c(PgCluster::shared().conninfo(db, QStringLiteral("authenticator")));
        QVERIFY2(c.isOpen(), qPrintable(c.errorMessage()));
        QVERIFY(c.exec(QStringLiteral("BEGIN")).ok);
        QVERIFY(c.exec(QStringLiteral("SET LOCAL ROLE authenticated")).ok);
        QVERIFY(c.exec(QStringLiteral("SELECT set_config('request.jwt.claims', $1, true)"),
                       {QStringLiteral(R"({"sub":"00000000-0000-0000-0000-00000000000a","role":"authenticated"})")})
                    .ok);
        const PgResult r = c.exec(QStringLiteral("SELECT auth.uid()::text AS uid, auth.role() AS role, current_user AS who"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0].value(QStringLiteral("uid")).toString(), QStringLiteral("00000000-0000-0000-0000-00000000000a"));
        QCOMPARE(r.rows[0].value(QStringLiteral("role")).toString(), QStringLiteral("authenticated"));
        QCOMPARE(r.rows[0].value(QStringLiteral("who")).toString(), QStringLiteral("authenticated"));
        QVERIFY(c.exec(QStringLiteral("COMMIT")).ok);
        // The setting was local to the transaction.
        const PgResult after = c.exec(QStringLiteral("SELECT current_setting('request.jwt.claims', true) AS claims, "
                                                     "current_user AS who"));
        QVERIFY2(after.ok, qPrintable(after.message));
        QCOMPARE(after.rows.size(), 1);
        QCOMPARE(after.rows[0].value(QStringLiteral("claims")).toString(), QString());
        QCOMPARE(after.rows[0].value(QStringLiteral("who")).toString(), QStringLiteral("authenticator"));
        // The login role itself reaches no table.
        QCOMPARE(c.exec(QStringLiteral("SELECT * FROM auth.users")).sqlState, QStringLiteral("42501"));
    }

    void storagePathHelpers()
    {
        QString err;
        const QString db = PgCluster::shared().createDatabaseFromTemplate(&err);
        PgConnection c(PgCluster::shared().conninfo(db));
        const PgResult r = c.exec(QStringLiteral("SELECT (storage.foldername('u1/t2/a.png'))[1] AS first, "
                                                 "array_length(storage.foldername('a.png'), 1) AS none"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows[0].value(QStringLiteral("first")).toString(), QStringLiteral("u1"));
        QVERIFY(r.rows[0].value(QStringLiteral("none")).isNull());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPgCluster)
#include "tst_pgcluster.moc"
