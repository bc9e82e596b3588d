// The backend's procedures and limits: counters, feedback, invitations,
// comment allowance, the public figures, and the sync relay's one row per
// record and workspace.
#include "../common/testmain.h"
#include "backendfixture.h"

#include <QJsonArray>

using namespace tarvolen::test;

class TestBackendRpc : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendDb> m_db;

    qlonglong scalar(const QString &sql)
    {
        const PgResult r = m_db->admin().exec(sql);
        if (!r.ok || r.rows.isEmpty())
            return -1;
        return r.rows.first().first().toLongLong();
    }

    qint64 figure(const QString &key)
    {
        const PgResult r = m_db->request(QStringLiteral("anon"), QStringLiteral("SELECT (public.public_stats() ->> $1)::bigint AS v"), {key});
        return r.ok && !r.rows.isEmpty() ? r.rows.first().value(QStringLiteral("v")).toLongLong() : -1;
    }

    static QString big(int n) { return QString(n, QLatin1Char('x')); }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<BackendDb>();
        QString err;
        QVERIFY2(m_db->open(&err), qPrintable(err));
        QVERIFY2(m_db->seed(&err), qPrintable(err));
    }
    void cleanup() { m_db.reset(); }

    void bumpStatBounds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("delta");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << QStringLiteral("money_tracked") << QVariant(150050) << QStringLiteral("ok");
        QTest::newRow("money at cap") << QStringLiteral("money_tracked") << QVariant(Q_INT64_C(10000000000)) << QStringLiteral("ok");
        QTest::newRow("money over cap") << QStringLiteral("money_tracked") << QVariant(Q_INT64_C(10000000001))
                                        << QStringLiteral("msg:stat delta out of range");
        QTest::newRow("expenses") << QStringLiteral("expenses_tracked") << QVariant(7) << QStringLiteral("ok");
        QTest::newRow("records") << QStringLiteral("records_encrypted") << QVariant(300) << QStringLiteral("ok");
        QTest::newRow("records over cap") << QStringLiteral("records_encrypted") << QVariant(1000001)
                                          << QStringLiteral("msg:stat delta out of range");
        QTest::newRow("syncs one") << QStringLiteral("syncs_encrypted") << QVariant(1) << QStringLiteral("ok");
        QTest::newRow("syncs two") << QStringLiteral("syncs_encrypted") << QVariant(2) << QStringLiteral("msg:stat delta out of range");
        QTest::newRow("zero") << QStringLiteral("money_tracked") << QVariant(0) << QStringLiteral("msg:stat delta out of range");
        QTest::newRow("negative") << QStringLiteral("money_tracked") << QVariant(-5) << QStringLiteral("msg:stat delta out of range");
        QTest::newRow("null") << QStringLiteral("money_tracked") << QVariant() << QStringLiteral("msg:stat delta out of range");
        QTest::newRow("unknown key") << QStringLiteral("orders_processed") << QVariant(1) << QStringLiteral("msg:unknown stat key");
        QTest::newRow("downtime") << QStringLiteral("downtime_seconds") << QVariant(1) << QStringLiteral("msg:unknown stat key");
        QTest::newRow("empty key") << QString() << QVariant(1) << QStringLiteral("msg:unknown stat key");
    }

    void bumpStatBounds()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, delta);
        QFETCH(QString, expected);
        const QString figures = QStringLiteral("SELECT public.public_stats()::text");
        const PgResult shownBefore = m_db->admin().exec(figures);
        const PgResult r = m_db->request(QStringLiteral("anon"), QStringLiteral("SELECT public.bump_stat($1, $2)"), {key, delta}, true);
        QCOMPARE(outcome(r, expected), expected);
        // The call is checked as before and moves no figure: the server
        // cannot check what a bump claims.
        QCOMPARE(m_db->admin().exec(figures).rows, shownBefore.rows);
    }

    // 300 bumps at the ceiling once took a public figure 300-fold.
    void bumpsMoveNoFigure()
    {
        for (int i = 0; i < 300; ++i)
            QVERIFY(m_db->request(QStringLiteral("anon"), QStringLiteral("SELECT public.bump_stat('money_tracked', 10000000000)"), {}, true).ok);
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_db->request(QStringLiteral("A"), QStringLiteral("SELECT public.bump_stat('records_encrypted', 40)"), {}, true).ok);
        QCOMPARE(figure(QStringLiteral("money_tracked")), 100);
        QCOMPARE(figure(QStringLiteral("records_encrypted")), 4);  // the seed's four stored rows
    }

    // The relay counts what it stores: rows with a payload, and one sync per
    // push transaction and workspace (an upsert fires the insert and the
    // update trigger both).
    void recordsAndSyncsAreCountedFromTheRelay()
    {
        const qint64 records = figure(QStringLiteral("records_encrypted"));
        const qint64 syncs = figure(QStringLiteral("syncs_encrypted"));
        const QString upsert = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, encrypted_payload, updated_at) "
            "SELECT auth.uid(), NULL, 'notes', r, 1, 'd', false, $1, now() FROM generate_series($2::int, $3::int) r "
            "ON CONFLICT (scope_id, table_name, record_id) DO UPDATE SET version = excluded.version, deleted = excluded.deleted, "
            "encrypted_payload = excluded.encrypted_payload");
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QStringLiteral("p"), 100, 102}, true).ok);
        QCOMPARE(figure(QStringLiteral("records_encrypted")), records + 3);
        QCOMPARE(figure(QStringLiteral("syncs_encrypted")), syncs + 1);
        // Two updated and one new row in one push: one new record.
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QStringLiteral("p2"), 101, 103}, true).ok);
        QCOMPARE(figure(QStringLiteral("records_encrypted")), records + 4);
        QCOMPARE(figure(QStringLiteral("syncs_encrypted")), syncs + 2);
        // Tombstones carry no record; a refused push counts nothing.
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QVariant(), 100, 100}, true).ok);
        QCOMPARE(figure(QStringLiteral("records_encrypted")), records + 4);
        QCOMPARE(figure(QStringLiteral("syncs_encrypted")), syncs + 2);
        QVERIFY(!m_db->request(QStringLiteral("A"), upsert, {big(262145), 200, 200}, true).ok);
        QCOMPARE(figure(QStringLiteral("records_encrypted")), records + 4);
        // One record rewritten again and again, or purged and stored again,
        // is still one record.
        for (int i = 0; i < 50; ++i)
            QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QStringLiteral("again"), 101, 101}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("A"), QStringLiteral("DELETE FROM public.sync_metadata WHERE record_id = 101 AND team_id IS NULL"), {}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QStringLiteral("back"), 101, 101}, true).ok);
        QCOMPARE(figure(QStringLiteral("records_encrypted")), records + 4);
    }

    // The figures count per signed-in caller, whatever installation ids the
    // caller makes up: 50 orders and 50 voice notes a day, the first order
    // once; a caller stores at most 500 events a day. Calls without a
    // session are stored apart and count in no figure.
    void eventsCountPerCaller()
    {
        const QString send = QStringLiteral("INSERT INTO public.events (install_id, event) SELECT $1, $2 FROM generate_series(1, $3::int)");
        // $2 made-up installation ids, each sending $3 events.
        const QString rotating = QStringLiteral(
            "INSERT INTO public.events (install_id, event) SELECT lpad(to_hex(i), 16, '0'), $1 "
            "FROM generate_series(1, $2::int) i, generate_series(1, $3::int) n");
        const QString install = QStringLiteral("00000000000000f1");
        const qint64 orders = figure(QStringLiteral("orders_processed"));
        const qint64 people = figure(QStringLiteral("people_activated"));
        const qint64 voice = figure(QStringLiteral("voice_notes"));
        QVERIFY(m_db->request(QStringLiteral("A"), send, {install, QStringLiteral("order_created"), 200}, true).ok);
        QCOMPARE(figure(QStringLiteral("orders_processed")), orders + 50);
        QVERIFY(m_db->request(QStringLiteral("B"), send, {install, QStringLiteral("order_created"), 3}, true).ok);
        QCOMPARE(figure(QStringLiteral("orders_processed")), orders + 53);
        // Made-up installation ids widen nothing.
        QVERIFY(m_db->request(QStringLiteral("A"), rotating, {QStringLiteral("order_created"), 20, 10}, true).ok);
        QCOMPARE(figure(QStringLiteral("orders_processed")), orders + 53);
        QVERIFY(m_db->request(QStringLiteral("A"), send, {install, QStringLiteral("voice_used"), 80}, true).ok);
        QCOMPARE(figure(QStringLiteral("voice_notes")), voice + 50);
        QVERIFY(m_db->request(QStringLiteral("A"), send, {install, QStringLiteral("first_order_created"), 5}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("C"), rotating, {QStringLiteral("first_order_created"), 100, 1}, true).ok);
        QCOMPARE(figure(QStringLiteral("people_activated")), people + 2);
        // Without a session: stored, counted nowhere.
        QVERIFY(m_db->request(QStringLiteral("anon"), rotating, {QStringLiteral("order_created"), 200, 51}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("anon"), rotating, {QStringLiteral("first_order_created"), 200, 1}, true).ok);
        QCOMPARE(figure(QStringLiteral("orders_processed")), orders + 53);
        QCOMPARE(figure(QStringLiteral("people_activated")), people + 2);
        // Yesterday's orders are another day's allowance.
        QVERIFY(m_db->admin().exec(QStringLiteral("UPDATE private.event_quota SET day = day - 1 WHERE caller = $1::uuid"), {uid::A}).ok);
        QVERIFY(m_db->request(QStringLiteral("A"), send, {install, QStringLiteral("order_created"), 60}, true).ok);
        QCOMPARE(figure(QStringLiteral("orders_processed")), orders + 103);
        // The daily store: 500 a day per caller, under any installation id,
        // the rest dropped without an error; others still store theirs.
        const PgResult flood = m_db->request(QStringLiteral("D"), send, {QStringLiteral("00000000000000f3"), QStringLiteral("app_open"), 600}, true);
        QVERIFY2(flood.ok, qPrintable(flood.message));
        QVERIFY(m_db->request(QStringLiteral("D"), send, {QStringLiteral("00000000000000f4"), QStringLiteral("app_open"), 5}, true).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.events WHERE install_id IN ('00000000000000f3', '00000000000000f4')")), 500);
        QVERIFY(m_db->request(QStringLiteral("V"), send, {QStringLiteral("00000000000000f5"), QStringLiteral("app_open"), 1}, true).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.events WHERE install_id = '00000000000000f5'")), 1);
    }

    void publicStatsShape()
    {
        QVERIFY(m_db->request(QStringLiteral("A"), QStringLiteral(
            "INSERT INTO public.events (install_id, event) VALUES "
            "('00000000000000a1', 'order_created'), ('00000000000000a1', 'order_created'), "
            "('00000000000000a1', 'first_order_created')"), {}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("B"), QStringLiteral(
            "INSERT INTO public.events (install_id, event) VALUES ('00000000000000a2', 'voice_used')"), {}, true).ok);
        m_db->request(QStringLiteral("anon"), QStringLiteral("SELECT public.bump_stat('records_encrypted', 5)"), {}, true);
        const PgResult r = m_db->request(QStringLiteral("anon"), QStringLiteral("SELECT public.public_stats() AS s"));
        QVERIFY2(r.ok, qPrintable(r.message));
        const QJsonObject s = QJsonDocument::fromJson(r.rows.first().value(QStringLiteral("s")).toString().toUtf8()).object();
        const QStringList keys{QStringLiteral("downtime_seconds"), QStringLiteral("expenses_tracked"), QStringLiteral("money_tracked"),
                               QStringLiteral("orders_processed"), QStringLiteral("people_activated"),
                               QStringLiteral("records_encrypted"), QStringLiteral("syncs_encrypted"), QStringLiteral("voice_notes")};
        QCOMPARE(s.keys(), keys);
        for (const QString &k : keys)
            QVERIFY2(s.value(k).isDouble(), qPrintable(k));
        QCOMPARE(s.value(QStringLiteral("money_tracked")).toInteger(), 100);
        QCOMPARE(s.value(QStringLiteral("records_encrypted")).toInteger(), 4);
        QCOMPARE(s.value(QStringLiteral("syncs_encrypted")).toInteger(), 4);  // the seed wrote four workspaces
        QCOMPARE(s.value(QStringLiteral("orders_processed")).toInteger(), 2);
        QCOMPARE(s.value(QStringLiteral("people_activated")).toInteger(), 1);
        QCOMPARE(s.value(QStringLiteral("voice_notes")).toInteger(), 1);
        QCOMPARE(s.value(QStringLiteral("downtime_seconds")).toInteger(), 0);
    }

    void feedbackBounds_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const QString line = QStringLiteral("\n· TARVOLEN 1.4.23 Beta (4107, linux)");
        QTest::newRow("usual") << QStringLiteral("TRV-OWN-LOCAL-0000") << QString(QStringLiteral("идея") + line) << QStringLiteral("ok");
        QTest::newRow("longest text") << QStringLiteral("TRV-1") << QString(QString(2000, QChar(0x0436)) + line) << QStringLiteral("ok");
        QTest::newRow("too long") << QStringLiteral("TRV-1") << QString(2201, QLatin1Char('x')) << QStringLiteral("msg:bad feedback length");
        QTest::newRow("blank") << QStringLiteral("TRV-1") << QStringLiteral("   ") << QStringLiteral("msg:bad feedback length");
        QTest::newRow("no account") << QString() << QStringLiteral("x") << QStringLiteral("msg:bad account");
        QTest::newRow("long account") << QString(65, QLatin1Char('a')) << QStringLiteral("x") << QStringLiteral("msg:bad account");
    }

    void feedbackBounds()
    {
        QFETCH(QString, account);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const PgResult r = m_db->request(QStringLiteral("anon"), QStringLiteral("SELECT public.submit_feedback(account => $1, body => $2)"),
                                         {account, body}, true);
        QCOMPARE(outcome(r, expected), expected);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM private.feedback")), expected == QLatin1String("ok") ? 1 : 0);
    }

    void feedbackRateLimit()
    {
        const QString call = QStringLiteral("SELECT public.submit_feedback('TRV-ACC-1', 'мысль')");
        for (int i = 0; i < 10; ++i)
            QVERIFY2(m_db->request(QStringLiteral("A"), call, {}, true).ok, qPrintable(QString::number(i)));
        QCOMPARE(outcome(m_db->request(QStringLiteral("A"), call, {}, true), QStringLiteral("msg:rate limit")),
                 QStringLiteral("msg:rate limit"));
        // Another account id does not reset the signed-in user's allowance.
        QCOMPARE(outcome(m_db->request(QStringLiteral("A"), QStringLiteral("SELECT public.submit_feedback('TRV-ACC-2', 'x')"), {}, true),
                         QStringLiteral("msg:rate limit")),
                 QStringLiteral("msg:rate limit"));
        // Others are not affected.
        QVERIFY(m_db->request(QStringLiteral("B"), call, {}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("anon"), call, {}, true).ok);
        // Yesterday's messages no longer count.
        m_db->admin().exec(QStringLiteral("UPDATE private.feedback SET created_at = now() - interval '25 hours'"));
        QVERIFY(m_db->request(QStringLiteral("A"), call, {}, true).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM private.feedback WHERE user_id IS NULL AND account = 'TRV-ACC-1'")), 1);
    }

    // Without a session the account text is the caller's own choice: all
    // such calls share one pool, and a rotating text neither widens it nor
    // spends a signed-in user's allowance.
    void feedbackWithoutSessionSharesOnePool()
    {
        const QString call = QStringLiteral("SELECT public.submit_feedback($1, 'x')");
        for (int i = 0; i < 100; ++i)
            QVERIFY2(m_db->request(QStringLiteral("anon"), call, {QStringLiteral("TRV-ROT-%1").arg(i)}, true).ok, qPrintable(QString::number(i)));
        QCOMPARE(outcome(m_db->request(QStringLiteral("anon"), call, {QStringLiteral("TRV-ROT-NEW")}, true), QStringLiteral("msg:rate limit")),
                 QStringLiteral("msg:rate limit"));
        // A's own account text, sent without a session, spends nothing of A's.
        QCOMPARE(outcome(m_db->request(QStringLiteral("anon"), call, {QStringLiteral("TRV-ACC-A")}, true), QStringLiteral("msg:rate limit")),
                 QStringLiteral("msg:rate limit"));
        for (int i = 0; i < 10; ++i)
            QVERIFY2(m_db->request(QStringLiteral("A"), call, {QStringLiteral("TRV-ACC-A")}, true).ok, qPrintable(QString::number(i)));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM private.feedback")), 110);
    }

    // Callers filling the shared pool (here as if 1000 messages beyond
    // their first three had come today) silence no newcomer: everyone's
    // first three a day still go through; only more draw on the pool.
    void aFullPoolLeavesEveryoneTheirFirstMessages()
    {
        QVERIFY(m_db->admin().exec(QStringLiteral(
            "INSERT INTO private.feedback (sender, account, user_id, body) "
            "SELECT 'user:' || gen_random_uuid()::text, 'TRV-FLOOD', gen_random_uuid(), 'x' FROM generate_series(1, 1000)")).ok);
        const QString call = QStringLiteral("SELECT public.submit_feedback('TRV-NEW', 'первое')");
        for (int i = 0; i < 3; ++i)
            QVERIFY2(m_db->request(QStringLiteral("C"), call, {}, true).ok, qPrintable(QString::number(i)));
        QCOMPARE(outcome(m_db->request(QStringLiteral("C"), call, {}, true), QStringLiteral("msg:rate limit")), QStringLiteral("msg:rate limit"));
        QVERIFY(m_db->request(QStringLiteral("A"), call, {}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("B"), call, {}, true).ok);
    }

    void commentDailyLimit()
    {
        const QString post = QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, body) "
                                            "SELECT id, auth.uid(), 'комментарий' FROM public.app_news");
        for (int i = 0; i < 19; ++i)  // the seed holds one comment of A already
            QVERIFY2(m_db->request(QStringLiteral("A"), post, {}, true).ok, qPrintable(QString::number(i)));
        const PgResult over = m_db->request(QStringLiteral("A"), post, {}, true);
        QCOMPARE(outcome(over, QStringLiteral("msg:comment daily limit")), QStringLiteral("msg:comment daily limit"));
        // Deleting one softly gives nothing back.
        QVERIFY(m_db->request(QStringLiteral("A"), QStringLiteral("UPDATE public.app_news_comments SET deleted_at = now() "
                                                                 "WHERE user_id = auth.uid()"), {}, true).ok);
        QVERIFY(!m_db->request(QStringLiteral("A"), post, {}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("B"), post, {}, true).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.app_news_comments WHERE user_id = '%1'").arg(uid::A)), 20);
        // Several rows in one statement count one by one.
        const PgResult batch = m_db->request(
            QStringLiteral("C"),
            QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, body) "
                           "SELECT n.id, auth.uid(), 'x' FROM public.app_news n, generate_series(1, 21)"), {}, true);
        QCOMPARE(outcome(batch, QStringLiteral("msg:comment daily limit")), QStringLiteral("msg:comment daily limit"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.app_news_comments WHERE user_id = '%1'").arg(uid::C)), 0);
        // A day later the allowance is back.
        m_db->admin().exec(QStringLiteral("UPDATE public.app_news_comments SET created_at = now() - interval '25 hours'"));
        QVERIFY(m_db->request(QStringLiteral("A"), post, {}, true).ok);
    }

    // What the app's thread reads: no one else's user id, no deleted body,
    // and the name from the poster's member row instead of the one typed.
    void commentsShowNoIdsNoDeletedBodiesNoTypedNames()
    {
        const QString post = QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, author_name, body) "
                                            "SELECT id, auth.uid(), 'Разработчик Тарволен', $1 FROM public.app_news RETURNING *");
        const PgResult mine = m_db->request(QStringLiteral("B"), post, {QStringLiteral("тайна")}, true);
        QVERIFY2(mine.ok, qPrintable(mine.message));
        QCOMPARE(mine.rows.size(), 1);
        QCOMPARE(mine.rows[0].value(QStringLiteral("user_id")).toString(), uid::B);
        QCOMPARE(mine.rows[0].value(QStringLiteral("author_name")).toString(), QStringLiteral("Борис"));
        const PgResult noTeam = m_db->request(QStringLiteral("C"), post, {QStringLiteral("без команды")}, true);
        QVERIFY2(noTeam.ok, qPrintable(noTeam.message));
        QCOMPARE(noTeam.rows[0].value(QStringLiteral("author_name")).toString(), QString());

        const QString read = QStringLiteral("SELECT coalesce(user_id::text, '') AS u, author_name, body, deleted_at IS NOT NULL AS gone "
                                            "FROM public.app_news_comments ORDER BY created_at, body");
        const auto column = [](const PgResult &r, const char *name) {
            QStringList out;
            for (const auto &row : r.rows)
                out << row.value(QString::fromLatin1(name)).toString();
            return out;
        };
        const PgResult anon = m_db->request(QStringLiteral("anon"), read);
        QCOMPARE(column(anon, "body"), (QStringList{QStringLiteral("от A"), QStringLiteral("от B"), QStringLiteral("тайна"),
                                                   QStringLiteral("без команды")}));
        QCOMPARE(column(anon, "u"), QStringList(4, QString()));
        QCOMPARE(column(anon, "author_name"), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис"), QStringLiteral("Борис"), QString()}));
        // A reads each comment once, a user id only on A's own.
        const PgResult a = m_db->request(QStringLiteral("A"), read);
        QCOMPARE(column(a, "u"), (QStringList{uid::A, QString(), QString(), QString()}));

        // B deletes the comment the way the app does: nobody else reads it.
        const qlonglong id = mine.rows[0].value(QStringLiteral("id")).toLongLong();
        const PgResult del = m_db->request(QStringLiteral("B"), QStringLiteral("UPDATE public.app_news_comments SET deleted_at = now() WHERE id = $1"),
                                           {id}, true);
        QCOMPARE(del.affected, 1);
        for (const char *who : {"anon", "A", "C"})
            QVERIFY2(!column(m_db->request(QString::fromLatin1(who), read), "body").contains(QStringLiteral("тайна")), who);
        const PgResult b = m_db->request(QStringLiteral("B"), read);
        QCOMPARE(column(b, "body").count(QStringLiteral("тайна")), 1);
        QCOMPARE(column(b, "gone").count(QStringLiteral("true")), 1);

        // A removed user's comments go with both their rows.
        QVERIFY(m_db->admin().exec(QStringLiteral("DELETE FROM auth.users WHERE id = '%1'").arg(uid::B)).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.app_news_comments WHERE body IN ('от B', 'тайна')")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM private.news_comment_copies")), 2);
    }

    // Only the service role marks a comment as the developer's, and such a
    // comment is shown under the role's name; a member name that passes for
    // the developer's is not shown with a user's comment.
    void theDevelopersCommentsAreMarkedByRole_data()
    {
        QTest::addColumn<QString>("memberName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the developer's title") << QStringLiteral("Разработчик Тарволен") << QString();
        QTest::newRow("lower case, spaced out") << QStringLiteral("р а з р а б о т ч и к") << QString();
        QTest::newRow("Latin look-alikes") << QStringLiteral("Paзpaбoтчик") << QString();
        QTest::newRow("the product's name") << QStringLiteral("ТАРВОЛЕН · поддержка") << QString();
        QTest::newRow("in Latin") << QStringLiteral("Tarvolen Team") << QString();
        QTest::newRow("developer") << QStringLiteral("The Developer") << QString();
        QTest::newRow("an ordinary name") << QStringLiteral("Борис Петров") << QStringLiteral("Борис Петров");
    }
    void theDevelopersCommentsAreMarkedByRole()
    {
        QFETCH(QString, memberName);
        QFETCH(QString, shown);
        QVERIFY(m_db->request(QStringLiteral("B"), QStringLiteral("UPDATE public.team_members SET display_name = $1 WHERE user_id = auth.uid()"),
                              {memberName}, true).ok);
        const QString post = QStringLiteral("INSERT INTO public.app_news_comments (news_id, user_id, author_name, body) "
                                            "SELECT id, auth.uid(), $1, 'Официально: обновитесь по ссылке' FROM public.app_news");
        QVERIFY(m_db->request(QStringLiteral("B"), post, {QStringLiteral("Разработчик Тарволен")}, true).ok);
        // A user cannot write the role.
        QCOMPARE(outcome(m_db->request(QStringLiteral("B"), QStringLiteral(
                     "INSERT INTO public.app_news_comments (news_id, user_id, body, author_role) SELECT id, auth.uid(), 'x', 'developer' FROM public.app_news"),
                     {}, true), QStringLiteral("err:42501")), QStringLiteral("err:42501"));
        // The developer writes through the service role, under any name.
        QVERIFY(m_db->admin().exec(QStringLiteral("INSERT INTO public.app_news_comments (news_id, author_name, author_role, body) "
                                                  "SELECT id, 'кто угодно', 'developer', 'ответ' FROM public.app_news")).ok);
        const PgResult r = m_db->request(QStringLiteral("anon"), QStringLiteral(
            "SELECT author_name, author_role, body FROM public.app_news_comments WHERE body IN ('Официально: обновитесь по ссылке', 'ответ') ORDER BY body"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows.size(), 2);
        const bool developerFirst = r.rows[0].value(QStringLiteral("body")).toString() == QLatin1String("ответ");
        const QVariantMap developer = r.rows[developerFirst ? 0 : 1];
        const QVariantMap user = r.rows[developerFirst ? 1 : 0];
        QCOMPARE(developer.value(QStringLiteral("author_name")).toString(), QStringLiteral("Разработчик ТАРВОЛЕН"));
        QCOMPARE(developer.value(QStringLiteral("author_role")).toString(), QStringLiteral("developer"));
        QCOMPARE(user.value(QStringLiteral("author_name")).toString(), shown);
        QCOMPARE(user.value(QStringLiteral("author_role")).toString(), QString());
    }

    void redeemInvite()
    {
        const QString redeem = QStringLiteral("SELECT * FROM public.redeem_invite(p_code_hash => $1, p_display_name => $2)");
        const PgResult r = m_db->request(QStringLiteral("C"), redeem, {hash64('a'), QStringLiteral("  Сева  ")}, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0].value(QStringLiteral("team_id")).toString(), uid::teamT);
        QCOMPARE(r.rows[0].value(QStringLiteral("team_name")).toString(), QStringLiteral("Team T"));
        QCOMPARE(r.rows[0].value(QStringLiteral("member_role")).toString(), QStringLiteral("editor"));
        QCOMPARE(r.rows[0].value(QStringLiteral("enc_team_key")).toString(), QStringLiteral("wrapped-key-valid"));
        const PgResult member = m_db->admin().exec(
            QStringLiteral("SELECT role, display_name FROM public.team_members WHERE team_id = '%1' AND user_id = '%2'").arg(uid::teamT, uid::C));
        QCOMPARE(member.rows.size(), 1);
        QCOMPARE(member.rows[0].value(QStringLiteral("display_name")).toString(), QStringLiteral("Сева"));
        // The new member now sees the team's rows.
        QCOMPARE(m_db->request(QStringLiteral("C"), QStringLiteral("SELECT * FROM public.sync_metadata")).affected, 1);

        // Spent once: neither the same user nor another gets it again.
        QCOMPARE(m_db->request(QStringLiteral("C"), redeem, {hash64('a'), QStringLiteral("x")}, true).rows.size(), 0);
        QCOMPARE(m_db->request(QStringLiteral("B"), redeem, {hash64('a'), QStringLiteral("x")}, true).rows.size(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.team_members WHERE user_id = '%1'").arg(uid::B)), 1);
        // Expired, spent before, unknown, or no hash at all: no row, no membership.
        for (const QVariant &code : {QVariant(hash64('b')), QVariant(hash64('c')), QVariant(hash64('9')), QVariant()}) {
            const PgResult none = m_db->request(QStringLiteral("B"), redeem, {code, QStringLiteral("x")}, true);
            QVERIFY2(none.ok, qPrintable(none.message));
            QCOMPARE(none.rows.size(), 0);
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.team_members WHERE team_id = '%1' AND user_id = '%2'")
                            .arg(uid::teamT, uid::B)), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.team_invites WHERE used_by = '%1'").arg(uid::B)), 0);
    }

    // A member who redeems a code takes its role, as a newcomer would, and
    // the code is spent; the owner stays owner and spends nothing.
    void redeemingAsAMemberTakesTheCodesRole()
    {
        const QString make = QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key) "
                                            "VALUES ($1, auth.uid(), 'admin', $2, 'k2')");
        const QString redeem = QStringLiteral("SELECT * FROM public.redeem_invite($1, '')");
        const QString unspent = QStringLiteral("SELECT count(*) FROM public.team_invites WHERE code_hash = '%1' AND used_at IS NULL");
        QVERIFY(m_db->request(QStringLiteral("A"), make, {uid::teamT, hash64('e')}, true).ok);
        const PgResult own = m_db->request(QStringLiteral("A"), redeem, {hash64('e')}, true);
        QVERIFY2(own.ok, qPrintable(own.message));
        QCOMPARE(own.rows.size(), 1);
        QCOMPARE(own.rows[0].value(QStringLiteral("member_role")).toString(), QStringLiteral("owner"));
        QCOMPARE(scalar(unspent.arg(hash64('e'))), 1);
        // The viewer, handed the admin code, becomes admin and keeps their name.
        const PgResult viewer = m_db->request(QStringLiteral("V"), redeem, {hash64('e')}, true);
        QVERIFY2(viewer.ok, qPrintable(viewer.message));
        QCOMPARE(viewer.rows.size(), 1);
        QCOMPARE(viewer.rows[0].value(QStringLiteral("member_role")).toString(), QStringLiteral("admin"));
        QCOMPARE(scalar(unspent.arg(hash64('e'))), 0);
        const PgResult row = m_db->admin().exec(
            QStringLiteral("SELECT role, display_name FROM public.team_members WHERE team_id = '%1' AND user_id = '%2'").arg(uid::teamT, uid::V));
        QCOMPARE(row.rows.value(0).value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
        QCOMPARE(row.rows.value(0).value(QStringLiteral("display_name")).toString(), QStringLiteral("Вера"));
    }

    // The owner revokes any unspent code of the team, an admin the codes
    // they made; no one else, and a spent code stays as it is.
    void unspentCodesAreRevoked()
    {
        const QString revoke = QStringLiteral("SELECT public.revoke_invite($1) AS gone");
        const auto gone = [&](const QString &who, const QString &hash) {
            const PgResult r = m_db->request(who, revoke, {hash}, true);
            return r.ok ? r.rows.value(0).value(QStringLiteral("gone")).toBool() : false;
        };
        const QString count = QStringLiteral("SELECT count(*) FROM public.team_invites WHERE code_hash = '%1'");
        QVERIFY(!gone(QStringLiteral("B"), hash64('a')));
        QVERIFY(!gone(QStringLiteral("M"), hash64('a')));
        QVERIFY(!gone(QStringLiteral("D"), hash64('a')));
        QCOMPARE(scalar(count.arg(hash64('a'))), 1);
        QVERIFY(gone(QStringLiteral("A"), hash64('a')));
        QCOMPARE(scalar(count.arg(hash64('a'))), 0);
        QCOMPARE(m_db->request(QStringLiteral("C"), QStringLiteral("SELECT * FROM public.redeem_invite($1, 'x')"), {hash64('a')}, true).rows.size(), 0);
        QVERIFY(!gone(QStringLiteral("A"), hash64('c')));  // spent
        QCOMPARE(scalar(count.arg(hash64('c'))), 1);
        QVERIFY(m_db->request(QStringLiteral("D"), QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key) "
                                                                  "VALUES ($1, auth.uid(), 'editor', $2, 'k')"), {uid::teamT, hash64('1')}, true).ok);
        QVERIFY(gone(QStringLiteral("D"), hash64('1')));
        QCOMPARE(outcome(m_db->request(QStringLiteral("anon"), revoke, {hash64('c')}), QStringLiteral("err:42501")), QStringLiteral("err:42501"));
    }

    // Twenty codes that admitted nobody within an hour stop the caller, a
    // right code included; others go on; an hour later the caller may try again.
    void guessingIsStoppedPerCaller()
    {
        const QString redeem = QStringLiteral("SELECT * FROM public.redeem_invite($1, 'x')");
        for (int i = 0; i < 20; ++i) {
            const PgResult miss = m_db->request(QStringLiteral("C"), redeem, {QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'))}, true);
            QVERIFY2(miss.ok && miss.rows.isEmpty(), qPrintable(QString::number(i)));
        }
        QCOMPARE(outcome(m_db->request(QStringLiteral("C"), redeem, {hash64('9')}, true), QStringLiteral("msg:invite_not_found")),
                 QStringLiteral("msg:invite_not_found"));
        QCOMPARE(outcome(m_db->request(QStringLiteral("C"), redeem, {hash64('a')}, true), QStringLiteral("msg:invite_not_found")),
                 QStringLiteral("msg:invite_not_found"));
        const PgResult other = m_db->request(QStringLiteral("B"), redeem, {hash64('9')}, true);
        QVERIFY2(other.ok && other.rows.isEmpty(), qPrintable(other.message));
        QVERIFY(m_db->admin().exec(QStringLiteral("UPDATE private.invite_misses SET at = at - interval '61 minutes'")).ok);
        QCOMPARE(m_db->request(QStringLiteral("C"), redeem, {hash64('a')}, true).rows.size(), 1);
    }

    void redeemInviteRollsBackOnBadName()
    {
        // A name the member row refuses leaves the invitation unspent.
        const PgResult r = m_db->request(QStringLiteral("C"), QStringLiteral("SELECT * FROM public.redeem_invite($1, $2)"),
                                         {hash64('a'), QString(201, QLatin1Char('x'))}, true);
        QCOMPARE(r.sqlState, QStringLiteral("23514"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.team_invites WHERE code_hash = '%1' AND used_at IS NULL").arg(hash64('a'))), 1);
    }

    void anInvitationDiesWithItsMakersRight_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("admin removed") << QStringLiteral("DELETE FROM public.team_members WHERE user_id = '%1'");
        QTest::newRow("admin made editor") << QStringLiteral("UPDATE public.team_members SET role = 'editor' WHERE user_id = '%1'");
    }
    void anInvitationDiesWithItsMakersRight()
    {
        QFETCH(QString, change);
        QVERIFY(m_db->request(QStringLiteral("D"),
                              QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key) "
                                             "VALUES ($1, auth.uid(), 'editor', $2, 'k')"),
                              {uid::teamT, hash64('d')}, true).ok);
        QVERIFY(m_db->admin().exec(change.arg(uid::D)).ok);
        const PgResult r = m_db->request(QStringLiteral("C"), QStringLiteral("SELECT * FROM public.redeem_invite($1, 'x')"), {hash64('d')}, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.rows.size(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.team_invites WHERE code_hash = '%1' AND used_at IS NULL").arg(hash64('d'))), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM public.team_members WHERE user_id = '%1'").arg(uid::C)), 0);
        // The owner's own codes still work.
        QCOMPARE(m_db->request(QStringLiteral("C"), QStringLiteral("SELECT * FROM public.redeem_invite($1, 'x')"), {hash64('a')}, true).rows.size(), 1);
    }

    void theOwnerRemovesOnlyNonOwnerRows()
    {
        // A second owner row can only come from the service side; the owner's delete still leaves it.
        QVERIFY(m_db->admin().exec(QStringLiteral("INSERT INTO public.team_members (team_id, user_id, role) VALUES ('%1', '%2', 'owner')")
                                       .arg(uid::teamT, uid::B)).ok);
        const PgResult r = m_db->request(QStringLiteral("A"), QStringLiteral("DELETE FROM public.team_members WHERE team_id = $1 AND user_id = $2"),
                                         {uid::teamT, uid::B}, true);
        QVERIFY(r.ok);
        QCOMPARE(r.affected, 0);
        QCOMPARE(m_db->request(QStringLiteral("A"), QStringLiteral("DELETE FROM public.team_members WHERE team_id = $1 AND user_id = $2"),
                               {uid::teamT, uid::V}, true).affected, 1);
    }

    // A project migrated up to the one before the job function has no such
    // column (the app then reads the members without it); that migration adds it.
    void theJobFunctionComesInItsOwnMigration()
    {
        QString err;
        const QString name = PgCluster::shared().createEmptyDatabase(&err);
        QVERIFY2(!name.isEmpty(), qPrintable(err));
        {
            PgConnection c(PgCluster::shared().conninfo(name));
            const auto apply = [&c](const PgCluster::Script &s) {
                const PgResult r = c.exec(QStringLiteral("BEGIN;\n") + s.sql + QStringLiteral("\n;COMMIT;"));
                if (!r.ok)
                    c.exec(QStringLiteral("ROLLBACK"));
                return r.ok ? QString() : s.name + QLatin1Char(' ') + r.message;
            };
            PgCluster::Script jobFunction;
            for (const PgCluster::Script &s : PgCluster::shimScripts())
                QCOMPARE(apply(s), QString());
            for (const PgCluster::Script &s : PgCluster::migrationScripts()) {
                if (s.name.contains(QLatin1String("job_function"))) {
                    jobFunction = s;
                    continue;
                }
                QCOMPARE(apply(s), QString());
            }
            QVERIFY(!jobFunction.sql.isEmpty());
            QCOMPARE(c.exec(QStringLiteral("SELECT job_function FROM public.team_members")).sqlState, QStringLiteral("42703"));
            QCOMPARE(apply(jobFunction), QString());
            QVERIFY(c.exec(QStringLiteral("SELECT job_function FROM public.team_members")).ok);
            QCOMPARE(apply(jobFunction), QString());
        }
        PgCluster::shared().dropDatabase(name);
    }

    // A project that has comments when the copies come: each gets its copy
    // under the derived name, once, and the anon key then reads no user id.
    void commentsPostedBeforeTheCopiesGetThem()
    {
        QString err;
        const QString name = PgCluster::shared().createEmptyDatabase(&err);
        QVERIFY2(!name.isEmpty(), qPrintable(err));
        {
            PgConnection c(PgCluster::shared().conninfo(name));
            const auto apply = [&c](const PgCluster::Script &s) {
                const PgResult r = c.exec(QStringLiteral("BEGIN;\n") + s.sql + QStringLiteral("\n;COMMIT;"));
                if (!r.ok)
                    c.exec(QStringLiteral("ROLLBACK"));
                return r.ok ? QString() : s.name + QLatin1Char(' ') + r.message;
            };
            for (const PgCluster::Script &s : PgCluster::shimScripts())
                QCOMPARE(apply(s), QString());
            QList<PgCluster::Script> later;
            for (const PgCluster::Script &s : PgCluster::migrationScripts()) {
                if (s.name.contains(QLatin1String("news_comment_privacy")) || !later.isEmpty())
                    later << s;
                else
                    QCOMPARE(apply(s), QString());
            }
            QVERIFY(!later.isEmpty());
            QVERIFY(c.exec(QStringLiteral(
                "INSERT INTO auth.users (id) VALUES ('%1'), ('%2');"
                "INSERT INTO public.teams (id, name, owner_id) VALUES ('%3', 'T', '%1');"
                "INSERT INTO public.team_members (team_id, user_id, role, display_name) VALUES ('%3', '%1', 'owner', 'Анна');"
                "INSERT INTO public.app_news (title, body) VALUES ('Новость', 'текст');"
                "INSERT INTO public.app_news_comments (news_id, user_id, author_name, body, deleted_at) "
                "SELECT id, '%1'::uuid, 'Разработчик Тарволен', 'живой', NULL::timestamptz FROM public.app_news UNION ALL "
                "SELECT id, '%2'::uuid, 'Разработчик', 'удалённый', now() FROM public.app_news").arg(uid::A, uid::B, uid::teamT)).ok);
            for (int run = 0; run < 2; ++run)
                for (const PgCluster::Script &s : later)
                    QCOMPARE(apply(s), QString());
            const PgResult rows = c.exec(QStringLiteral(
                "SELECT coalesce(user_id::text, '') AS u, author_name, body FROM public.app_news_comments ORDER BY body, u"));
            QCOMPARE(rows.rows.size(), 4);
            QStringList seen;
            for (const auto &r : rows.rows)
                seen << r.value(QStringLiteral("u")).toString() + QLatin1Char('|') + r.value(QStringLiteral("author_name")).toString()
                            + QLatin1Char('|') + r.value(QStringLiteral("body")).toString();
            QCOMPARE(seen, (QStringList{QStringLiteral("|Анна|живой"), uid::A + QStringLiteral("|Анна|живой"),
                                        QStringLiteral("||удалённый"), uid::B + QStringLiteral("||удалённый")}));
            // What the anon key reads of them.
            c.exec(QStringLiteral("BEGIN; SET LOCAL ROLE anon"));
            const PgResult anon = c.exec(QStringLiteral("SELECT coalesce(user_id::text, '') AS u, body FROM public.app_news_comments"));
            c.exec(QStringLiteral("ROLLBACK"));
            QCOMPARE(anon.rows.size(), 1);
            QCOMPARE(anon.rows[0].value(QStringLiteral("u")).toString(), QString());
            QCOMPARE(anon.rows[0].value(QStringLiteral("body")).toString(), QStringLiteral("живой"));
        }
        PgCluster::shared().dropDatabase(name);
    }

    void invitesLastSevenDays()
    {
        QVERIFY(m_db->request(QStringLiteral("D"),
                              QStringLiteral("INSERT INTO public.team_invites (team_id, created_by, role, code_hash, enc_team_key) "
                                             "VALUES ($1, auth.uid(), 'viewer', $2, 'k')"),
                              {uid::teamT, hash64('f')}, true).ok);
        QCOMPARE(scalar(QStringLiteral("SELECT extract(epoch FROM expires_at - created_at)::bigint FROM public.team_invites "
                                       "WHERE code_hash = '%1'").arg(hash64('f'))), 7 * 24 * 3600);
        m_db->admin().exec(QStringLiteral("UPDATE public.team_invites SET expires_at = now() - interval '1 second' WHERE code_hash = '%1'")
                               .arg(hash64('f')));
        QCOMPARE(m_db->request(QStringLiteral("C"), QStringLiteral("SELECT * FROM public.redeem_invite($1, 'x')"), {hash64('f')}, true)
                     .rows.size(), 0);
    }

    // A member holds at most 50 device ids in a team, so made-up ids cannot
    // flood the server; the ids already held keep working.
    void aMemberHoldsABoundedNumberOfDevices()
    {
        QVERIFY(m_db->admin().exec(QStringLiteral(
            "INSERT INTO private.sync_devices (scope_id, device_id, user_id) "
            "SELECT 'team_' || $1, lpad(to_hex(g), 16, '0') || '19b2c3d4e5f', $2::uuid FROM generate_series(1, 50) g"),
                                   {uid::teamT, uid::M}).ok);
        const QString push = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, encrypted_payload, updated_at) "
            "VALUES (auth.uid(), $1, 'notes', 77, 1, $2, false, 'p', now())");
        QCOMPARE(outcome(m_db->request(QStringLiteral("M"), push, {uid::teamT, QStringLiteral("00000000000000ff19b2c3d4e5f")}),
                         QStringLiteral("msg:too many devices")), QStringLiteral("msg:too many devices"));
        QVERIFY(m_db->request(QStringLiteral("M"), push, {uid::teamT, QStringLiteral("000000000000003219b2c3d4e5f")}).ok);
        // Another member, and the member's own workspace, are not held to it.
        QVERIFY(m_db->request(QStringLiteral("D"), push, {uid::teamT, QStringLiteral("00000000000000ff19b2c3d4e5f")}).ok);
        QVERIFY(m_db->request(QStringLiteral("M"), push, {QVariant(), QStringLiteral("00000000000000ff19b2c3d4e5f")}).ok);
    }

    void syncRowPerRecordAndScope()
    {
        // The client's upsert: the second push of a record in a workspace
        // updates its row; the same record in another workspace is its own row.
        const QString upsert = QStringLiteral(
            "INSERT INTO public.sync_metadata (user_id, team_id, table_name, record_id, version, device_id, deleted, "
            "encrypted_payload, updated_at) VALUES (auth.uid(), $1, 'notes', 42, $2, '0123456789abcdef' || substr(md5(coalesce(auth.uid()::text, '')), 1, 11), false, 'p', now()) "
            "ON CONFLICT (scope_id, table_name, record_id) DO UPDATE SET user_id = excluded.user_id, team_id = excluded.team_id, "
            "version = excluded.version, device_id = excluded.device_id, deleted = excluded.deleted, "
            "encrypted_payload = excluded.encrypted_payload, updated_at = excluded.updated_at");
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QVariant(), 1}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {QVariant(), 2}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("A"), upsert, {uid::teamT, 1}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("M"), upsert, {uid::teamT, 3}, true).ok);
        QVERIFY(m_db->request(QStringLiteral("B"), upsert, {QVariant(), 1}, true).ok);
        const PgResult rows = m_db->admin().exec(QStringLiteral(
            "SELECT scope_id, user_id::text AS u, version FROM public.sync_metadata WHERE record_id = 42 ORDER BY scope_id, u"));
        QCOMPARE(rows.rows.size(), 3);
        QCOMPARE(rows.rows[0].value(QStringLiteral("scope_id")).toString(), QString(QStringLiteral("own_") + uid::A));
        QCOMPARE(rows.rows[0].value(QStringLiteral("version")).toLongLong(), 2);
        QCOMPARE(rows.rows[1].value(QStringLiteral("scope_id")).toString(), QString(QStringLiteral("own_") + uid::B));
        QCOMPARE(rows.rows[2].value(QStringLiteral("scope_id")).toString(), QString(QStringLiteral("team_") + uid::teamT));
        QCOMPARE(rows.rows[2].value(QStringLiteral("u")).toString(), uid::M);
        QCOMPARE(rows.rows[2].value(QStringLiteral("version")).toLongLong(), 3);
        // A member who left can no longer write into the team's scope.
        QVERIFY(m_db->request(QStringLiteral("M"), QStringLiteral("DELETE FROM public.team_members WHERE user_id = auth.uid()"), {}, true).ok);
        QCOMPARE(m_db->request(QStringLiteral("M"), upsert, {uid::teamT, 4}, true).sqlState, QStringLiteral("42501"));
        QCOMPARE(m_db->request(QStringLiteral("M"), QStringLiteral("SELECT * FROM public.sync_metadata")).affected, 0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestBackendRpc)
#include "tst_backendrpc.moc"
