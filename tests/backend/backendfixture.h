#pragma once

// A database cloned from the migrated template, seeded with a few users, two
// teams and a row or two in every table, and a way to run one statement the
// way the gateway runs a request: one transaction as anon or authenticated
// with the caller's claims.

#include "cloudgw/pgcluster.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>

namespace tarvolen::test {

using cloudgw::PgCluster;
using cloudgw::PgConnection;
using cloudgw::PgResult;

// The people of the fixture, by their user ids.
namespace uid {
inline const QString A = QStringLiteral("00000000-0000-4000-8000-00000000000a");  // owner of team T
inline const QString B = QStringLiteral("00000000-0000-4000-8000-00000000000b");  // owner of team U, in no other
inline const QString M = QStringLiteral("00000000-0000-4000-8000-00000000000c");  // editor in T
inline const QString D = QStringLiteral("00000000-0000-4000-8000-00000000000d");  // admin in T
inline const QString V = QStringLiteral("00000000-0000-4000-8000-00000000000e");  // viewer in T
inline const QString C = QStringLiteral("00000000-0000-4000-8000-00000000000f");  // anonymous, in no team
// Only the rights matrix seeds these two.
inline const QString K = QStringLiteral("00000000-0000-4000-8000-000000000010");  // client in T
inline const QString R = QStringLiteral("00000000-0000-4000-8000-000000000011");  // removed from T, rows of T left behind
inline const QString teamT = QStringLiteral("10000000-0000-4000-8000-000000000001");
inline const QString teamU = QStringLiteral("10000000-0000-4000-8000-000000000002");
} // namespace uid

inline QString hash64(char c) { return QString(64, QLatin1Char(c)); }

// The claims a signed-in request carries; "anon" stands for the anon key alone.
inline QByteArray claimsFor(const QString &persona)
{
    if (persona == QLatin1String("anon"))
        return QByteArrayLiteral(R"({"role":"anon","iss":"supabase"})");
    const QString id = persona == QLatin1String("A") ? uid::A
        : persona == QLatin1String("B")              ? uid::B
        : persona == QLatin1String("M")              ? uid::M
        : persona == QLatin1String("D")              ? uid::D
        : persona == QLatin1String("V")              ? uid::V
        : persona == QLatin1String("K")              ? uid::K
        : persona == QLatin1String("R")              ? uid::R
                                                     : uid::C;
    QJsonObject o{{QStringLiteral("sub"), id},
                  {QStringLiteral("role"), QStringLiteral("authenticated")},
                  {QStringLiteral("aud"), QStringLiteral("authenticated")},
                  {QStringLiteral("is_anonymous"), persona == QLatin1String("C")}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

class BackendDb
{
public:
    // Fails the calling test (never skips) when PostgreSQL cannot start.
    bool open(QString *err)
    {
        m_name = PgCluster::shared().createDatabaseFromTemplate(err);
        if (m_name.isEmpty())
            return false;
        m_admin = std::make_unique<PgConnection>(PgCluster::shared().conninfo(m_name));
        // Requests log in as the REST layer's own login role, which may only
        // take the request roles.
        m_api = std::make_unique<PgConnection>(PgCluster::shared().conninfo(m_name, QStringLiteral("authenticator")));
        if (!m_admin->isOpen() || !m_api->isOpen()) {
            *err = m_admin->errorMessage() + QLatin1Char(' ') + m_api->errorMessage();
            return false;
        }
        return true;
    }

    bool seed(QString *err)
    {
        const QString sql = QStringLiteral(R"SQL(
INSERT INTO auth.users (id, is_anonymous, email) VALUES
  ('%1', false, 'a@example.test'), ('%2', false, 'b@example.test'), ('%3', true, NULL),
  ('%4', true, NULL), ('%5', true, NULL), ('%6', true, NULL);
INSERT INTO public.teams (id, name, owner_id) VALUES ('%7', 'Team T', '%1'), ('%8', 'Team U', '%2');
INSERT INTO public.team_members (team_id, user_id, role, display_name) VALUES
  ('%7', '%1', 'owner', 'Анна'), ('%7', '%3', 'editor', 'Миша'), ('%7', '%4', 'admin', 'Даша'),
  ('%7', '%5', 'viewer', 'Вера'), ('%8', '%2', 'owner', 'Борис');
INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key, expires_at, used_at) VALUES
  ('%7', '%1', 'editor', '%9', 'wrapped-key-valid', now() + interval '7 days', NULL),
  ('%7', '%1', 'viewer', '%10', 'wrapped-key-old', now() - interval '1 minute', NULL),
  ('%7', '%1', 'admin', '%11', 'wrapped-key-spent', now() + interval '7 days', now());
INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, encrypted_payload) VALUES
  ('%1', NULL, 'notes', 1, 1, 'devA', 'n.c'), ('%2', NULL, 'notes', 1, 1, 'devB', 'n.c'),
  ('%3', '%7', 'notes', 1, 1, 'devM', 'n.c'), ('%2', '%8', 'clients', 5, 1, 'devB', 'n.c');
INSERT INTO public.support_messages (user_id, direction, author_uid, body) VALUES
  ('%1', 'in', '%1', 'вопрос'), ('%1', 'out', NULL, 'ответ'), ('%2', 'out', NULL, 'ответ B');
INSERT INTO public.app_config (key, value, platform) VALUES ('feature.sync', '1', '');
INSERT INTO public.app_releases (version, build, platform, url) VALUES ('2.0', 5000, 'linux', 'https://example.test/x');
INSERT INTO public.app_news (title, body) VALUES ('Новость', 'текст');
INSERT INTO public.app_news_comments (news_id, user_id, author_name, body)
  SELECT id, '%1'::uuid, 'Анна', 'от A' FROM public.app_news UNION ALL SELECT id, '%2'::uuid, 'Борис', 'от B' FROM public.app_news;
INSERT INTO public.events (install_id, event) VALUES ('0123456789abcdef', 'app_open');
INSERT INTO private.stats (key, value) VALUES ('money_tracked', 100);
INSERT INTO storage.objects (bucket_id, name, owner) VALUES ('support', '%1/x.txt', '%1'), ('support', '%2/y.txt', '%2');
INSERT INTO public.external_identities (user_id, provider, external_id) VALUES ('%1', 'vk', '123'), ('%2', 'yandex', 'b');
INSERT INTO public.vk_identities (user_id, vk_user_id) VALUES ('%1', '123');
)SQL")
                                .arg(uid::A, uid::B, uid::M, uid::D, uid::V, uid::C, uid::teamT, uid::teamU, hash64('a'))
                                .arg(hash64('b'), hash64('c'));
        const PgResult r = m_admin->exec(sql);
        if (!r.ok)
            *err = r.message + QLatin1Char(' ') + r.detail;
        return r.ok;
    }

    // One request: a transaction as the persona, the statement, then commit
    // (or roll back, so table cases do not disturb each other).
    PgResult request(const QString &persona, const QString &sql, const QVariantList &params = {}, bool commit = false)
    {
        PgConnection &c = *m_api;
        c.exec(QStringLiteral("BEGIN"));
        const QString role = persona == QLatin1String("anon") ? QStringLiteral("anon") : QStringLiteral("authenticated");
        c.exec(QStringLiteral("SET LOCAL ROLE ") + role);
        c.exec(QStringLiteral("SELECT set_config('request.jwt.claims', $1, true)"), {claimsFor(persona)});
        PgResult r = c.exec(sql, params);
        c.exec(r.ok && commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return r;
    }

    PgConnection &admin() { return *m_admin; }
    const QString &name() const { return m_name; }

    ~BackendDb()
    {
        m_api.reset();
        m_admin.reset();
        if (!m_name.isEmpty())
            PgCluster::shared().dropDatabase(m_name);
    }

private:
    QString m_name;
    std::unique_ptr<PgConnection> m_admin;
    std::unique_ptr<PgConnection> m_api;
};

// "rows:N" (success touching or returning N rows), "ok", "err:SQLSTATE",
// "msg:text" (an error whose message contains the text).
inline QString outcome(const PgResult &r, const QString &expected)
{
    if (r.ok) {
        if (expected == QLatin1String("ok"))
            return expected;
        return QStringLiteral("rows:%1").arg(r.affected);
    }
    if (expected.startsWith(QLatin1String("msg:")) && r.message.contains(expected.mid(4)))
        return expected;
    if (expected == QLatin1String("err:") + r.sqlState)
        return expected;
    return QStringLiteral("err:%1 (%2)").arg(r.sqlState, r.message);
}

} // namespace tarvolen::test
