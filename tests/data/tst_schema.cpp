#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/schema.h"
#include "data/sqliteconnection.h"
#include "schemainfo.h"

using namespace tarvolen;
using namespace tarvolen::test;

class TestSchema : public QObject
{
    Q_OBJECT

    static int countRows(Database &db, const QString &table)
    {
        return firstValue(db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table), QStringLiteral("n")).toInt();
    }
    Rows syncRows(Database &db, const QString &table)
    {
        return db.rawQuery(QStringLiteral("SELECT * FROM sync_state WHERE tableName = ? ORDER BY recordId"), {table});
    }

private Q_SLOTS:
    void newFileHasTheWholeSchema()
    {
        TestEnv env;
        auto db = openDb();
        const SchemaInfo s = SchemaInfo::read(*db);
        const QStringList expectedTables = {
            QStringLiteral("activity_spans"), QStringLiteral("assignee_pay"), QStringLiteral("chat_messages"), QStringLiteral("chat_participants"),
            QStringLiteral("chats"), QStringLiteral("clients"), QStringLiteral("expenses"),
            QStringLiteral("income_entries"), QStringLiteral("life_days"), QStringLiteral("member_rates"), QStringLiteral("messages"),
            QStringLiteral("notes"), QStringLiteral("order_money"), QStringLiteral("payments"), QStringLiteral("sqlite_sequence"),
            QStringLiteral("sync_ctl"), QStringLiteral("sync_state"), QStringLiteral("task_assignees"),
            QStringLiteral("team_members"), QStringLiteral("work_sessions"),
        };
        QCOMPARE(s.columns.keys(), expectedTables);
        QCOMPARE(s.userVersion, kSchemaVersion);
        // Capture on the thirteen synced tables, and both ways between each money record and its record.
        QCOMPARE(s.triggers.size(), 51);
        for (const MoneyPart &p : moneyParts())
            for (const char *k : {"from_record_ins", "from_record_upd", "to_record_ins", "to_record_upd"})
                QVERIFY2(s.triggers.contains(QStringLiteral("trg_%1_%2").arg(p.kind, QLatin1String(k))), qPrintable(p.kind));
        for (const QString &t : syncedTables()) {
            for (const char *k : {"ins", "upd", "del"})
                QVERIFY2(s.triggers.contains(QStringLiteral("trg_%1_sync_%2").arg(t, QLatin1String(k))), qPrintable(t));
        }
        const QMap<QString, QString> expectedIndexes = {
            {QStringLiteral("idx_payments_task"), QStringLiteral("payments(taskId)")},
            {QStringLiteral("idx_messages_chat"), QStringLiteral("messages(chatId,createdAt)")},
            {QStringLiteral("idx_chats_last"), QStringLiteral("chats(lastMessageAt)")},
            {QStringLiteral("idx_chat_parts"), QStringLiteral("chat_participants(chatId)")},
            {QStringLiteral("idx_work_sessions_taskId"), QStringLiteral("work_sessions(taskId)")},
            {QStringLiteral("idx_work_sessions_time"), QStringLiteral("work_sessions(taskId,endedAt,stageTitle,seconds)")},
            {QStringLiteral("idx_activity_started"), QStringLiteral("activity_spans(startedAt)")},
            {QStringLiteral("idx_activity_task"), QStringLiteral("activity_spans(taskId)")},
            {QStringLiteral("idx_notes_clientName"), QStringLiteral("notes(clientName)")},
            {QStringLiteral("idx_notes_status"), QStringLiteral("notes(status)")},
            {QStringLiteral("idx_notes_type"), QStringLiteral("notes(type)")},
            {QStringLiteral("idx_notes_clientId"), QStringLiteral("notes(clientId)")},
            {QStringLiteral("idx_expenses_taskId"), QStringLiteral("expenses(taskId)")},
            {QStringLiteral("idx_assignees_taskId"), QStringLiteral("task_assignees(taskId)")},
            {QStringLiteral("idx_clients_name"), QStringLiteral("clients(name)")},
        };
        QCOMPARE(s.indexes, expectedIndexes);

        const Rows ctl = db->rawQuery(QStringLiteral("SELECT k, v FROM sync_ctl"));
        QCOMPARE(ctl.size(), 1);
        QCOMPARE(ctl.first().value(QStringLiteral("k")).toString(), QStringLiteral("suppress"));
        QCOMPARE(ctl.first().value(QStringLiteral("v")).toInt(), 0);
        QVERIFY(db->rawQuery(QStringLiteral("SELECT * FROM sync_state")).isEmpty());
    }

    void columnsOfKeyTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("notes") << "notes"
                               << QStringList{"id", "type", "category", "project", "title", "body", "datetime", "deadline",
                                              "priority", "status", "clientId", "clientName", "amount", "fee",
                                              "orderDetails", "contact", "contactName", "taxPercent", "source",
                                              "location", "links", "checklist", "deletedAt", "createdAt"};
        QTest::newRow("expenses") << "expenses"
                                  << QStringList{"id", "taskId", "category", "title", "amount", "payer", "createdAt", "memberId"};
        QTest::newRow("team_members") << "team_members"
                                      << QStringList{"id", "name", "role", "phone", "rate", "notes", "createdAt", "kind",
                                                     "rateKind", "rateAmount", "rateBase", "archivedAt"};
        QTest::newRow("task_assignees") << "task_assignees"
                                        << QStringList{"id", "taskId", "memberId", "memberName", "role", "note", "createdAt", "amount"};
        QTest::newRow("work_sessions") << "work_sessions"
                                       << QStringList{"id", "taskId", "stageIndex", "stageTitle", "memberName", "startedAt",
                                                      "endedAt", "seconds", "note", "createdAt", "memberId"};
    }

    void columnsOfKeyTables()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        TestEnv env;
        auto db = openDb();
        QStringList have;
        for (const Row &c : db->rawQuery(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')))
            have << c.value(QStringLiteral("name")).toString();
        QCOMPARE(have, columns);
    }

    void changeCaptureCountsVersions()
    {
        TestEnv env;
        auto db = openDb();
        const qint64 id = db->insert(QStringLiteral("notes"), {{QStringLiteral("body"), QStringLiteral("x")},
                                                              {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        Rows s = syncRows(*db, QStringLiteral("notes"));
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].value(QStringLiteral("recordId")).toLongLong(), id);
        QCOMPARE(s[0].value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(s[0].value(QStringLiteral("dirty")).toInt(), 1);
        QCOMPARE(s[0].value(QStringLiteral("deleted")).toInt(), 0);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(s[0].value(QStringLiteral("updatedAt")).toString()).hasMatch());

        db->execute(QStringLiteral("UPDATE sync_state SET dirty = 0"));
        db->update(QStringLiteral("notes"), {{QStringLiteral("title"), QStringLiteral("a")}}, QStringLiteral("id = ?"), {id});
        db->update(QStringLiteral("notes"), {{QStringLiteral("deletedAt"), QStringLiteral("2026-01-02T10:00:00.000")}},
                   QStringLiteral("id = ?"), {id});
        s = syncRows(*db, QStringLiteral("notes"));
        QCOMPARE(s[0].value(QStringLiteral("version")).toInt(), 3);
        QCOMPARE(s[0].value(QStringLiteral("dirty")).toInt(), 1);
        QCOMPARE(s[0].value(QStringLiteral("deleted")).toInt(), 0); // a soft delete is an update

        db->remove(QStringLiteral("notes"), QStringLiteral("id = ?"), {id});
        s = syncRows(*db, QStringLiteral("notes"));
        QCOMPARE(s[0].value(QStringLiteral("version")).toInt(), 4);
        QCOMPARE(s[0].value(QStringLiteral("deleted")).toInt(), 1);

        // Restored under its old id: captured as alive again.
        db->insert(QStringLiteral("notes"), {{QStringLiteral("id"), id}, {QStringLiteral("body"), QStringLiteral("x")},
                                             {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        s = syncRows(*db, QStringLiteral("notes"));
        QCOMPARE(s[0].value(QStringLiteral("version")).toInt(), 5);
        QCOMPARE(s[0].value(QStringLiteral("deleted")).toInt(), 0);
    }

    void suppressionSwitch_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("captured");
        QTest::newRow("0 captures") << "0" << true;
        QTest::newRow("1 suppresses") << "1" << false;
        QTest::newRow("NULL captures") << "NULL" << true;
        QTest::newRow("2 captures") << "2" << true;
        QTest::newRow("row missing captures") << "missing" << true;
    }

    void suppressionSwitch()
    {
        QFETCH(QString, value);
        QFETCH(bool, captured);
        TestEnv env;
        auto db = openDb();
        if (value == QLatin1String("missing")) {
            db->execute(QStringLiteral("DELETE FROM sync_ctl"));
        } else {
            // sync_ctl.v is NOT NULL: rebuild it loose to hold a NULL, as a damaged file might.
            if (value == QLatin1String("NULL"))
                db->execute(QStringLiteral("DROP TABLE sync_ctl; CREATE TABLE sync_ctl (k TEXT PRIMARY KEY, v INTEGER); "
                                           "INSERT INTO sync_ctl VALUES ('suppress', NULL)"));
            else
                db->execute(QStringLiteral("UPDATE sync_ctl SET v = %1 WHERE k = 'suppress'").arg(value));
        }
        for (const QString &t : {QStringLiteral("clients"), QStringLiteral("payments")}) {
            Row r{{QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}};
            if (t == QLatin1String("clients"))
                r.insert(QStringLiteral("name"), QStringLiteral("Иван"));
            else {
                r.insert(QStringLiteral("taskId"), 1);
                r.insert(QStringLiteral("amount"), QStringLiteral("100"));
            }
            const qint64 id = db->insert(t, r);
            db->update(t, {{QStringLiteral("createdAt"), QStringLiteral("2026-01-02T10:00:00.000")}}, QStringLiteral("id = ?"), {id});
            db->remove(t, QStringLiteral("id = ?"), {id});
            QCOMPARE(syncRows(*db, t).isEmpty(), !captured);
        }
    }

    void localTablesAreNeverCaptured()
    {
        TestEnv env;
        auto db = openDb();
        const QString now = QStringLiteral("2026-01-01T10:00:00.000");
        db->insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("text"), QStringLiteral("привет")}, {QStringLiteral("createdAt"), now}});
        db->insert(QStringLiteral("life_days"), {{QStringLiteral("date"), QStringLiteral("2026-01-01")}});
        db->insert(QStringLiteral("income_entries"), {{QStringLiteral("amount"), QStringLiteral("100")}, {QStringLiteral("createdAt"), now}});
        db->insert(QStringLiteral("activity_spans"), {{QStringLiteral("startedAt"), now}, {QStringLiteral("endedAt"), now}, {QStringLiteral("seconds"), 5}, {QStringLiteral("createdAt"), now}});
        QVERIFY(db->rawQuery(QStringLiteral("SELECT * FROM sync_state")).isEmpty());
    }

    // A write of a record's money writes its money record (captured, to be
    // sent); a money record written with capture off (a pulled one) sets the
    // record's money without capturing the record.
    void moneyRecordsFollowTheirRecords()
    {
        TestEnv env;
        auto db = openDb();
        const QString now = QStringLiteral("2026-01-01T10:00:00.000");
        const auto version = [&](const QString &table, qint64 id) {
            return firstValue(db->rawQuery(QStringLiteral("SELECT version FROM sync_state WHERE tableName = ? AND recordId = ?"), {table, id}),
                              QStringLiteral("version")).toInt();
        };
        db->insert(QStringLiteral("notes"), {{"id", 5}, {"type", "задача"}, {"title", "А"}, {"body", ""}, {"createdAt", now}});
        QCOMPARE(countRows(*db, QStringLiteral("order_money")), 0); // no money, no record of it
        db->update(QStringLiteral("notes"), {{"title", "Б"}}, QStringLiteral("id = 5"));
        QCOMPARE(countRows(*db, QStringLiteral("order_money")), 0);
        db->update(QStringLiteral("notes"), {{"amount", "1000"}, {"fee", "200"}}, QStringLiteral("id = 5"));
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT amount, fee, taxPercent FROM order_money WHERE id = 5")),
                 (Rows{Row{{"amount", "1000"}, {"fee", "200"}, {"taxPercent", QVariant()}}}));
        QCOMPARE(version(QStringLiteral("order_money"), 5), 1);
        db->update(QStringLiteral("notes"), {{"title", "В"}, {"amount", "1000"}}, QStringLiteral("id = 5"));
        QCOMPARE(version(QStringLiteral("order_money"), 5), 1); // the same money: nothing to send
        db->update(QStringLiteral("notes"), {{"taxPercent", "6"}}, QStringLiteral("id = 5"));
        QCOMPARE(version(QStringLiteral("order_money"), 5), 2);

        const int notesVersion = version(QStringLiteral("notes"), 5);
        db->execute(QStringLiteral("UPDATE sync_ctl SET v = 1 WHERE k = 'suppress'"));
        db->rawUpdate(QStringLiteral("UPDATE order_money SET amount = '9000' WHERE id = 5"));
        db->rawInsert(QStringLiteral("INSERT INTO assignee_pay (id, amount) VALUES (11, '3000')"));
        db->execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT amount, fee, taxPercent FROM notes WHERE id = 5")),
                 (Rows{Row{{"amount", "9000"}, {"fee", "200"}, {"taxPercent", "6"}}}));
        QCOMPARE(version(QStringLiteral("notes"), 5), notesVersion);
        // The pay arrived before its assignment: the assignment takes it when it comes.
        db->rawInsert(QStringLiteral("INSERT INTO task_assignees (id, taskId, memberId, amount, createdAt) VALUES (11, 5, 1, '3000', ?)"), {now});
        QCOMPARE(version(QStringLiteral("assignee_pay"), 11), 0);
        db->update(QStringLiteral("team_members"), {{"rateAmount", "1"}}, QStringLiteral("id = 1")); // no such person: nothing
        QCOMPARE(countRows(*db, QStringLiteral("member_rates")), 0);
    }

    void triggersAndBackfillAreIdempotent()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        db->execute(QStringLiteral("DELETE FROM sync_state"));
        createSyncTriggers(*db, QStringLiteral("clients"));
        QCOMPARE(SchemaInfo::read(*db).triggers.size(), 51);
        backfillSyncState(*db);
        backfillSyncState(*db);
        const Rows s = syncRows(*db, QStringLiteral("clients"));
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].value(QStringLiteral("version")).toInt(), 1);
    }

    void wipeSyncedTablesEmptiesThemWithoutCapture()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        db->insert(QStringLiteral("chat_messages"), {{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("text"), QStringLiteral("t")}, {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        await(DatabaseService::instance().wipeSyncedTables());
        QVERIFY(db->rawQuery(QStringLiteral("SELECT * FROM clients")).isEmpty());
        QVERIFY(db->rawQuery(QStringLiteral("SELECT * FROM sync_state")).isEmpty());
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT * FROM chat_messages")).size(), 1);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT v FROM sync_ctl WHERE k = 'suppress'")), QStringLiteral("v")).toInt(), 0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
