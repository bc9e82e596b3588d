// The shipped SQL as a whole: it applies to an empty database and again
// without change, every table has row security, definer functions pin their
// search path, only the RPCs are callable, and the shims behave as the
// hosted project does.
#include "../common/testmain.h"
#include "backendfixture.h"

using namespace tarvolen::test;

namespace {

// Everything the migrations decide, as sorted text lines (no OIDs; access
// lists sorted, since a revoke and a grant may reorder an equal list).
const char *const fingerprintSql = R"SQL(
WITH s(n) AS (VALUES ('public'), ('private'), ('storage'), ('auth'))
SELECT line FROM (
  SELECT format('col %s.%s.%s %s null=%s def=%s gen=%s', table_schema, table_name, column_name, data_type,
                is_nullable, column_default, generation_expression) AS line
    FROM information_schema.columns WHERE table_schema IN (SELECT n FROM s)
  UNION ALL
  SELECT format('con %s %s %s', conrelid::regclass, conname, pg_get_constraintdef(c.oid))
    FROM pg_constraint c JOIN pg_namespace ns ON ns.oid = c.connamespace WHERE ns.nspname IN (SELECT n FROM s)
  UNION ALL
  SELECT format('idx %s', indexdef) FROM pg_indexes WHERE schemaname IN (SELECT n FROM s)
  UNION ALL
  SELECT format('pol %s.%s %s %s %s %s using=%s check=%s', schemaname, tablename, policyname, permissive, roles, cmd,
                qual, with_check)
    FROM pg_policies WHERE schemaname IN (SELECT n FROM s)
  UNION ALL
  SELECT format('fn %s.%s(%s) %s definer=%s config=%s acl=%s', ns.nspname, p.proname,
                pg_get_function_identity_arguments(p.oid), md5(pg_get_functiondef(p.oid)), p.prosecdef, p.proconfig, (SELECT string_agg(x::text, ',' ORDER BY x::text) FROM unnest(p.proacl) x))
    FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace WHERE ns.nspname IN (SELECT n FROM s)
  UNION ALL
  SELECT format('rel %s.%s kind=%s rls=%s acl=%s', ns.nspname, c.relname, c.relkind, c.relrowsecurity, (SELECT string_agg(x::text, ',' ORDER BY x::text) FROM unnest(c.relacl) x))
    FROM pg_class c JOIN pg_namespace ns ON ns.oid = c.relnamespace WHERE ns.nspname IN (SELECT n FROM s)
  UNION ALL
  SELECT format('colacl %s.%s %s', a.attrelid::regclass, a.attname, (SELECT string_agg(x::text, ',' ORDER BY x::text) FROM unnest(a.attacl) x))
    FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace ns ON ns.oid = c.relnamespace
   WHERE ns.nspname IN (SELECT n FROM s) AND a.attacl IS NOT NULL
  UNION ALL
  SELECT format('trg %s', pg_get_triggerdef(t.oid)) FROM pg_trigger t WHERE NOT t.tgisinternal
  UNION ALL
  SELECT format('pub %s %s.%s', pubname, schemaname, tablename) FROM pg_publication_tables
  UNION ALL
  SELECT format('nsp %s %s', nspname, (SELECT string_agg(x::text, ',' ORDER BY x::text) FROM unnest(nspacl) x)) FROM pg_namespace WHERE nspname IN (SELECT n FROM s)
  UNION ALL
  SELECT format('defacl %s %s', defaclobjtype, (SELECT string_agg(x::text, ',' ORDER BY x::text) FROM unnest(defaclacl) x)) FROM pg_default_acl
  UNION ALL
  SELECT format('bucket %s %s %s', id, name, public) FROM storage.buckets
) x ORDER BY line
)SQL";

QStringList fingerprint(PgConnection &c)
{
    const PgResult r = c.exec(QString::fromUtf8(fingerprintSql));
    QStringList out;
    if (!r.ok)
        out << QStringLiteral("error: ") + r.message;
    for (const QVariantMap &row : r.rows)
        out << row.value(QStringLiteral("line")).toString();
    return out;
}

QStringList column(const PgResult &r, const QString &name)
{
    QStringList out;
    for (const QVariantMap &row : r.rows)
        out << row.value(name).toString();
    return out;
}

} // namespace

class TestBackendSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(PgCluster::shared().ensureStarted(&err), qPrintable(err));
    }

    void migrationsApplyTwiceToAnEmptyDatabase()
    {
        QString err;
        const QString db = PgCluster::shared().createEmptyDatabase(&err);
        QVERIFY2(!db.isEmpty(), qPrintable(err));
        {
            PgConnection c(PgCluster::shared().conninfo(db));
            QVERIFY2(c.isOpen(), qPrintable(c.errorMessage()));
            QVERIFY(!c.exec(QStringLiteral("SELECT 1 FROM public.app_config")).ok);
            QVERIFY2(PgCluster::applyAll(c, &err), qPrintable(err));
            const QStringList once = fingerprint(c);
            QVERIFY(once.size() > 100);
            QVERIFY2(PgCluster::applyAll(c, &err), qPrintable(err));
            const QStringList twice = fingerprint(c);
            QCOMPARE(twice, once);

            // The template every other test clones is the same schema.
            BackendDb clone;
            QVERIFY2(clone.open(&err), qPrintable(err));
            QCOMPARE(fingerprint(clone.admin()), once);
        }
        PgCluster::shared().dropDatabase(db);
    }

    void migrationsAgainKeepData()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY2(db.seed(&err), qPrintable(err));
        const QString counts = QStringLiteral(
            "SELECT (SELECT count(*) FROM public.teams) || ',' || (SELECT count(*) FROM public.team_members) || ',' || "
            "(SELECT count(*) FROM public.team_invites) || ',' || (SELECT count(*) FROM public.sync_metadata) || ',' || "
            "(SELECT count(*) FROM public.support_messages) || ',' || (SELECT count(*) FROM public.app_news_comments) || ',' || "
            "(SELECT count(*) FROM public.events) || ',' || (SELECT count(*) FROM private.stats) || ',' || "
            "(SELECT count(*) FROM storage.objects) || ',' || (SELECT count(*) FROM storage.buckets) AS c");
        const QString before = db.admin().exec(counts).rows.value(0).value(QStringLiteral("c")).toString();
        // Each comment is two rows: the author's and the copy others read;
        // the stats hold the seed's figure and the three counted before
        // figures came from signed-in callers.
        QCOMPARE(before, QStringLiteral("2,5,3,4,3,4,1,4,2,1"));
        const QStringList schema = fingerprint(db.admin());
        QVERIFY2(PgCluster::applyAll(db.admin(), &err), qPrintable(err));
        QCOMPARE(db.admin().exec(counts).rows.value(0).value(QStringLiteral("c")).toString(), before);
        QCOMPARE(fingerprint(db.admin()), schema);
    }

    void everyTableHasRowSecurity()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        const PgResult r = db.admin().exec(QStringLiteral(
            "SELECT ns.nspname || '.' || c.relname AS t FROM pg_class c JOIN pg_namespace ns ON ns.oid = c.relnamespace "
            "WHERE ns.nspname IN ('public', 'private', 'storage') AND c.relkind IN ('r', 'p') AND NOT c.relrowsecurity"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(column(r, QStringLiteral("t")), QStringList());
        // And there are tables to speak of.
        QVERIFY(db.admin().exec(QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname = 'public'")).rows.size() >= 12);
    }

    void definerFunctionsPinSearchPath()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        const PgResult r = db.admin().exec(QStringLiteral(
            "SELECT ns.nspname || '.' || p.proname AS f FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace "
            "WHERE ns.nspname IN ('public', 'private') AND p.prosecdef "
            "AND NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) cfg WHERE cfg LIKE 'search\\_path=%')"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(column(r, QStringLiteral("f")), QStringList());
        QVERIFY(db.admin().exec(QStringLiteral("SELECT 1 FROM pg_proc WHERE prosecdef AND proname = 'redeem_invite'")).rows.size() == 1);
    }

    void onlyRpcsAreCallable_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("callable");
        QTest::newRow("anon") << QStringLiteral("anon")
                              << QStringList{QStringLiteral("public.bump_stat"), QStringLiteral("public.public_stats"),
                                             QStringLiteral("public.submit_feedback")};
        // The private helpers are evaluated inside the signed-in role's
        // policies, so it needs them; the REST layer does not expose private.
        QTest::newRow("authenticated")
            << QStringLiteral("authenticated")
            << QStringList{QStringLiteral("private.is_own_comment_copy"), QStringLiteral("private.is_team_member"),
                           QStringLiteral("private.sync_row_writable"), QStringLiteral("private.team_is_empty"),
                           QStringLiteral("private.team_role"), QStringLiteral("public.bump_stat"),
                           QStringLiteral("public.public_stats"), QStringLiteral("public.redeem_invite"),
                           QStringLiteral("public.revoke_invite"), QStringLiteral("public.submit_feedback")};
        QTest::newRow("PUBLIC") << QStringLiteral("public") << QStringList();
    }

    void onlyRpcsAreCallable()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, callable);
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        const QString check = role == QLatin1String("public")
            ? QStringLiteral("EXISTS (SELECT 1 FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a "
                             "WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE')")
            : QStringLiteral("has_function_privilege('%1', p.oid, 'EXECUTE')").arg(role);
        const PgResult r = db.admin().exec(QStringLiteral(
            "SELECT ns.nspname || '.' || p.proname AS f FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace "
            "WHERE ns.nspname IN ('public', 'private') AND %1 ORDER BY 1").arg(check));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(column(r, QStringLiteral("f")), callable);
    }

    void realtimePublication()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        const PgResult r = db.admin().exec(QStringLiteral(
            "SELECT schemaname || '.' || tablename AS t FROM pg_publication_tables WHERE pubname = 'supabase_realtime' ORDER BY 1"));
        QCOMPARE(column(r, QStringLiteral("t")), (QStringList{QStringLiteral("public.support_messages"), QStringLiteral("public.sync_metadata")}));
    }

    void supportBucketIsPrivate()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        const PgResult r = db.admin().exec(QStringLiteral("SELECT public FROM storage.buckets WHERE id = 'support'"));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0].value(QStringLiteral("public")), QVariant(false));
    }

    // The shims grant new public tables to the request roles as the hosted
    // project does, so a table shipped without row security leaks here too.
    void tableWithoutRowSecurityLeaks()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        QVERIFY(db.admin().exec(QStringLiteral("CREATE TABLE public.leaky (secret text); INSERT INTO public.leaky VALUES ('x')")).ok);
        QCOMPARE(db.request(QStringLiteral("anon"), QStringLiteral("SELECT * FROM public.leaky")).affected, 1);
        QCOMPARE(db.request(QStringLiteral("C"), QStringLiteral("DELETE FROM public.leaky")).affected, 1);
        QVERIFY(db.admin().exec(QStringLiteral("ALTER TABLE public.leaky ENABLE ROW LEVEL SECURITY")).ok);
        QCOMPARE(db.request(QStringLiteral("anon"), QStringLiteral("SELECT * FROM public.leaky")).affected, 0);
        // New functions are callable by everyone until revoked, as there.
        QVERIFY(db.admin().exec(QStringLiteral("CREATE FUNCTION public.helper() RETURNS int LANGUAGE sql AS 'SELECT 1'")).ok);
        QVERIFY(db.request(QStringLiteral("anon"), QStringLiteral("SELECT public.helper()")).ok);
    }

    void claimsReachTheHelpers()
    {
        BackendDb db;
        QString err;
        QVERIFY2(db.open(&err), qPrintable(err));
        const PgResult r = db.request(QStringLiteral("C"),
                                      QStringLiteral("SELECT auth.uid()::text AS u, auth.role() AS r, "
                                                     "(auth.jwt() ->> 'is_anonymous')::boolean AS anon, current_user AS who"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows[0].value(QStringLiteral("u")).toString(), uid::C);
        QCOMPARE(r.rows[0].value(QStringLiteral("r")).toString(), QStringLiteral("authenticated"));
        QCOMPARE(r.rows[0].value(QStringLiteral("anon")), QVariant(true));
        QCOMPARE(r.rows[0].value(QStringLiteral("who")).toString(), QStringLiteral("authenticated"));
        const PgResult a = db.request(QStringLiteral("anon"), QStringLiteral("SELECT auth.uid() AS u, auth.role() AS r"));
        QVERIFY(a.rows[0].value(QStringLiteral("u")).isNull());
        QCOMPARE(a.rows[0].value(QStringLiteral("r")).toString(), QStringLiteral("anon"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestBackendSchema)
#include "tst_backendschema.moc"
