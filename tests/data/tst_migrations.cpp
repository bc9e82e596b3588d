#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/schema.h"
#include "data/sqliteconnection.h"
#include "oldschema.h"
#include "schemainfo.h"

#include <QFile>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kCreated = QStringLiteral("2025-05-01T10:00:00.000");

// A few rows in every table the old file has, using only the columns it has.
int fillOldRows(SqliteConnection &db, int version)
{
    int rows = 0;
    auto add = [&](const QString &sql, const QVariantList &args) {
        db.rawInsert(sql, args);
        ++rows;
    };
    for (int i = 1; i <= 3; ++i)
        add(QStringLiteral("INSERT INTO notes (title, body, createdAt) VALUES (?, ?, ?)"), {QStringLiteral("Заказ %1").arg(i), QStringLiteral("тело %1").arg(i), kCreated});
    if (version >= 3)
        add(QStringLiteral("INSERT INTO clients (name, createdAt) VALUES (?, ?)"), {QStringLiteral("Иван"), kCreated});
    if (version >= 5)
        add(QStringLiteral("INSERT INTO expenses (taskId, amount, createdAt) VALUES (1, '500', ?)"), {kCreated});
    if (version >= 9) {
        add(QStringLiteral("INSERT INTO team_members (name, createdAt) VALUES ('Оля', ?)"), {kCreated});
        add(QStringLiteral("INSERT INTO task_assignees (taskId, memberId, createdAt) VALUES (1, 1, ?)"), {kCreated});
    }
    if (version >= 24) {
        for (int i = 0; i < 3; ++i)
            add(QStringLiteral("INSERT INTO work_sessions (taskId, startedAt, createdAt) VALUES (1, ?, ?)"), {kCreated, kCreated});
    }
    return rows;
}

int countRows(Database &db, const QString &table)
{
    return firstValue(db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table), QStringLiteral("n")).toInt();
}

} // namespace

class TestMigrations : public QObject
{
    Q_OBJECT

    SchemaInfo freshSchema(const QString &dir)
    {
        auto fresh = DatabaseService::openConnection(dir + QStringLiteral("/fresh.db"), {});
        return SchemaInfo::read(*fresh);
    }

    void buildOld(TestEnv &env, int version)
    {
        OldSchema::build(DatabaseService::instance().databasePath(), version, env.filePath(QStringLiteral("scratch.db")));
    }

private Q_SLOTS:
    void everyOldVersionReachesTheCurrentSchema_data()
    {
        QTest::addColumn<int>("version");
        for (int v = 1; v < kSchemaVersion; ++v)
            QTest::newRow(qPrintable(QStringLiteral("v%1").arg(v))) << v;
    }

    // The money of the records an older file holds gets its money records,
    // captured for nothing: only a device with the finance right sends them.
    void olderMoneyGetsItsMoneyRecordsUnsent()
    {
        TestEnv env;
        buildOld(env, 31);
        {
            auto old = SqliteConnection::open(DatabaseService::instance().databasePath());
            old->rawInsert(QStringLiteral("INSERT INTO notes (id, title, body, amount, fee, createdAt) VALUES (7, 'С деньгами', '', '50000', '40000', ?)"), {kCreated});
            old->rawInsert(QStringLiteral("INSERT INTO notes (id, title, body, createdAt) VALUES (8, 'Без денег', '', ?)"), {kCreated});
            old->rawInsert(QStringLiteral("INSERT INTO team_members (id, name, rateKind, rateAmount, createdAt) VALUES (3, 'Оля', 'shift', '2000', ?)"), {kCreated});
            old->rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, amount, createdAt) VALUES (4, 7, 3, '3000', ?)"), {kCreated});
        }
        auto db = openDb();
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT id, amount, fee, taxPercent FROM order_money")),
                 (Rows{Row{{"id", 7}, {"amount", "50000"}, {"fee", "40000"}, {"taxPercent", QVariant()}}}));
        QCOMPARE(countRows(*db, QStringLiteral("member_rates")), 1);
        QCOMPARE(countRows(*db, QStringLiteral("assignee_pay")), 1);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT 1 AS x FROM sync_state WHERE tableName IN ('order_money', 'member_rates', 'assignee_pay')")).size(), 0);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT v FROM sync_ctl WHERE k = 'suppress'")), QStringLiteral("v")).toInt(), 0);
    }

    void everyOldVersionReachesTheCurrentSchema()
    {
        QFETCH(int, version);
        TestEnv env;
        buildOld(env, version);
        int written = 0;
        {
            auto old = SqliteConnection::open(DatabaseService::instance().databasePath());
            written = fillOldRows(*old, version);
            QCOMPARE(old->userVersion(), version);
        }

        auto db = openDb();
        const SchemaInfo got = SchemaInfo::read(*db);
        const SchemaInfo want = freshSchema(env.path());
        QCOMPARE(got.userVersion, kSchemaVersion);
        for (auto it = want.columns.constBegin(); it != want.columns.constEnd(); ++it)
            QVERIFY2(got.columns.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(got.columns.keys(), want.columns.keys());
        QCOMPARE(got.indexes, want.indexes);
        QCOMPARE(got.triggers, want.triggers);

        int kept = 0;
        for (const char *t : {"notes", "clients", "expenses", "team_members", "task_assignees", "work_sessions"})
            kept += countRows(*db, QString::fromLatin1(t));
        QCOMPARE(kept, written);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT body FROM notes ORDER BY id")).first().value(QStringLiteral("body")).toString(),
                 QStringLiteral("тело 1"));
    }

    void statusIsFilledAtStepSeven()
    {
        TestEnv env;
        buildOld(env, 6);
        {
            auto old = SqliteConnection::open(DatabaseService::instance().databasePath());
            old->execute(QStringLiteral("ALTER TABLE notes ADD COLUMN status TEXT"));
            old->rawInsert(QStringLiteral("INSERT INTO notes (body, status, createdAt) VALUES ('a', NULL, ?)"), {kCreated});
            old->rawInsert(QStringLiteral("INSERT INTO notes (body, status, createdAt) VALUES ('b', '', ?)"), {kCreated});
            old->rawInsert(QStringLiteral("INSERT INTO notes (body, status, createdAt) VALUES ('c', 'Завершено', ?)"), {kCreated});
        }
        auto db = openDb();
        QStringList statuses;
        for (const Row &r : db->rawQuery(QStringLiteral("SELECT status FROM notes ORDER BY body")))
            statuses << r.value(QStringLiteral("status")).toString();
        QCOMPARE(statuses, (QStringList{QStringLiteral("активна"), QStringLiteral("активна"), QStringLiteral("Завершено")}));
    }

    void captureIsBackfilledAtStepSeventeen()
    {
        TestEnv env;
        buildOld(env, 16);
        {
            auto old = SqliteConnection::open(DatabaseService::instance().databasePath());
            fillOldRows(*old, 16);
        }
        auto db = openDb();
        const Rows s = db->rawQuery(QStringLiteral("SELECT tableName, COUNT(*) AS n, MIN(version) AS lo, MAX(version) AS hi, "
                                                   "MIN(dirty) AS d FROM sync_state GROUP BY tableName ORDER BY tableName"));
        QMap<QString, int> counts;
        for (const Row &r : s) {
            counts.insert(r.value(QStringLiteral("tableName")).toString(), r.value(QStringLiteral("n")).toInt());
            QCOMPARE(r.value(QStringLiteral("lo")).toInt(), 1);
            QCOMPARE(r.value(QStringLiteral("hi")).toInt(), 1);
            QCOMPARE(r.value(QStringLiteral("d")).toInt(), 1);
        }
        const QMap<QString, int> expected = {{QStringLiteral("clients"), 1}, {QStringLiteral("expenses"), 1},
                                             {QStringLiteral("notes"), 3}, {QStringLiteral("task_assignees"), 1},
                                             {QStringLiteral("team_members"), 1}};
        QCOMPARE(counts, expected);
    }

    void workSessionsAreRekeyedAtStepTwentySix()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(QDateTime::fromSecsSinceEpoch(1'780'000'000));
        ScriptedRandom &random = test::useRandom<ScriptedRandom>(QList<quint64>{700, 5, 9});
        buildOld(env, 25);
        {
            auto old = SqliteConnection::open(DatabaseService::instance().databasePath());
            fillOldRows(*old, 25);
        }
        auto db = openDb();
        const Rows sessions = db->rawQuery(QStringLiteral("SELECT id FROM work_sessions ORDER BY id"));
        QCOMPARE(sessions.size(), 3);
        const qint64 base = qint64(1'780'000'000) << 20;
        // 700 first, then two draws below it: each later id is last + 1.
        QCOMPARE(sessions[0].value(QStringLiteral("id")).toLongLong(), base + 700);
        QCOMPARE(sessions[1].value(QStringLiteral("id")).toLongLong(), base + 701);
        QCOMPARE(sessions[2].value(QStringLiteral("id")).toLongLong(), base + 702);
        const Rows s = db->rawQuery(QStringLiteral("SELECT recordId, version FROM sync_state WHERE tableName = 'work_sessions' ORDER BY recordId"));
        QCOMPARE(s.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s[i].value(QStringLiteral("recordId")).toLongLong(), sessions[i].value(QStringLiteral("id")).toLongLong());
            QCOMPARE(s[i].value(QStringLiteral("version")).toInt(), 1);
        }
    }

    // The schema of a file of `version` before and after this build opens it.
    std::pair<SchemaInfo, SchemaInfo> upgradedFrom(TestEnv &env, int version)
    {
        buildOld(env, version);
        SchemaInfo before;
        {
            auto old = SqliteConnection::open(DatabaseService::instance().databasePath());
            before = SchemaInfo::read(*old);
        }
        auto db = openDb();
        return {before, SchemaInfo::read(*db)};
    }

    // What the money-records step adds: its tables, their capture and the triggers to and from their records.
    static void dropMoneyRecords(SchemaInfo &s)
    {
        for (const MoneyPart &p : moneyParts()) {
            s.columns.remove(p.kind);
            const QSet<QString> all = s.triggers;
            for (const QString &name : all)
                if (name.startsWith(QStringLiteral("trg_") + p.kind + u'_'))
                    s.triggers.remove(name);
        }
    }

    void lastStepOnlyAddsTheMoneyRecords()
    {
        TestEnv env;
        auto [before, after] = upgradedFrom(env, 31);
        for (const MoneyPart &p : moneyParts()) {
            QVERIFY(!before.columns.contains(p.kind));
            QVERIFY(after.columns.contains(p.kind));
        }
        dropMoneyRecords(after);
        QCOMPARE(after.columns, before.columns);
        QCOMPARE(after.indexes, before.indexes);
        QCOMPARE(after.triggers, before.triggers);
    }

    void lastStepOnlyAddsActivitySpans()
    {
        TestEnv env;
        auto [before, after] = upgradedFrom(env, 29);
        QVERIFY(!before.columns.contains(QStringLiteral("activity_spans")));
        QVERIFY(after.columns.contains(QStringLiteral("activity_spans")));
        QVERIFY(after.indexes.contains(QStringLiteral("idx_activity_started")));
        QVERIFY(after.indexes.contains(QStringLiteral("idx_activity_task")));
        after.columns.remove(QStringLiteral("activity_spans"));
        after.indexes.remove(QStringLiteral("idx_activity_started"));
        after.indexes.remove(QStringLiteral("idx_activity_task"));
        after.indexes.remove(QStringLiteral("idx_work_sessions_time")); // the next step's
        dropMoneyRecords(after);
        QCOMPARE(after.columns, before.columns);
        QCOMPARE(after.indexes, before.indexes);
        QCOMPARE(after.triggers, before.triggers);
    }

    void lastStepOnlyAddsTheWorkTimeIndex()
    {
        TestEnv env;
        auto [before, after] = upgradedFrom(env, 30);
        QVERIFY(!before.indexes.contains(QStringLiteral("idx_work_sessions_time")));
        QCOMPARE(after.indexes.take(QStringLiteral("idx_work_sessions_time")),
                 QStringLiteral("work_sessions(taskId,endedAt,stageTitle,seconds)"));
        dropMoneyRecords(after);
        QCOMPARE(after.columns, before.columns);
        QCOMPARE(after.indexes, before.indexes);
        QCOMPARE(after.triggers, before.triggers);
    }

    void newerFileOpensAsItIs()
    {
        TestEnv env;
        {
            auto c = DatabaseService::openConnection(DatabaseService::instance().databasePath(), {});
            c->setUserVersion(kSchemaVersion + 1);
        }
        auto db = openDb();
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("PRAGMA user_version")), QStringLiteral("user_version")).toInt(),
                 kSchemaVersion + 1);
    }

    void failingStepRollsBackTheWholeUpgrade()
    {
        TestEnv env;
        buildOld(env, 25);
        const QString path = DatabaseService::instance().databasePath();
        {
            auto old = SqliteConnection::open(path);
            fillOldRows(*old, 25);
            // A view in the way of a later step: its index cannot be created.
            old->execute(QStringLiteral("CREATE VIEW payments AS SELECT id, taskId FROM work_sessions"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
        auto old = SqliteConnection::open(path);
        QCOMPARE(old->userVersion(), 25);
        // Step 26 ran before the failure and was rolled back with it.
        QCOMPARE(firstValue(old->rawQuery(QStringLiteral("SELECT MAX(id) AS m FROM work_sessions")), QStringLiteral("m")).toInt(), 3);
        QVERIFY(!tableExists(*old, QStringLiteral("activity_spans")));
    }

    void addColumnIfMissingSwallowsOnlyHarmlessErrors_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("throws");
        QTest::newRow("new column") << "notes" << "extra" << false << false;
        QTest::newRow("duplicate column") << "notes" << "title" << false << false;
        QTest::newRow("no such table") << "nowhere" << "x" << false << false;
        QTest::newRow("a view") << "notes_view" << "x" << false << true;
        QTest::newRow("read-only file") << "notes" << "extra" << true << true;
    }

    void addColumnIfMissingSwallowsOnlyHarmlessErrors()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, readOnly);
        QFETCH(bool, throws);
        TestEnv env;
        const QString path = env.filePath(QStringLiteral("c.db"));
        {
            auto db = SqliteConnection::open(path);
            db->execute(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT); CREATE VIEW notes_view AS SELECT * FROM notes"));
        }
        auto db = SqliteConnection::open(path, readOnly ? SqliteConnection::ReadOnly : SqliteConnection::ReadWrite);
        bool threw = false;
        try {
            addColumnIfMissing(*db, table, column, QStringLiteral("TEXT"));
        } catch (const DbError &) {
            threw = true;
        }
        QCOMPARE(threw, throws);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestMigrations)
#include "tst_migrations.moc"
