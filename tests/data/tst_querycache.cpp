#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/cacheddatabase.h"
#include "data/sqliteconnection.h"

using namespace tarvolen;
using namespace tarvolen::test;

class TestQueryCache : public QObject
{
    Q_OBJECT

    const QString now = QStringLiteral("2026-01-01T10:00:00.000");

    Rows clients(Database &db)
    {
        return db.query(QStringLiteral("clients"), {}, QStringLiteral("deletedAt IS NULL"), {}, QStringLiteral("id ASC"));
    }

private Q_SLOTS:
    void repeatedQueryIsAnsweredFromTheCache()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}});
        auto &cache = QueryCache::instance();
        const qint64 hits = cache.hits();
        Rows first = clients(*db);
        // A write that bypasses the wrapper is invisible to the cache: proof the second read is a hit.
        static_cast<CachedDatabase &>(*db).inner().execute(QStringLiteral("UPDATE clients SET name = 'Пётр'"));
        Rows second = clients(*db);
        QCOMPARE(cache.hits(), hits + 1);
        QCOMPARE(second, first);
        second.append(Row{});
        QCOMPARE(clients(*db).size(), 1); // a hit hands out a list of its own
        QCOMPARE(first.first().value(QStringLiteral("name")).toString(), QStringLiteral("Иван"));
    }

    void everyWriteEmptiesTheCache_data()
    {
        QTest::addColumn<QString>("op");
        for (const char *op : {"insert", "update", "delete", "rawInsert", "rawUpdate", "rawDelete", "execute", "transaction", "failedTransaction"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }

    void everyWriteEmptiesTheCache()
    {
        QFETCH(QString, op);
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}});
        clients(*db);
        QVERIFY(QueryCache::instance().size() > 0);
        const QString t = QStringLiteral("clients");
        if (op == QLatin1String("insert"))
            db->insert(t, {{QStringLiteral("name"), QStringLiteral("Оля")}, {QStringLiteral("createdAt"), now}});
        else if (op == QLatin1String("update"))
            db->update(t, {{QStringLiteral("name"), QStringLiteral("Оля")}});
        else if (op == QLatin1String("delete"))
            db->remove(t, QStringLiteral("id = ?"), {999});
        else if (op == QLatin1String("rawInsert"))
            db->rawInsert(QStringLiteral("INSERT INTO clients (name, createdAt) VALUES (?, ?)"), {QStringLiteral("Оля"), now});
        else if (op == QLatin1String("rawUpdate"))
            db->rawUpdate(QStringLiteral("UPDATE clients SET phone = ?"), {QStringLiteral("+7")});
        else if (op == QLatin1String("rawDelete"))
            db->rawDelete(QStringLiteral("DELETE FROM clients WHERE id = ?"), {999});
        else if (op == QLatin1String("execute"))
            db->execute(QStringLiteral("UPDATE clients SET email = 'a@b'"));
        else if (op == QLatin1String("transaction"))
            db->transaction([&](Database &txn) {
                // Reads inside the action go to the bare connection and are not cached.
                const int kept = QueryCache::instance().size();
                txn.query(t);
                QCOMPARE(QueryCache::instance().size(), kept);
                txn.update(t, {{QStringLiteral("name"), QStringLiteral("Оля")}});
            });
        else
            QVERIFY_THROWS_EXCEPTION(DbError, db->transaction([&](Database &txn) {
                txn.update(t, {{QStringLiteral("name"), QStringLiteral("Оля")}});
                clients(*db); // a read through the wrapper in the middle
                txn.execute(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
            }));
        QCOMPARE(QueryCache::instance().size(), 0);
        const QString name = clients(*db).first().value(QStringLiteral("name")).toString();
        QCOMPARE(name, op == QLatin1String("failedTransaction") ? QStringLiteral("Иван")
                 : op == QLatin1String("update") || op == QLatin1String("transaction") ? QStringLiteral("Оля")
                                                                                         : QStringLiteral("Иван"));
    }

    // A write to one table leaves the other tables' reads cached and their
    // generations where they were; a read that may look into another table
    // (a subquery) and the sync triggers' table go with any write.
    void aWriteDropsOnlyWhatItMayHaveChanged()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}});
        auto &cache = QueryCache::instance();
        const auto notes = [&] { return db->query(QStringLiteral("notes"), {}, QStringLiteral("deletedAt IS NULL")); };
        const auto withSubquery = [&] {
            return db->query(QStringLiteral("notes"), {}, QStringLiteral("id IN (SELECT id FROM clients)"));
        };
        const auto syncRows = [&] { return db->query(QStringLiteral("sync_state")); };
        clients(*db);
        notes();
        withSubquery();
        const int syncBefore = syncRows().size();
        const quint64 notesGen = cache.tableGeneration(QStringLiteral("notes"));
        const quint64 clientsGen = cache.tableGeneration(QStringLiteral("clients"));
        const quint64 all = cache.generation();

        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Оля")}, {QStringLiteral("createdAt"), now}});
        QCOMPARE(cache.tableGeneration(QStringLiteral("notes")), notesGen);
        QVERIFY(cache.tableGeneration(QStringLiteral("clients")) > clientsGen);
        QVERIFY(cache.generation() > all);
        const qint64 hits = cache.hits();
        notes();
        QCOMPARE(cache.hits(), hits + 1);
        QCOMPARE(clients(*db).size(), 2);
        QCOMPARE(withSubquery().size(), 0);
        QCOMPARE(syncRows().size(), syncBefore + 1); // the trigger's row is read, not the cached list
        QCOMPARE(cache.hits(), hits + 1);

        // A write the wrapper cannot place moves every table.
        db->rawUpdate(QStringLiteral("UPDATE clients SET phone = ?"), {QStringLiteral("+7")});
        QVERIFY(cache.tableGeneration(QStringLiteral("notes")) > notesGen);
        notes();
        QCOMPARE(cache.hits(), hits + 1);
    }

    // The data state apart from one table stays where only that table was
    // written (in a transaction or not); a write to any other table, one the
    // wrapper cannot place, or a clear moves it, as it moves the whole state.
    void theStateApartFromATableIgnoresOnlyItsWrites_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("insert into it") << QStringLiteral("insert") << true;
        QTest::newRow("delete from it, plain sql") << QStringLiteral("delete") << true;
        QTest::newRow("two writes to it in a transaction") << QStringLiteral("transaction") << true;
        QTest::newRow("it and another table in a transaction") << QStringLiteral("both") << false;
        QTest::newRow("another table") << QStringLiteral("other") << false;
        QTest::newRow("a write the wrapper cannot place") << QStringLiteral("unplaced") << false;
        QTest::newRow("a clear") << QStringLiteral("clear") << false;
    }
    void theStateApartFromATableIgnoresOnlyItsWrites()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        TestEnv env;
        auto db = openDb();
        const QString table = QStringLiteral("scratch_events");
        db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS scratch_events (id INTEGER PRIMARY KEY, title TEXT)"));
        db->insert(table, {{QStringLiteral("title"), QStringLiteral("до")}});
        auto &cache = QueryCache::instance();
        const quint64 apart = cache.generationApartFrom(table);
        const quint64 all = cache.generation();
        const Row event{{QStringLiteral("title"), QStringLiteral("Оплата просрочена")}};
        const Row client{{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}};
        if (how == QLatin1String("insert"))
            db->insert(table, event);
        else if (how == QLatin1String("delete"))
            db->rawDelete(QStringLiteral("DELETE FROM scratch_events WHERE id NOT IN (SELECT id FROM scratch_events ORDER BY id DESC LIMIT 1)"));
        else if (how == QLatin1String("transaction"))
            db->transaction([&](Database &txn) {
                txn.insert(table, event);
                txn.insert(table, event);
            });
        else if (how == QLatin1String("both"))
            db->transaction([&](Database &txn) {
                txn.insert(table, event);
                txn.insert(QStringLiteral("clients"), client);
            });
        else if (how == QLatin1String("other"))
            db->insert(QStringLiteral("clients"), client);
        else if (how == QLatin1String("unplaced"))
            db->rawUpdate(QStringLiteral("UPDATE scratch_events SET title = 'x'"));
        else
            cache.clear();
        QVERIFY(cache.generation() > all);
        QCOMPARE(cache.generationApartFrom(table) == apart, kept);
        // It never goes back: a later write elsewhere moves it on from where it was.
        db->insert(QStringLiteral("clients"), client);
        QVERIFY(cache.generationApartFrom(table) > apart);
        QVERIFY(cache.generationApartFrom(table) >= apart + (kept ? 1 : 2));
    }

    // A plain DELETE of one table drops what a remove() of it would; one the
    // wrapper cannot place empties the cache; creating what is missing and
    // the telemetry queue's writes leave the data state where it was.
    void writesThatNameTheirTableLeaveTheRest_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("notesKept");
        QTest::addColumn<bool>("dataStateKept");
        QTest::newRow("delete from clients") << QStringLiteral("DELETE FROM clients WHERE id = 999") << true << false;
        QTest::newRow("lower case, a subquery") << QStringLiteral("delete from clients where id in (select clientId from notes)") << true << false;
        QTest::newRow("a statement ahead of the delete") << QStringLiteral("WITH x AS (SELECT 1) DELETE FROM clients WHERE id = 999") << false << false;
        QTest::newRow("the telemetry queue") << QStringLiteral("DELETE FROM telemetry_queue WHERE id NOT IN (SELECT id FROM telemetry_queue ORDER BY id DESC LIMIT 5)") << true << true;
        QTest::newRow("the assistant's conversation") << QStringLiteral("DELETE FROM chat_messages WHERE id = 999") << true << true;
        QTest::newRow("a table made if missing") << QStringLiteral("CREATE TABLE IF NOT EXISTS scratch (id INTEGER)") << true << true;
        QTest::newRow("an index made if missing") << QStringLiteral("CREATE INDEX IF NOT EXISTS idx_scratch ON clients(name)") << true << true;
        QTest::newRow("a table made") << QStringLiteral("CREATE TABLE scratch2 (id INTEGER)") << false << false;
    }

    void writesThatNameTheirTableLeaveTheRest()
    {
        QFETCH(QString, sql);
        QFETCH(bool, notesKept);
        QFETCH(bool, dataStateKept);
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}});
        db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS telemetry_queue (id INTEGER PRIMARY KEY)"));
        auto &cache = QueryCache::instance();
        const auto notes = [&] { return db->query(QStringLiteral("notes"), {}, QStringLiteral("deletedAt IS NULL")); };
        notes();
        clients(*db);
        const quint64 state = cache.generation();
        const qint64 hits = cache.hits();
        if (sql.startsWith(QLatin1String("CREATE")))
            db->execute(sql);
        else
            db->rawDelete(sql);
        notes();
        QCOMPARE(cache.hits() == hits + 1, notesKept);
        QCOMPARE(cache.generation() == state, dataStateKept);
        QCOMPARE(clients(*db).size(), 1);
    }

    // A transaction drops the kept reads of the tables its statements name,
    // whether it commits or not, and everything for one it cannot place.
    void aTransactionDropsWhatItWrote_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("notesKept");
        QTest::newRow("insert") << QStringLiteral("insert") << true;
        QTest::newRow("plain delete") << QStringLiteral("rawDelete") << true;
        QTest::newRow("nested") << QStringLiteral("nested") << true;
        QTest::newRow("failed") << QStringLiteral("failed") << true;
        QTest::newRow("raw update") << QStringLiteral("rawUpdate") << false;
        QTest::newRow("a script") << QStringLiteral("execute") << false;
    }

    void aTransactionDropsWhatItWrote()
    {
        QFETCH(QString, how);
        QFETCH(bool, notesKept);
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}});
        auto &cache = QueryCache::instance();
        const auto notes = [&] { return db->query(QStringLiteral("notes"), {}, QStringLiteral("deletedAt IS NULL")); };
        notes();
        QCOMPARE(clients(*db).size(), 1);
        const Row olya{{QStringLiteral("name"), QStringLiteral("Оля")}, {QStringLiteral("createdAt"), now}};
        const auto write = [&](Database &txn) {
            if (how == QLatin1String("rawDelete"))
                txn.rawDelete(QStringLiteral("DELETE FROM clients WHERE name = ?"), {QStringLiteral("Иван")});
            else if (how == QLatin1String("rawUpdate"))
                txn.rawUpdate(QStringLiteral("UPDATE clients SET name = ?"), {QStringLiteral("Оля")});
            else if (how == QLatin1String("execute"))
                txn.execute(QStringLiteral("UPDATE clients SET name = 'Оля'"));
            else if (how == QLatin1String("nested"))
                txn.transaction([&](Database &inner) { inner.insert(QStringLiteral("clients"), olya); });
            else
                txn.insert(QStringLiteral("clients"), olya);
        };
        if (how == QLatin1String("failed")) {
            QVERIFY_THROWS_EXCEPTION(DbError, db->transaction([&](Database &txn) {
                write(txn);
                QCOMPARE(clients(*db).size(), 2); // read mid-way through the wrapper: the uncommitted row
                txn.insert(QStringLiteral("nowhere"), {{QStringLiteral("id"), 1}});
            }));
        } else {
            db->transaction(write);
        }
        const qint64 hits = cache.hits();
        notes();
        QCOMPARE(cache.hits() == hits + 1, notesKept);
        const int expected = how == QLatin1String("rawDelete") ? 0 : how == QLatin1String("failed") ? 1
                             : how == QLatin1String("insert") || how == QLatin1String("nested") ? 2 : 1;
        QCOMPARE(clients(*db).size(), expected);
    }

    void rawQueryNeverTouchesTheCache()
    {
        TestEnv env;
        auto db = openDb();
        clients(*db);
        const int size = QueryCache::instance().size();
        db->rawQuery(QStringLiteral("SELECT * FROM clients"));
        db->rawQuery(QStringLiteral("SELECT * FROM notes WHERE id = ?"), {1});
        QCOMPARE(QueryCache::instance().size(), size);
    }

    void scanReadsEachRowThroughItsColumnNames()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван «И»")}, {QStringLiteral("createdAt"), now}});
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Оля")}, {QStringLiteral("notes"), QStringLiteral("")}, {QStringLiteral("createdAt"), now}});
        clients(*db);
        const int cached = QueryCache::instance().size();
        // Past the wrapper, so a cached read would still see the old names.
        static_cast<CachedDatabase &>(*db).inner().execute(QStringLiteral("UPDATE clients SET phone = '+7 999', amount = 12.5"));
        struct Seen
        {
            qint64 id;
            QString name;
            bool notesNull, missingNull;
            QString phone;
            double amount;
        };
        QList<Seen> seen;
        db->scan(QStringLiteral("SELECT amount, notes, name, id, phone FROM clients WHERE id > ? ORDER BY id"), {0},
                 [&](const RowCursor &row) {
                     QCOMPARE(row.column("nothing"), -1);
                     seen.append({row.integer(row.column("id")), row.text(row.column("name")), row.isNull(row.column("notes")),
                                  row.isNull(row.column("nothing")), row.text(row.column("phone")), row.real(row.column("amount"))});
                 });
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].id, 1);
        QCOMPARE(seen[0].name, QStringLiteral("Иван «И»"));
        QVERIFY(seen[0].notesNull);
        QVERIFY(seen[0].missingNull);
        QCOMPARE(seen[0].phone, QStringLiteral("+7 999"));
        QCOMPARE(seen[0].amount, 12.5);
        QCOMPARE(seen[1].id, 2);
        QVERIFY(!seen[1].notesNull); // an empty text is not NULL
        QCOMPARE(QueryCache::instance().size(), cached);
    }

    // A scan's value is the one the row lists hold, of each stored type.
    void scanValuesAreTheRowValues()
    {
        TestEnv env;
        auto db = openDb();
        const QString sql = QStringLiteral("SELECT 7 AS i, 2.5 AS r, 'текст' AS t, x'00ff' AS b, NULL AS n, '' AS e");
        const Row row = db->rawQuery(sql).first();
        int rows = 0;
        db->scan(sql, {}, [&](const RowCursor &c) {
            ++rows;
            for (const char *name : {"i", "r", "t", "b", "n", "e"}) {
                const QVariant v = c.value(c.column(name));
                const QVariant expected = row.value(QString::fromLatin1(name));
                QCOMPARE(v.typeId(), expected.typeId());
                QCOMPARE(v, expected);
            }
            QVERIFY(!c.value(c.column("nothing")).isValid());
        });
        QCOMPARE(rows, 1);
    }

    void scanLetsGoOfItsStatementWhateverHappens()
    {
        TestEnv env;
        auto db = openDb();
        for (int i = 0; i < 3; ++i)
            db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QString::number(i)}, {QStringLiteral("createdAt"), now}});
        const QString sql = QStringLiteral("SELECT name FROM clients ORDER BY id");
        int calls = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->scan(sql, {}, [&](const RowCursor &) {
            ++calls;
            throw std::runtime_error("stop");
        }));
        QCOMPARE(calls, 1);
        // A statement left stepping would hold the file: VACUUM refuses to run then.
        db->execute(QStringLiteral("VACUUM"));
        QStringList names;
        db->scan(sql, {}, [&](const RowCursor &row) { names << row.text(row.column("name")); });
        QCOMPARE(names, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY_THROWS_EXCEPTION(DbError, db->scan(QStringLiteral("SELECT nothing FROM clients"), {}, [](const RowCursor &) {}));
        QVERIFY_THROWS_EXCEPTION(DbError, db->scan(sql, {1}, [](const RowCursor &) {}));
        db->execute(QStringLiteral("VACUUM"));
    }

    void closeEmptiesTheCache()
    {
        TestEnv env;
        auto db = openDb();
        clients(*db);
        db->close();
        QCOMPARE(QueryCache::instance().size(), 0);
    }

    // A write's clear answers no later read from the old rows, and what it
    // took out is freed on the event loop, once for a burst of writes.
    void clearedRowsAreFreedAfterTheWrite()
    {
        TestEnv env;
        auto db = openDb();
        auto &cache = QueryCache::instance();
        QTRY_COMPARE(cache.pendingRelease(), 0);
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), now}});
        QCOMPARE(clients(*db).size(), 1);
        const qint64 misses = cache.misses();
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Оля")}});
        QCOMPARE(cache.size(), 0);
        QCOMPARE(cache.pendingRelease(), 1);
        QCOMPARE(clients(*db).first().value(QStringLiteral("name")).toString(), QStringLiteral("Оля"));
        QCOMPARE(cache.misses(), misses + 1);
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Пётр")}});
        QCOMPARE(cache.pendingRelease(), 2);
        QTRY_COMPARE(cache.pendingRelease(), 0);
        QCOMPARE(clients(*db).first().value(QStringLiteral("name")).toString(), QStringLiteral("Пётр"));
    }

    // A read again after a write hands out the rows that did not change as
    // the maps a holder of the last read still has, so the two share one copy;
    // a changed, added or moved row is read as it is now.
    void aReadAfterAWriteSharesTheRowsThatDidNotChange()
    {
        TestEnv env;
        auto db = openDb();
        auto &cache = QueryCache::instance();
        const int n = QueryCache::kShareMinRows + 8;
        db->transaction([&](Database &txn) {
            for (int i = 0; i < n; ++i)
                txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)}, {QStringLiteral("createdAt"), now}});
        });
        const auto newestFirst = [&] {
            return db->query(QStringLiteral("clients"), {}, QStringLiteral("deletedAt IS NULL"), {}, QStringLiteral("id DESC"));
        };
        const Rows held = newestFirst();
        QCOMPARE(held.size(), n);
        const qint64 changedId = held.at(5).value(QStringLiteral("id")).toLongLong();
        db->update(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Другое имя")}}, QStringLiteral("id = ?"), {changedId});
        // A new client heads the list: every other row is one place further down.
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Новый")}, {QStringLiteral("createdAt"), now}});
        QTRY_COMPARE(cache.pendingRelease(), 0);
        const Rows again = newestFirst();
        QCOMPARE(again.size(), n + 1);
        QCOMPARE(again.first().value(QStringLiteral("name")).toString(), QStringLiteral("Новый"));
        for (int i = 0; i < n; ++i) {
            const Row &now = again.at(i + 1);
            QCOMPARE(now.value(QStringLiteral("id")), held.at(i).value(QStringLiteral("id")));
            QCOMPARE(now.isSharedWith(held.at(i)), i != 5);
        }
        QCOMPARE(again.at(6).value(QStringLiteral("name")).toString(), QStringLiteral("Другое имя"));
        QCOMPARE(held.at(5).value(QStringLiteral("name")).toString(), QStringLiteral("Клиент %1").arg(n - 6));
    }

    // The last read is kept to be matched only while someone else holds it.
    void aLastReadNobodyHoldsIsLetGo()
    {
        TestEnv env;
        auto db = openDb();
        auto &cache = QueryCache::instance();
        db->transaction([&](Database &txn) {
            for (int i = 0; i < QueryCache::kShareMinRows; ++i)
                txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)}, {QStringLiteral("createdAt"), now}});
        });
        QTRY_COMPARE(cache.pendingRelease(), 0);
        const int before = cache.lastReadKeys();
        std::optional<Rows> held = clients(*db);
        QCOMPARE(cache.lastReadKeys(), before + 1);
        db->update(QStringLiteral("clients"), {{QStringLiteral("notes"), QStringLiteral("x")}}, QStringLiteral("id = ?"), {-1});
        QTRY_COMPARE(cache.pendingRelease(), 0);
        QCOMPARE(cache.lastReadKeys(), before + 1); // still held here
        held.reset();
        QCOMPARE(clients(*db).size(), QueryCache::kShareMinRows);
        db->update(QStringLiteral("clients"), {{QStringLiteral("notes"), QStringLiteral("x")}}, QStringLiteral("id = ?"), {-1});
        QTRY_COMPARE(cache.pendingRelease(), 0);
        QCOMPARE(cache.lastReadKeys(), before);
    }

    void cacheEmptiesWholeAtItsBound()
    {
        TestEnv env;
        auto db = openDb();
        for (int i = 0; i < QueryCache::kMaxKeys; ++i)
            db->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {i});
        QCOMPARE(QueryCache::instance().size(), 256);
        db->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {9999});
        QCOMPARE(QueryCache::instance().size(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<QVariantList>("a");
        QTest::addColumn<QVariantList>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("numbers and their texts") << QVariantList{1, 2} << QVariantList{QStringLiteral("1"), QStringLiteral("2")} << true;
        QTest::newRow("comma inside a value") << QVariantList{QStringLiteral("a,b"), QStringLiteral("c")}
                                              << QVariantList{QStringLiteral("a"), QStringLiteral("b,c")} << false;
        QTest::newRow("pipe inside a value") << QVariantList{QStringLiteral("a|b")} << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << false;
        QTest::newRow("null is not the text null") << QVariantList{QVariant()} << QVariantList{QStringLiteral("null")} << false;
        QTest::newRow("empty text is not no argument") << QVariantList{QString()} << QVariantList{} << false;
        QTest::newRow("order matters") << QVariantList{1, 2} << QVariantList{2, 1} << false;
    }

    void keys()
    {
        QFETCH(QVariantList, a);
        QFETCH(QVariantList, b);
        QFETCH(bool, same);
        const QString w = QStringLiteral("x = ? AND y = ?");
        QCOMPARE(QueryCache::keyFor(QStringLiteral("t"), {}, w, a, {}, -1) == QueryCache::keyFor(QStringLiteral("t"), {}, w, b, {}, -1), same);
    }

    void partsDoNotRunIntoEachOther()
    {
        // A where text that looks like another part must not collide with it.
        QVERIFY(QueryCache::keyFor(QStringLiteral("t"), {}, QStringLiteral("a"), {}, QStringLiteral("b"), -1)
                != QueryCache::keyFor(QStringLiteral("t"), {}, QStringLiteral("a|null|null|null|b"), {}, {}, -1));
        QVERIFY(QueryCache::keyFor(QStringLiteral("t"), {QStringLiteral("a,b")}, {}, {}, {}, -1)
                != QueryCache::keyFor(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, {}, {}, {}, -1));
        QVERIFY(QueryCache::keyFor(QStringLiteral("t"), {}, {}, {}, {}, 5) != QueryCache::keyFor(QStringLiteral("t"), {}, {}, {}, {}, -1));
    }

    void colludingArgumentsGetTheirOwnRows()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("a,b")}, {QStringLiteral("phone"), QStringLiteral("c")}, {QStringLiteral("createdAt"), now}});
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("a")}, {QStringLiteral("phone"), QStringLiteral("b,c")}, {QStringLiteral("createdAt"), now}});
        const QString w = QStringLiteral("name = ? AND phone = ?");
        const Rows r1 = db->query(QStringLiteral("clients"), {}, w, {QStringLiteral("a,b"), QStringLiteral("c")});
        const Rows r2 = db->query(QStringLiteral("clients"), {}, w, {QStringLiteral("a"), QStringLiteral("b,c")});
        QCOMPARE(r1.size(), 1);
        QCOMPARE(r2.size(), 1);
        QCOMPARE(r2.first().value(QStringLiteral("phone")).toString(), QStringLiteral("b,c"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestQueryCache)
#include "tst_querycache.moc"
