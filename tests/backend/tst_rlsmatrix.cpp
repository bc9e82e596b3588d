// Who may read and write what: every table and rule of the backend, each
// case run as the gateway runs a request.
#include "../common/testmain.h"
#include "backendfixture.h"

#include <algorithm>

using namespace tarvolen::test;

namespace {
const QString big(int n) { return QString(n, QLatin1Char('x')); }

// Every signed-in persona of the matrix by its place in team T.
struct Persona
{
    QString key;
    QString uid;
    QString role;  // in T; empty for no member row
    QString label() const
    {
        return !role.isEmpty() ? role : key == QLatin1String("R") ? QStringLiteral("removed") : QStringLiteral("outsider");
    }
    bool member() const { return !role.isEmpty(); }
    bool financeRight() const { return role == QLatin1String("owner") || role == QLatin1String("admin"); }
};

const QList<Persona> &personas()
{
    static const QList<Persona> list{
        {QStringLiteral("A"), uid::A, QStringLiteral("owner")},  {QStringLiteral("D"), uid::D, QStringLiteral("admin")},
        {QStringLiteral("M"), uid::M, QStringLiteral("editor")}, {QStringLiteral("V"), uid::V, QStringLiteral("viewer")},
        {QStringLiteral("K"), uid::K, QStringLiteral("client")}, {QStringLiteral("R"), uid::R, QString()},
        {QStringLiteral("B"), uid::B, QString()},
    };
    return list;
}
} // namespace

class TestRlsMatrix : public QObject
{
    Q_OBJECT

    BackendDb m_db;
    const QString kOwnersDevice = QStringLiteral("a0a0a0a0a0a0a0a019b2c3d4e5f");

private Q_SLOTS:
    void initTestCase()
    {
        QString err;
        QVERIFY2(m_db.open(&err), qPrintable(err));
        QVERIFY2(m_db.seed(&err), qPrintable(err));
        // A client of T, a member removed from T whose rows stay, and the
        // team's money rows.
        const PgResult r = m_db.admin().exec(QStringLiteral(
            "INSERT INTO auth.users (id, is_anonymous) VALUES ('%1', true), ('%2', true);"
            "INSERT INTO public.team_members (team_id, user_id, role, display_name) VALUES ('%3', '%1', 'client', 'Кира');"
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, encrypted_payload) VALUES "
            "('%4', '%3', 'payments', 7, 1, 'devA', 'p.c'), ('%5', '%3', 'expenses', 8, 1, 'devD', 'e.c'), "
            "('%2', '%3', 'notes', 2, 1, 'devR', 'n.c')")
                                                .arg(uid::K, uid::R, uid::teamT, uid::A, uid::D));
        QVERIFY2(r.ok, qPrintable(r.message));
        // A's device in T, and T's note 3 last written from it.
        const PgResult d = m_db.admin().exec(QStringLiteral(
            "INSERT INTO private.sync_devices (scope_id, device_id, user_id) VALUES ('team_' || '%1', '%2', '%3');"
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, encrypted_payload) "
            "VALUES ('%3', '%1', 'notes', 3, 1, '%2', 'n.c')").arg(uid::teamT, kOwnersDevice, uid::A));
        QVERIFY2(d.ok, qPrintable(d.message));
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
        row("members owner select", "A", "SELECT * FROM public.team_members", "rows:5");
        row("members member select", "M", "SELECT * FROM public.team_members", "rows:5");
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

        // Teams, members and invitations × every place in team T.
        for (const Persona &p : personas()) {
            const QString who = p.label();
            const bool owner = p.role == QLatin1String("owner");
            const auto add = [&](const char *what, const QString &sql, const QString &expected, const QVariantList &params = {}) {
                QTest::newRow(qPrintable(QStringLiteral("team T %1 %2").arg(who, QString::fromLatin1(what)))) << p.key << sql << params
                                                                                                             << expected;
            };
            const QString rows = p.member() ? QStringLiteral("rows:1") : QStringLiteral("rows:0");
            add("reads the team", QStringLiteral("SELECT * FROM public.teams WHERE id = '%1'").arg(T), rows);
            add("renames the team", QStringLiteral("UPDATE public.teams SET name = 'T2' WHERE id = '%1'").arg(T),
                owner ? QStringLiteral("rows:1") : QStringLiteral("rows:0"));
            add("deletes the team", QStringLiteral("DELETE FROM public.teams WHERE id = '%1'").arg(T),
                owner ? QStringLiteral("rows:1") : QStringLiteral("rows:0"));
            add("reads the members", QStringLiteral("SELECT * FROM public.team_members WHERE team_id = '%1'").arg(T),
                p.member() ? QStringLiteral("rows:5") : QStringLiteral("rows:0"));
            add("renames oneself", QStringLiteral("UPDATE public.team_members SET display_name = 'Я' WHERE team_id = '%1' AND user_id = auth.uid()").arg(T),
                rows);
            add("renames the owner", QStringLiteral("UPDATE public.team_members SET display_name = 'x' WHERE team_id = '%1' AND user_id = '%2'").arg(T, A),
                owner ? QStringLiteral("rows:1") : QStringLiteral("rows:0"));
            add("raises own role", QStringLiteral("UPDATE public.team_members SET role = 'owner' WHERE team_id = '%1' AND user_id = auth.uid()").arg(T),
                QStringLiteral("err:42501"));
            add("joins as editor", QStringLiteral("INSERT INTO public.team_members (team_id, user_id, role) VALUES ('%1', auth.uid(), 'editor')").arg(T),
                QStringLiteral("err:42501"));
            add("leaves", QStringLiteral("DELETE FROM public.team_members WHERE team_id = '%1' AND user_id = auth.uid()").arg(T),
                p.member() && !owner ? QStringLiteral("rows:1") : QStringLiteral("rows:0"));
            // The viewer removing the viewer is leaving.
            add("removes the viewer", QStringLiteral("DELETE FROM public.team_members WHERE team_id = '%1' AND user_id = '%2'").arg(T, uid::V),
                owner || p.role == QLatin1String("viewer") ? QStringLiteral("rows:1") : QStringLiteral("rows:0"));
            add("invites", inv, p.financeRight() ? QStringLiteral("rows:1") : QStringLiteral("err:42501"),
                {T, QStringLiteral("editor"), hash64('7')});
            add("reads invitations", QStringLiteral("SELECT * FROM public.team_invites"), QStringLiteral("err:42501"));
        }

        // sync_metadata. Client-shaped writes: the push, and the upsert the
        // engine sends (the identity columns set to what they were).
        const QString push = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES ($1, $2, $3, $4, 2, '0123456789abcdef' || substr(md5(coalesce(auth.uid()::text, '')), 1, 11), false, $5, now())");
        const QString upsert = push + QStringLiteral(
            " ON CONFLICT (scope_id, table_name, record_id) DO UPDATE SET user_id = excluded.user_id, team_id = excluded.team_id, "
            "version = excluded.version, device_id = excluded.device_id, encrypted_payload = excluded.encrypted_payload");
        row("sync A select", "A", "SELECT * FROM public.sync_metadata", "rows:6");
        row("sync member select", "M", "SELECT * FROM public.sync_metadata", "rows:5");
        row("sync B select", "B", "SELECT * FROM public.sync_metadata", "rows:2");
        row("sync C select", "C", "SELECT * FROM public.sync_metadata", "rows:0");
        row("sync anon select", "anon", "SELECT * FROM public.sync_metadata", "err:42501");
        row("sync anon insert", "anon", push, "err:42501", {A, QVariant(), QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync push as another", "A", push, "err:42501", {B, QVariant(), QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync member push as owner", "M", push, "err:42501", {A, T, QStringLiteral("notes"), 2, QStringLiteral("p")});
        row("sync unknown table", "A", push, "err:23514", {A, QVariant(), QStringLiteral("secrets"), 2, QStringLiteral("p")});
        row("sync payload too big", "A", push, "err:23514", {A, QVariant(), QStringLiteral("notes"), 2, big(262145)});
        row("sync payload at bound", "A", push, "rows:1", {A, QVariant(), QStringLiteral("notes"), 2, big(262144)});
        row("sync scope sent", "A",
            QStringLiteral("INSERT INTO public.sync_metadata (user_id, table_name, record_id, scope_id) VALUES ('%1', 'notes', 9, 'own_x')").arg(A),
            "err:428C9");
        row("sync own repush", "A", upsert, "rows:1", {A, QVariant(), QStringLiteral("notes"), 1, QStringLiteral("p2")});
        row("sync own update", "A", QStringLiteral("UPDATE public.sync_metadata SET version = 5 WHERE user_id = '%1' AND team_id IS NULL").arg(A), "rows:1");
        row("sync other's update", "A", QStringLiteral("UPDATE public.sync_metadata SET version = 5 WHERE user_id = '%1'").arg(B), "rows:0");
        row("sync update to another", "A", QStringLiteral("UPDATE public.sync_metadata SET user_id = '%1' WHERE team_id IS NULL").arg(B), "err:42501");
        // A stored row stays in its workspace, table and record.
        row("sync own row into foreign team", "A", QStringLiteral("UPDATE public.sync_metadata SET team_id = '%1' WHERE team_id IS NULL").arg(U),
            "msg:sync row identity is fixed");
        row("sync own row into own team", "A", QStringLiteral("UPDATE public.sync_metadata SET team_id = '%1' WHERE team_id IS NULL").arg(T),
            "msg:sync row identity is fixed");
        row("sync owner renames the table", "A",
            QStringLiteral("UPDATE public.sync_metadata SET table_name = 'clients' WHERE team_id = '%1' AND table_name = 'payments'").arg(T),
            "msg:sync row identity is fixed");
        row("sync owner moves the record", "A",
            QStringLiteral("UPDATE public.sync_metadata SET record_id = 99 WHERE team_id = '%1'").arg(T), "msg:sync row identity is fixed");
        row("sync editor's money as a note", "M",
            QStringLiteral("UPDATE public.sync_metadata SET table_name = 'notes' WHERE team_id = '%1' AND table_name = 'expenses'").arg(T),
            "rows:0");
        // A device id is its member's alone in a team: no one writes as the
        // owner's device, whose realtime feed skips its own rows.
        const QString pushFrom = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES (auth.uid(), $1, 'notes', $2, 2, $3, false, 'p', now())");
        row("sync member writes as the owner's device", "M", pushFrom, "msg:device id belongs to another member", {T, 50, kOwnersDevice});
        row("sync admin writes as the owner's device", "D", pushFrom, "msg:device id belongs to another member", {T, 50, kOwnersDevice});
        row("sync owner writes as own device", "A", pushFrom, "rows:1", {T, 50, kOwnersDevice});
        row("sync member rewrites keeping the owner's device", "M",
            QStringLiteral("UPDATE public.sync_metadata SET user_id = auth.uid(), version = version + 1 WHERE team_id = '%1' AND record_id = 3").arg(T),
            "msg:device id belongs to another member");
        row("sync owner rewrites keeping own device", "A",
            QStringLiteral("UPDATE public.sync_metadata SET version = version + 1 WHERE team_id = '%1' AND record_id = 3").arg(T), "rows:1");
        row("sync member moves a row onto the owner's device", "M",
            QStringLiteral("UPDATE public.sync_metadata SET user_id = auth.uid(), device_id = '%2' WHERE team_id = '%1' AND record_id = 1").arg(T, kOwnersDevice),
            "msg:device id belongs to another member");
        row("sync member's own new device", "M", pushFrom, "rows:1", {T, 50, QStringLiteral("c0c0c0c0c0c0c0c019b2c3d4e5f")});
        row("sync member's device sorting above all", "M", pushFrom, "msg:device id malformed", {T, 50, QStringLiteral("~~~~~~~~~~~~~~~~~~~~")});
        row("sync member's device in capitals", "M", pushFrom, "msg:device id malformed", {T, 50, QStringLiteral("C0C0C0C0C0C0C0C019B2C3D4E5F")});
        row("sync early build's empty device", "M", pushFrom, "rows:1", {T, 50, QString()});
        // The own workspace has one writer: its ids are left as they were.
        row("sync own workspace any device", "A", pushFrom, "rows:1", {QVariant(), 50, QStringLiteral("~~~~")});
        row("sync own purge", "A", QStringLiteral("DELETE FROM public.sync_metadata WHERE user_id = '%1' AND team_id IS NULL").arg(A), "rows:1");
        row("sync other's purge", "B", QStringLiteral("DELETE FROM public.sync_metadata WHERE user_id = '%1'").arg(A), "rows:0");

        // Team T, every table kind × every place in the team × every kind
        // of request: members read all of it, write the records, and the
        // money only as owner or admin; nobody deletes or moves a team row.
        struct TeamTable { const char *table; int record; int rowsInT; };
        // The money of orders, people and assignments is a kind of its own,
        // gated as money; the records it belongs to stay every member's.
        for (const TeamTable &tt : {TeamTable{"notes", 1, 3}, TeamTable{"payments", 7, 1}, TeamTable{"expenses", 8, 1},
                                    TeamTable{"order_money", 21, 0}, TeamTable{"member_rates", 22, 0}, TeamTable{"assignee_pay", 23, 0},
                                    TeamTable{"task_assignees", 24, 0}, TeamTable{"team_members", 25, 0}}) {
            const QString table = QString::fromLatin1(tt.table);
            const bool money = !QStringList{QStringLiteral("notes"), QStringLiteral("task_assignees"), QStringLiteral("team_members")}.contains(table);
            const QString ofTable = QStringLiteral(" WHERE team_id = '%1' AND table_name = '%2'").arg(T, table);
            const auto name = [&](const QString &who, const char *what) {
                return QStringLiteral("sync T %1 %2 %3").arg(table, who, QString::fromLatin1(what));
            };
            QTest::newRow(qPrintable(name(QStringLiteral("anon"), "select"))) << QStringLiteral("anon")
                << QString(QStringLiteral("SELECT * FROM public.sync_metadata") + ofTable) << QVariantList{} << QStringLiteral("err:42501");
            QTest::newRow(qPrintable(name(QStringLiteral("anon"), "push"))) << QStringLiteral("anon") << push
                << QVariantList{A, T, table, 100, QStringLiteral("p")} << QStringLiteral("err:42501");
            QTest::newRow(qPrintable(name(QStringLiteral("anon"), "update"))) << QStringLiteral("anon")
                << QString(QStringLiteral("UPDATE public.sync_metadata SET deleted = true") + ofTable) << QVariantList{} << QStringLiteral("err:42501");
            QTest::newRow(qPrintable(name(QStringLiteral("anon"), "delete"))) << QStringLiteral("anon")
                << QString(QStringLiteral("DELETE FROM public.sync_metadata") + ofTable) << QVariantList{} << QStringLiteral("err:42501");
            for (const Persona &p : personas()) {
                const QString who = p.label();
                const bool writer = p.member() && (!money || p.financeRight());
                const QString refused = !p.member() ? QStringLiteral("err:42501") : QStringLiteral("msg:finance right required");
                QTest::newRow(qPrintable(name(who, "select"))) << p.key
                    << QString(QStringLiteral("SELECT * FROM public.sync_metadata") + ofTable) << QVariantList{}
                    << QStringLiteral("rows:%1").arg(p.member() ? tt.rowsInT : 0);
                QTest::newRow(qPrintable(name(who, "push"))) << p.key << push
                    << QVariantList{p.uid, T, table, 100, QStringLiteral("p")} << (writer ? QStringLiteral("rows:1") : refused);
                QTest::newRow(qPrintable(name(who, "repush"))) << p.key << upsert
                    << QVariantList{p.uid, T, table, tt.record, QStringLiteral("p2")} << (writer ? QStringLiteral("rows:1") : refused);
                QTest::newRow(qPrintable(name(who, "tombstone"))) << p.key
                    << QString(QStringLiteral("UPDATE public.sync_metadata SET user_id = auth.uid(), version = version + 1, device_id = '0123456789abcdef' || substr(md5(coalesce(auth.uid()::text, '')), 1, 11), deleted = true, "
                                                  "encrypted_payload = NULL") + ofTable)
                    << QVariantList{} << QStringLiteral("rows:%1").arg(writer ? tt.rowsInT : 0);
                QTest::newRow(qPrintable(name(who, "moves out"))) << p.key
                    << QString(QStringLiteral("UPDATE public.sync_metadata SET team_id = NULL") + ofTable) << QVariantList{}
                    << (writer && tt.rowsInT > 0 ? QStringLiteral("msg:sync row identity is fixed") : QStringLiteral("rows:0"));
                QTest::newRow(qPrintable(name(who, "delete"))) << p.key
                    << QString(QStringLiteral("DELETE FROM public.sync_metadata") + ofTable) << QVariantList{} << QStringLiteral("rows:0");
                // The own workspace holds every table for everyone.
                QTest::newRow(qPrintable(name(who, "own push"))) << p.key << push
                    << QVariantList{p.uid, QVariant(), table, 100, QStringLiteral("p")} << QStringLiteral("rows:1");
            }
        }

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

        // Comments × every persona: each reads every live comment once, and
        // sees a user id only on their own rows.
        row("comments anon no user ids", "anon", "SELECT * FROM public.app_news_comments WHERE user_id IS NOT NULL", "rows:0");
        for (const Persona &p : personas()) {
            const auto add = [&](const char *what, const QString &sql, const QString &expected, const QVariantList &params = {}) {
                QTest::newRow(qPrintable(QStringLiteral("comments %1 %2").arg(p.label(), QString::fromLatin1(what)))) << p.key << sql
                                                                                                                   << params << expected;
            };
            const bool author = p.key == QLatin1String("A") || p.key == QLatin1String("B");
            add("reads", QStringLiteral("SELECT * FROM public.app_news_comments"), QStringLiteral("rows:2"));
            add("reads others' ids", QStringLiteral("SELECT * FROM public.app_news_comments WHERE user_id IS DISTINCT FROM auth.uid() "
                                                    "AND user_id IS NOT NULL"),
                QStringLiteral("rows:0"));
            add("posts", post, QStringLiteral("rows:1"), {p.uid, QStringLiteral("хорошо")});
            add("deletes own", QStringLiteral("UPDATE public.app_news_comments SET deleted_at = now() WHERE user_id = auth.uid()"),
                author ? QStringLiteral("rows:1") : QStringLiteral("rows:0"));
            add("deletes others'", QStringLiteral("UPDATE public.app_news_comments SET deleted_at = now() WHERE user_id IS DISTINCT FROM auth.uid()"),
                QStringLiteral("rows:0"));
            add("removes", QStringLiteral("DELETE FROM public.app_news_comments"), QStringLiteral("err:42501"));
        }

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
        row("rpc anon sync_row_writable", "anon", QStringLiteral("SELECT private.sync_row_writable('%1', 'payments')").arg(T), "err:42501");
        row("rpc anon is_own_comment_copy", "anon", "SELECT private.is_own_comment_copy(1)", "err:42501");
        row("rpc anon counter trigger", "anon", "SELECT private.sync_metadata_count()", "err:42501");
        for (const Persona &p : personas()) {
            const auto add = [&](const char *what, const QString &sql, const QString &expected) {
                QTest::newRow(qPrintable(QStringLiteral("rpc %1 %2").arg(p.label(), QString::fromLatin1(what)))) << p.key << sql
                                                                                                              << QVariantList{} << expected;
            };
            add("bump_stat", QStringLiteral("SELECT public.bump_stat('records_encrypted', 3)"), QStringLiteral("rows:1"));
            add("public_stats", QStringLiteral("SELECT public.public_stats()"), QStringLiteral("rows:1"));
            add("submit_feedback", QStringLiteral("SELECT public.submit_feedback('TRV-1', 'идея')"), QStringLiteral("rows:1"));
            add("redeem unknown code", QStringLiteral("SELECT * FROM public.redeem_invite('%1', 'x')").arg(hash64('9')), QStringLiteral("rows:0"));
            add("comment trigger", QStringLiteral("SELECT private.news_comment_copy()"), QStringLiteral("err:42501"));
            add("quota trigger", QStringLiteral("SELECT private.events_daily_quota()"), QStringLiteral("err:42501"));
        }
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

    // The server stamps the author's role in the team on every team row; a
    // client cannot set it. Devices judge a team's money by it.
    void theAuthorsRoleIsStamped_data()
    {
        QTest::addColumn<QString>("persona");
        QTest::addColumn<QString>("role");
        for (const Persona &p : personas())
            if (p.member())
                QTest::newRow(qPrintable(p.label())) << p.key << p.role;
    }
    void theAuthorsRoleIsStamped()
    {
        QFETCH(QString, persona);
        QFETCH(QString, role);
        const Persona &p = *std::find_if(personas().cbegin(), personas().cend(), [&](const Persona &x) { return x.key == persona; });
        const QString push = QStringLiteral(
            "WITH w AS (INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES ($1, $2, 'notes', 300, 2, '0123456789abcdef' || substr(md5(coalesce(auth.uid()::text, '')), 1, 11), false, 'p', now()) RETURNING author_role) "
            "SELECT 1 FROM w WHERE author_role = $3");
        QCOMPARE(outcome(m_db.request(persona, push, {p.uid, QString(uid::teamT), role}), QStringLiteral("rows:1")), QStringLiteral("rows:1"));
        // The own workspace has no team role.
        const QString own = QStringLiteral(
            "WITH w AS (INSERT INTO public.sync_metadata (user_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES ($1, 'notes', 300, 2, 'dev', false, 'p', now()) RETURNING author_role) "
            "SELECT 1 FROM w WHERE author_role IS NULL");
        QCOMPARE(outcome(m_db.request(persona, own, {p.uid}), QStringLiteral("rows:1")), QStringLiteral("rows:1"));
        const QString forged = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at, author_role) VALUES ($1, $2, 'notes', 301, 2, '0123456789abcdef' || substr(md5(coalesce(auth.uid()::text, '')), 1, 11), false, 'p', now(), 'owner')");
        QCOMPARE(outcome(m_db.request(persona, forged, {p.uid, QString(uid::teamT)}), QStringLiteral("err:42501")), QStringLiteral("err:42501"));
        const QString restamped = QStringLiteral("UPDATE public.sync_metadata SET author_role = 'owner' WHERE team_id = $1");
        QCOMPARE(outcome(m_db.request(persona, restamped, {QString(uid::teamT)}), QStringLiteral("err:42501")), QStringLiteral("err:42501"));
    }

    // An order whose money record is live is erased only by those with the
    // right; one without money by every member.
    void aMembersTombstoneDoesNotTakeTheMoney_data()
    {
        QTest::addColumn<QString>("persona");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("expected");
        for (const Persona &p : personas()) {
            if (!p.member())
                continue;
            QTest::newRow(qPrintable(p.label() + QStringLiteral(" / with money"))) << p.key << 400
                << (p.financeRight() ? QStringLiteral("rows:1") : QStringLiteral("msg:finance right required"));
            QTest::newRow(qPrintable(p.label() + QStringLiteral(" / without"))) << p.key << 401 << QStringLiteral("rows:1");
        }
    }
    void aMembersTombstoneDoesNotTakeTheMoney()
    {
        QFETCH(QString, persona);
        QFETCH(int, record);
        QFETCH(QString, expected);
        const PgResult seed = m_db.admin().exec(QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, encrypted_payload) VALUES "
            "('%1', '%2', 'notes', 400, 1, 'devA', 'n'), ('%1', '%2', 'order_money', 400, 1, 'devA', 'm'), "
            "('%1', '%2', 'notes', 401, 1, 'devA', 'n') ON CONFLICT DO NOTHING").arg(uid::A, uid::teamT));
        QVERIFY2(seed.ok, qPrintable(seed.message));
        const Persona &p = *std::find_if(personas().cbegin(), personas().cend(), [&](const Persona &x) { return x.key == persona; });
        const QString tombstone = QStringLiteral(
            "UPDATE public.sync_metadata SET user_id = auth.uid(), deleted = true, encrypted_payload = NULL, version = version + 1, "
            "device_id = '0123456789abcdef' || substr(md5(coalesce(auth.uid()::text, '')), 1, 11) WHERE team_id = $1 AND table_name = 'notes' AND record_id = $2");
        QCOMPARE(outcome(m_db.request(p.key, tombstone, {QString(uid::teamT), record}), expected), expected);
    }
    void cleanupTestCase()
    {
        m_db.admin().exec(QStringLiteral("DELETE FROM public.sync_metadata WHERE record_id IN (400, 401)"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestRlsMatrix)
#include "tst_rlsmatrix.moc"
