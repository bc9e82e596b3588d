// Who may read and write what: every table and rule of the backend, each
// case run as the gateway runs a request.
#include "../common/testmain.h"
#include "backendfixture.h"

using namespace tarvolen::test;

namespace {
const QString big(int n) { return QString(n, QLatin1Char('x')); }
}

class TestRlsMatrix : public QObject
{
    Q_OBJECT

    BackendDb m_db;

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(m_db.open(&err), qPrintable(err));
        QVERIFY2(m_db.seed(&err), qPrintable(err));
    }

    void matrix_data()
    {
        QTest::addColumn<QString>("persona");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *persona, const QString &sql, const QString &expected,
                            const QVariantList &params = {}) {
            QTest::newRow(name) << QString::fromLatin1(persona) << sql << params << expected;
        };
        const QString A = uid::A, B = uid::B, M = uid::M, T = uid::teamT, U = uid::teamU;

        // app_config, app_releases, app_news: readable by all, written by nobody here.
        for (const char *t : {"app_config", "app_releases", "app_news"}) {
            const QString table = QString::fromLatin1(t);
            QTest::newRow(qPrintable(table + QStringLiteral(" anon select"))) << QStringLiteral("anon")
                << QStringLiteral("SELECT * FROM public.") + table << QVariantList{} << QStringLiteral("rows:1");
            QTest::newRow(qPrintable(table + QStringLiteral(" A select"))) << QStringLiteral("A")
                << QStringLiteral("SELECT * FROM public.") + table << QVariantList{} << QStringLiteral("rows:1");
            for (const char *who : {"anon", "A"}) {
                const QString w = QString::fromLatin1(who);
                QTest::newRow(qPrintable(table + QLatin1Char(' ') + w + QStringLiteral(" update")))
                    << w << QStringLiteral("UPDATE public.") + table + QStringLiteral(" SET ") +
                           (table == QLatin1String("app_config") ? QStringLiteral("value = '0'")
                            : table == QLatin1String("app_releases") ? QStringLiteral("url = 'https://evil.test/x.exe'")
                                                                     : QStringLiteral("title = 'x'"))
                    << QVariantList{} << QStringLiteral("err:42501");
                QTest::newRow(qPrintable(table + QLatin1Char(' ') + w + QStringLiteral(" delete")))
                    << w << QStringLiteral("DELETE FROM public.") + table << QVariantList{} << QStringLiteral("err:42501");
                // Row security does not cover TRUNCATE; the grant must.
                QTest::newRow(qPrintable(table + QLatin1Char(' ') + w + QStringLiteral(" truncate")))
                    << w << QStringLiteral("TRUNCATE public.") + table + QStringLiteral(" CASCADE") << QVariantList{}
                    << QStringLiteral("err:42501");
            }
        }
        row("app_config A insert", "A", "INSERT INTO public.app_config (key, value) VALUES ('feature.ai', '0')", "err:42501");
        row("app_config anon insert", "anon", "INSERT INTO public.app_config (key, value) VALUES ('feature.ai', '0')", "err:42501");
        row("app_releases A insert", "A",
            "INSERT INTO public.app_releases (version, build, platform, url) VALUES ('9', 9999, 'linux', 'https://evil.test')",
            "err:42501");
        row("app_news A insert", "A", "INSERT INTO public.app_news (title) VALUES ('x')", "err:42501");

        // events: insert-only, bounded, no user identity.
        const QString ev = QStringLiteral("INSERT INTO public.events (install_id, event, props, app_version, client_ts) "
                                          "VALUES ($1, $2, $3::jsonb, '1.0', '2026-01-01T00:00:00.000Z')");
        row("events anon insert", "anon", ev, "rows:1", {QStringLiteral("0123456789abcdef"), QStringLiteral("app_open"), QStringLiteral("{\"days_since_install\":3}")});
        row("events A insert", "A", ev, "rows:1", {QStringLiteral("0123456789abcdef"), QStringLiteral("app_open"), QStringLiteral("{}")});
        row("events anon select", "anon", "SELECT * FROM public.events", "err:42501");
        row("events A select", "A", "SELECT * FROM public.events", "err:42501");
        row("events anon update", "anon", "UPDATE public.events SET event = 'x'", "err:42501");
        row("events anon delete", "anon", "DELETE FROM public.events", "err:42501");
        row("events A delete", "A", "DELETE FROM public.events", "err:42501");
        row("events no created_at", "anon",
            "INSERT INTO public.events (install_id, event, created_at) VALUES ('0123456789abcdef', 'x', now())", "err:42501");
        row("events no user column", "anon",
            "INSERT INTO public.events (install_id, event, user_id) VALUES ('0123456789abcdef', 'x', NULL)", "err:42703");
        row("events bad install id", "anon", ev, "err:23514", {QStringLiteral("ABC"), QStringLiteral("app_open"), QStringLiteral("{}")});
        row("events bad name", "anon", ev, "err:23514", {QStringLiteral("0123456789abcdef"), QStringLiteral("DROP;"), QStringLiteral("{}")});
        row("events props not object", "anon", ev, "err:23514", {QStringLiteral("0123456789abcdef"), QStringLiteral("x"), QStringLiteral("[1]")});
        row("events props too big", "anon", ev, "err:23514",
            {QStringLiteral("0123456789abcdef"), QStringLiteral("x"), QStringLiteral("{\"a\":\"%1\"}").arg(big(5000))});

        // Private tables and the auth schema are out of reach.
        row("stats anon select", "anon", "SELECT * FROM private.stats", "err:42501");
        row("stats A update", "A", "UPDATE private.stats SET value = 0", "err:42501");
        row("feedback A select", "A", "SELECT * FROM private.feedback", "err:42501");
        row("feedback anon insert", "anon", "INSERT INTO private.feedback (sender, account, body) VALUES ('x', 'x', 'x')", "err:42501");
        row("auth.users A select", "A", "SELECT * FROM auth.users", "err:42501");

        // teams: by the owner; seen by owner and members.
        row("teams A select", "A", "SELECT * FROM public.teams", "rows:1");
        row("teams member select", "M", "SELECT * FROM public.teams", "rows:1");
        row("teams B select", "B", "SELECT * FROM public.teams", "rows:1");
        row("teams non-member T", "B", QStringLiteral("SELECT * FROM public.teams WHERE id = '%1'").arg(T), "rows:0");
        row("teams C select", "C", "SELECT * FROM public.teams", "rows:0");
        row("teams anon select", "anon", "SELECT * FROM public.teams", "err:42501");
        row("teams B create", "B", QStringLiteral("INSERT INTO public.teams (name, owner_id) VALUES ('New', '%1')").arg(B), "rows:1");
        row("teams B create for A", "B", QStringLiteral("INSERT INTO public.teams (name, owner_id) VALUES ('New', '%1')").arg(A), "err:42501");
        row("teams create with id", "B",
            QStringLiteral("INSERT INTO public.teams (id, name, owner_id) VALUES (gen_random_uuid(), 'New', '%1')").arg(B), "err:42501");
        row("teams anon create", "anon", "INSERT INTO public.teams (name, owner_id) VALUES ('New', NULL)", "err:42501");
        row("teams owner rename", "A", QStringLiteral("UPDATE public.teams SET name = 'T2' WHERE id = '%1'").arg(T), "rows:1");
        row("teams member rename", "M", QStringLiteral("UPDATE public.teams SET name = 'T2' WHERE id = '%1'").arg(T), "rows:0");
        row("teams non-member rename", "B", QStringLiteral("UPDATE public.teams SET name = 'T2' WHERE id = '%1'").arg(T), "rows:0");
        row("teams owner hands over", "A", QStringLiteral("UPDATE public.teams SET owner_id = '%1' WHERE id = '%2'").arg(B, T), "err:42501");
        row("teams member delete", "M", QStringLiteral("DELETE FROM public.teams WHERE id = '%1'").arg(T), "rows:0");
        row("teams non-member delete", "B", QStringLiteral("DELETE FROM public.teams WHERE id = '%1'").arg(T), "rows:0");
        row("teams owner delete", "A", QStringLiteral("DELETE FROM public.teams WHERE id = '%1'").arg(T), "rows:1");

        // team_members.
        row("members owner select", "A", "SELECT * FROM public.team_members", "rows:4");
        row("members member select", "M", "SELECT * FROM public.team_members", "rows:4");
        row("members non-member select", "B", "SELECT * FROM public.team_members", "rows:1");
        row("members non-member T", "B", QStringLiteral("SELECT * FROM public.team_members WHERE team_id = '%1'").arg(T), "rows:0");
        row("members C select", "C", "SELECT * FROM public.team_members", "rows:0");
        row("members anon select", "anon", "SELECT * FROM public.team_members", "err:42501");
        row("members creator owner row", "C",
            "INSERT INTO public.teams (name, owner_id) VALUES ('C team', auth.uid());"
            "INSERT INTO public.team_members (team_id, user_id, role, display_name) "
            "SELECT id, auth.uid(), 'owner', 'Сева' FROM public.teams WHERE name = 'C team'",
            "rows:1");
        row("members creator as editor", "C",
            "INSERT INTO public.teams (name, owner_id) VALUES ('C team', auth.uid());"
            "INSERT INTO public.team_members (team_id, user_id, role) "
            "SELECT id, auth.uid(), 'editor' FROM public.teams WHERE name = 'C team'",
            "err:42501");
        row("members creator adds another", "C",
            QStringLiteral("INSERT INTO public.teams (name, owner_id) VALUES ('C team', auth.uid());"
                           "INSERT INTO public.team_members (team_id, user_id, role) "
                           "SELECT id, '%1', 'owner' FROM public.teams WHERE name = 'C team'").arg(B),
            "err:42501");
        row("members owner row into full team", "A",
            QStringLiteral("INSERT INTO public.team_members (team_id, user_id, role) VALUES ('%1', '%2', 'owner')").arg(T, A),
            "err:42501");
        row("members non-member joins", "B",
            QStringLiteral("INSERT INTO public.team_members (team_id, user_id, role) VALUES ('%1', '%2', 'editor')").arg(T, B),
            "err:42501");
        row("members owner adds B", "A",
            QStringLiteral("INSERT INTO public.team_members (team_id, user_id, role) VALUES ('%1', '%2', 'editor')").arg(T, B),
            "err:42501");
        row("members own job function", "M",
            QStringLiteral("UPDATE public.team_members SET job_function = 'монтажник' WHERE team_id = '%1' AND user_id = '%2'").arg(T, M),
            "rows:1");
        row("members own display name", "M",
            QStringLiteral("UPDATE public.team_members SET display_name = 'Михаил' WHERE user_id = '%1'").arg(M), "rows:1");
        row("members own role", "M",
            QStringLiteral("UPDATE public.team_members SET role = 'owner' WHERE user_id = '%1'").arg(M), "err:42501");
        row("members job function too long", "M",
            QStringLiteral("UPDATE public.team_members SET job_function = '%1' WHERE user_id = '%2'").arg(big(41), M), "err:23514");
        row("members other's job function", "M",
            QStringLiteral("UPDATE public.team_members SET job_function = 'x' WHERE user_id = '%1'").arg(A), "rows:0");
        row("members non-member update", "B",
            QStringLiteral("UPDATE public.team_members SET job_function = 'x' WHERE team_id = '%1'").arg(T), "rows:0");
        row("members leave", "M", QStringLiteral("DELETE FROM public.team_members WHERE user_id = '%1'").arg(M), "rows:1");
        row("members owner cannot leave", "A",
            QStringLiteral("DELETE FROM public.team_members WHERE team_id = '%1' AND user_id = '%2'").arg(T, A), "rows:0");
        row("members owner removes", "A", QStringLiteral("DELETE FROM public.team_members WHERE user_id = '%1'").arg(M), "rows:1");
        row("members admin removes", "D", QStringLiteral("DELETE FROM public.team_members WHERE user_id = '%1'").arg(M), "rows:0");
        row("members member removes", "M", QStringLiteral("DELETE FROM public.team_members WHERE user_id = '%1'").arg(uid::V), "rows:0");
        row("members non-member removes", "B", QStringLiteral("DELETE FROM public.team_members WHERE user_id = '%1'").arg(M), "rows:0");

        // team_invites: written by owner or admin, never read.
        const QString inv = QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key) "
                                           "VALUES ($1, auth.uid(), $2, $3, 'k')");
        row("invites owner", "A", inv, "rows:1", {T, QStringLiteral("editor"), hash64('1')});
        row("invites admin makes admin", "D", inv, "rows:1", {T, QStringLiteral("admin"), hash64('2')});
        row("invites editor", "M", inv, "err:42501", {T, QStringLiteral("editor"), hash64('3')});
        row("invites viewer", "V", inv, "err:42501", {T, QStringLiteral("viewer"), hash64('3')});
        row("invites non-member", "B", inv, "err:42501", {T, QStringLiteral("editor"), hash64('3')});
        row("invites anon", "anon", inv, "err:42501", {T, QStringLiteral("editor"), hash64('3')});
        row("invites owner role", "A", inv, "err:42501", {T, QStringLiteral("owner"), hash64('3')});
        row("invites as another", "A",
            QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key) "
                           "VALUES ('%1', '%2', 'editor', '%3', 'k')").arg(T, M, hash64('4')),
            "err:42501");
        row("invites own expiry", "A",
            QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key, expires_at) "
                           "VALUES ('%1', auth.uid(), 'editor', '%2', 'k', now() + interval '10 years')").arg(T, hash64('5')),
            "err:42501");
        row("invites owner select", "A", "SELECT * FROM public.team_invites", "err:42501");
        row("invites owner update", "A", "UPDATE public.team_invites SET used_at = NULL", "err:42501");
        row("invites owner delete", "A", "DELETE FROM public.team_invites", "err:42501");

        // sync_metadata.
        const QString push = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES ($1, $2, $3, $4, 2, 'dev', false, $5, now())");
        const QString upsert = push + QStringLiteral(
            " ON CONFLICT (scope_id, table_name, record_id) DO UPDATE SET user_id = excluded.user_id, "
            "version = excluded.version, encrypted_payload = excluded.encrypted_payload");
        row("sync A select", "A", "SELECT * FROM public.sync_metadata", "rows:2");
        row("sync member select", "M", "SELECT * FROM public.sync_metadata", "rows:1");
        row("sync B select", "B", "SELECT * FROM public.sync_metadata", "rows:2");
        row("sync non-member T", "B", QStringLiteral("SELECT * FROM public.sync_metadata WHERE team_id = '%1'").arg(T), "rows:0");
        row("sync C select", "C", "SELECT * FROM public.sync_metadata", "rows:0");
        row("sync anon select", "anon", "SELECT * FROM public.sync_metadata", "err:42501");
        row("sync anon insert", "anon", push, "err:42501", {A, QVariant(), QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync own push", "A", push, "rows:1", {A, QVariant(), QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync push as another", "A", push, "err:42501", {B, QVariant(), QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync member push", "M", push, "rows:1", {M, T, QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync viewer push", "V", push, "rows:1", {uid::V, T, QStringLiteral("clients"), 2, QStringLiteral("p")});
        row("sync member push as owner", "M", push, "err:42501", {A, T, QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync non-member push", "B", push, "err:42501", {B, T, QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync unknown table", "A", push, "err:23514", {A, QVariant(), QStringLiteral("secrets"), 2, QStringLiteral("p")});
        row("sync payload too big", "A", push, "err:23514", {A, QVariant(), QStringLiteral("notes"), 2, big(262145)});
        row("sync payload at bound", "A", push, "rows:1", {A, QVariant(), QStringLiteral("notes"), 2, big(262144)});
        row("sync scope sent", "A",
            QStringLiteral("INSERT INTO public.sync_metadata (user_id, table_name, record_id, scope_id) VALUES ('%1', 'notes', 9, 'own_x')").arg(A),
            "err:428C9");
        row("sync own repush", "A", upsert, "rows:1", {A, QVariant(), QStringLiteral("notes"), 1, QStringLiteral("p2")});
        row("sync member repush", "A", upsert, "rows:1", {A, T, QStringLiteral("notes"), 1, QStringLiteral("p2")});
        row("sync non-member repush", "B", upsert, "err:42501", {B, T, QStringLiteral("notes"), 1, QStringLiteral("p2")});
        row("sync own update", "A", QStringLiteral("UPDATE public.sync_metadata SET version = 5 WHERE user_id = '%1' AND team_id IS NULL").arg(A), "rows:1");
        row("sync other's update", "A", QStringLiteral("UPDATE public.sync_metadata SET version = 5 WHERE user_id = '%1'").arg(B), "rows:0");
        row("sync non-member update", "B", QStringLiteral("UPDATE public.sync_metadata SET version = 5 WHERE team_id = '%1'").arg(T), "rows:0");
        row("sync update to another", "A", QStringLiteral("UPDATE public.sync_metadata SET user_id = '%1' WHERE team_id IS NULL").arg(B), "err:42501");
        row("sync update into foreign team", "A", QStringLiteral("UPDATE public.sync_metadata SET team_id = '%1' WHERE team_id IS NULL").arg(U), "err:42501");
        row("sync own purge", "A", QStringLiteral("DELETE FROM public.sync_metadata WHERE user_id = '%1' AND team_id IS NULL").arg(A), "rows:1");
        row("sync owner team delete", "A", QStringLiteral("DELETE FROM public.sync_metadata WHERE team_id = '%1'").arg(T), "rows:0");
        row("sync member team delete", "M", "DELETE FROM public.sync_metadata", "rows:0");
        row("sync other's purge", "B", QStringLiteral("DELETE FROM public.sync_metadata WHERE user_id = '%1'").arg(A), "rows:0");

        // support_messages.
        const QString say = QStringLiteral("INSERT INTO public.support_messages (user_id, direction, author_uid, body) VALUES ($1, $2, $3, 'привет')");
        row("support A select", "A", "SELECT * FROM public.support_messages", "rows:2");
        row("support B select", "B", "SELECT * FROM public.support_messages", "rows:1");
        row("support C select", "C", "SELECT * FROM public.support_messages", "rows:0");
        row("support anon select", "anon", "SELECT * FROM public.support_messages", "err:42501");
        row("support anon insert", "anon", say, "err:42501", {A, QStringLiteral("in"), A});
        row("support A writes", "A", say, "rows:1", {A, QStringLiteral("in"), A});
        row("support forged reply", "A", say, "err:42501", {A, QStringLiteral("out"), A});
        row("support forged reply no author", "A", say, "err:42501", {A, QStringLiteral("out"), QVariant()});
        row("support into B's thread", "A", say, "err:42501", {B, QStringLiteral("in"), A});
        row("support other author", "A", say, "err:42501", {A, QStringLiteral("in"), B});
        row("support no author", "A", say, "err:42501", {A, QStringLiteral("in"), QVariant()});
        row("support read stamp on insert", "A",
            QStringLiteral("INSERT INTO public.support_messages (user_id, direction, author_uid, body, read_by_user_at) "
                           "VALUES ('%1', 'in', '%1', 'x', now())").arg(A), "err:42501");
        row("support dev stamp on insert", "A",
            QStringLiteral("INSERT INTO public.support_messages (user_id, direction, author_uid, body, read_by_dev_at) "
                           "VALUES ('%1', 'in', '%1', 'x', now())").arg(A), "err:42501");
        row("support own created_at", "A",
            QStringLiteral("INSERT INTO public.support_messages (user_id, direction, author_uid, body, created_at) "
                           "VALUES ('%1', 'in', '%1', 'x', now())").arg(A), "err:42501");
        row("support mark replies read", "A",
            QStringLiteral("UPDATE public.support_messages SET read_by_user_at = now() WHERE user_id = '%1' AND direction = 'out' "
                           "AND read_by_user_at IS NULL").arg(A), "rows:1");
        row("support mark own message", "A",
            QStringLiteral("UPDATE public.support_messages SET read_by_user_at = now() WHERE direction = 'in'"), "rows:0");
        row("support mark B's reply", "A",
            QStringLiteral("UPDATE public.support_messages SET read_by_user_at = now() WHERE user_id = '%1'").arg(B), "rows:0");
        row("support edit body", "A", "UPDATE public.support_messages SET body = 'x'", "err:42501");
        row("support turn into reply", "A", "UPDATE public.support_messages SET direction = 'out'", "err:42501");
        row("support dev stamp", "A", "UPDATE public.support_messages SET read_by_dev_at = now()", "err:42501");
        row("support delete", "A", "DELETE FROM public.support_messages", "err:42501");

        // storage.objects in the bucket support.
        const QString put = QStringLiteral("INSERT INTO storage.objects (bucket_id, name, owner) VALUES ($1, $2, auth.uid())");
        row("storage A select", "A", "SELECT * FROM storage.objects", "rows:1");
        row("storage B select", "B", "SELECT * FROM storage.objects", "rows:1");
        row("storage anon select", "anon", "SELECT * FROM storage.objects", "rows:0");
        row("storage own folder", "A", put, "rows:1", {QStringLiteral("support"), QString(A + QStringLiteral("/diagnostics_1.txt"))});
        row("storage nested own folder", "A", put, "rows:1", {QStringLiteral("support"), QString(A + QStringLiteral("/a/b.png"))});
        row("storage B's folder", "A", put, "err:42501", {QStringLiteral("support"), QString(B + QStringLiteral("/x.txt"))});
        row("storage no folder", "A", put, "err:42501", {QStringLiteral("support"), QStringLiteral("x.txt")});
        row("storage name only own id", "A", put, "err:42501", {QStringLiteral("support"), A});
        row("storage other bucket", "A", put, "err:42501", {QStringLiteral("avatars"), QString(A + QStringLiteral("/x.txt"))});
        row("storage anon upload", "anon", put, "err:42501", {QStringLiteral("support"), QString(A + QStringLiteral("/x.txt"))});
        row("storage replace own", "A", "UPDATE storage.objects SET metadata = '{\"size\":1}'", "rows:1");
        row("storage replace B's", "A",
            QStringLiteral("UPDATE storage.objects SET metadata = '{}' WHERE name = '%1/y.txt'").arg(B), "rows:0");
        row("storage move to B", "A",
            QStringLiteral("UPDATE storage.objects SET name = '%1/x.txt' WHERE name = '%2/x.txt'").arg(B, A), "err:42501");
        row("storage delete", "A", "DELETE FROM storage.objects", "rows:0");
        row("storage buckets", "A", "INSERT INTO storage.buckets (id, name) VALUES ('mine', 'mine')", "err:42501");

        // app_news_comments.
        const QString post = QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, author_name, body) "
                                            "SELECT id, $1, 'Я', $2 FROM public.app_news");
        row("comments anon select", "anon", "SELECT * FROM public.app_news_comments", "rows:2");
        row("comments A select", "A", "SELECT * FROM public.app_news_comments", "rows:2");
        row("comments post", "A", post, "rows:1", {A, QStringLiteral("хорошо")});
        row("comments post as B", "A", post, "err:42501", {B, QStringLiteral("хорошо")});
        row("comments anon post", "anon", post, "err:42501", {A, QStringLiteral("хорошо")});
        row("comments empty", "A", post, "err:23514", {A, QString()});
        row("comments blank", "A", post, "err:23514", {A, QStringLiteral("   ")});
        row("comments 2000", "A", post, "rows:1", {A, QString(2000, QChar(0x0436))});
        row("comments 2001", "A", post, "err:23514", {A, QString(2001, QChar(0x0436))});
        row("comments unknown news", "A",
            QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, body) VALUES (999999, '%1', 'x')").arg(A),
            "err:23503");
        row("comments own created_at", "A",
            QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, body, created_at) "
                           "SELECT id, '%1', 'x', now() - interval '2 days' FROM public.app_news").arg(A), "err:42501");
        row("comments delete own", "A",
            QStringLiteral("UPDATE public.app_news_comments SET deleted_at = now() WHERE user_id = '%1'").arg(A), "rows:1");
        row("comments undelete", "A",
            QStringLiteral("UPDATE public.app_news_comments SET deleted_at = NULL WHERE user_id = '%1'").arg(A), "err:42501");
        row("comments delete B's", "A",
            QStringLiteral("UPDATE public.app_news_comments SET deleted_at = now() WHERE user_id = '%1'").arg(B), "rows:0");
        row("comments edit", "A", "UPDATE public.app_news_comments SET body = 'x'", "err:42501");
        row("comments remove", "A", "DELETE FROM public.app_news_comments", "err:42501");

        // Linked sign-ins: own rows, read only.
        row("identities A select", "A", "SELECT * FROM public.external_identities", "rows:1");
        row("identities B select", "B", "SELECT * FROM public.external_identities", "rows:1");
        row("identities C select", "C", "SELECT * FROM public.external_identities", "rows:0");
        row("identities anon select", "anon", "SELECT * FROM public.external_identities", "err:42501");
        row("identities A insert", "A",
            QStringLiteral("INSERT INTO public.external_identities (user_id, provider, external_id) VALUES ('%1', 'yandex', 'z')").arg(A),
            "err:42501");
        row("identities A update", "A", "UPDATE public.external_identities SET external_id = 'z'", "err:42501");
        row("identities A delete", "A", "DELETE FROM public.external_identities", "err:42501");
        row("vk A select", "A", "SELECT * FROM public.vk_identities", "rows:1");
        row("vk B select", "B", "SELECT * FROM public.vk_identities", "rows:0");
        row("vk anon select", "anon", "SELECT * FROM public.vk_identities", "err:42501");
        row("vk B claims A's", "B",
            QStringLiteral("INSERT INTO public.vk_identities (user_id, vk_user_id) VALUES ('%1', '999')").arg(B), "err:42501");

        // Procedures: the RPCs for their callers, the helpers for nobody outside policies.
        row("rpc anon bump_stat", "anon", "SELECT public.bump_stat('records_encrypted', 3)", "rows:1");
        row("rpc anon public_stats", "anon", "SELECT public.public_stats()", "rows:1");
        row("rpc anon submit_feedback", "anon", "SELECT public.submit_feedback('TRV-OWN-LOCAL-0000', 'идея')", "rows:1");
        row("rpc anon redeem_invite", "anon", QStringLiteral("SELECT * FROM public.redeem_invite('%1', 'x')").arg(hash64('a')), "err:42501");
        row("rpc anon is_team_member", "anon", QStringLiteral("SELECT private.is_team_member('%1')").arg(T), "err:42501");
        row("rpc anon comment trigger", "anon", "SELECT private.comment_daily_limit()", "err:42501");
    }

    void matrix()
    {
        QFETCH(QString, persona);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        const PgResult r = m_db.request(persona, sql, params);
        QCOMPARE(outcome(r, expected), expected);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestRlsMatrix)
#include "tst_rlsmatrix.moc"
