#include "../common/testenv.h"
#include "../common/testmain.h"
#include "data/dbcipher.h"
#include "data/schema.h"
#include "data/sqliteconnection.h"

#include <QFile>
#include <QSignalSpy>
#include <unistd.h>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestDatabaseService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesTheFile()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        QVERIFY(!QFile::exists(svc.databasePath()));
        auto db = openDb();
        QVERIFY(QFile::exists(svc.databasePath()));
        QCOMPARE(svc.databasePath(), env.filePath(QStringLiteral("tarvolen.db")));
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("PRAGMA user_version")), QStringLiteral("user_version")).toInt(), kSchemaVersion);
        QCOMPARE(readAll(svc.databasePath()).left(16), QByteArray("SQLite format 3\0", 16));
    }

    void callersDuringTheOpenShareIt()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        QSignalSpy opened(&svc, &DatabaseService::opened);
        std::shared_ptr<Database> a, b;
        auto first = [&]() -> QCoro::Task<void> { a = co_await svc.getDatabase(); };
        auto second = [&]() -> QCoro::Task<void> { b = co_await svc.getDatabase(); };
        auto t1 = first();
        auto t2 = second();
        QTRY_VERIFY(a && b);
        QCOMPARE(a.get(), b.get());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(openDb().get(), a.get());
    }

    void failedOpenStaysFailedUntilClosed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("random bytes") << QByteArray(8192, '\x5a');
        QTest::newRow("a text file") << QByteArray("это не база данных\n").repeated(300);
        QByteArray truncatedHeader("SQLite format 3\0", 16);
        truncatedHeader.append(QByteArray(84, '\xff'));
        QTest::newRow("damaged header") << truncatedHeader.append(QByteArray(4000, '\x01'));
    }

    void failedOpenStaysFailedUntilClosed()
    {
        QFETCH(QByteArray, content);
        TestEnv env;
        auto &svc = DatabaseService::instance();
        writeFile(svc.databasePath(), content);

        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
        QCOMPARE(readAll(svc.databasePath()), content); // never repaired or re-created
        QVERIFY(LogService::instance().lines().join(QLatin1Char('\n')).contains(QStringLiteral("база не открылась")));

        // Even with the file replaced, nothing retries until closeDatabase.
        QFile::remove(svc.databasePath());
        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
        svc.closeDatabase();
        auto db = openDb();
        QVERIFY(db->isOpen());
    }

    void encryptedFileWithLostKeyFails()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        DatabaseService::openConnection(svc.databasePath(), QStringLiteral("c2VjcmV0LWtleQ=="));
        const QByteArray before = readAll(svc.databasePath());
        env.secureStore().values().insert(kDbEncryptedFlagName, QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
        QCOMPARE(readAll(svc.databasePath()), before);

        env.secureStore().values().insert(kDbCipherKeyName, QStringLiteral("c2VjcmV0LWtleQ=="));
        QVERIFY_THROWS_EXCEPTION(DbError, openDb()); // still the cached failure
        svc.closeDatabase();
        auto db = openDb();
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT * FROM notes")).size(), 0);
    }

    void newFileWithAKeyIsEncryptedFromItsFirstPage()
    {
        TestEnv env;
        env.secureStore().values().insert(kDbEncryptedFlagName, QStringLiteral("1"));
        env.secureStore().values().insert(kDbCipherKeyName, QStringLiteral("a'b\"c=="));
        auto db = openDb();
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Секретный клиент")},
                                               {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        DatabaseService::instance().closeDatabase();
        const QByteArray bytes = readAll(DatabaseService::instance().databasePath());
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains(QStringLiteral("Секретный").toUtf8()));
        QCOMPARE(openDb()->rawQuery(QStringLiteral("SELECT name FROM clients")).size(), 1);
    }

    void keyTextIsEscapedAndNeverShown()
    {
        QCOMPARE(keyPragma(QStringLiteral("ab'c=")), QStringLiteral("PRAGMA key = 'ab''c=';"));
        QCOMPARE(rekeyPragma(QStringLiteral("x'")), QStringLiteral("PRAGMA rekey = 'x''';"));
        QVERIFY(isKeyStatement(QStringLiteral("pragma  KEY = 'x'")));
        QVERIFY(isKeyStatement(QStringLiteral("PRAGMA main.rekey = 'x'")));
        QVERIFY(!isKeyStatement(QStringLiteral("SELECT keyboard FROM t")));

        TestEnv env;
        const QString path = env.filePath(QStringLiteral("k.db"));
        // A quote in the key must neither break the statement nor run SQL of its own.
        const QString key = QStringLiteral("k'; DROP TABLE notes; --");
        DatabaseService::openConnection(path, key);
        auto reopened = DatabaseService::openConnection(path, key);
        QVERIFY(tableExists(*reopened, QStringLiteral("notes")));
        reopened.reset();

        QString message;
        try {
            DatabaseService::openConnection(path, QStringLiteral("wrong-secret-text"));
        } catch (const DbError &e) {
            message = e.text();
        }
        QVERIFY(!message.isEmpty());
        QVERIFY(!message.contains(QStringLiteral("wrong-secret-text")));
        try {
            auto c = SqliteConnection::open(path);
            c->execute(QStringLiteral("PRAGMA key = 'hidden-one'; SELECT * FROM nowhere"));
        } catch (const DbError &e) {
            QVERIFY(!e.text().contains(QStringLiteral("hidden-one")));
        }
    }

    void unusableDirectoryFailsClearly()
    {
        TestEnv env;
        writeFile(env.filePath(QStringLiteral("plain-file")), "x");
        AppPaths::setAppDataDirOverride(env.filePath(QStringLiteral("plain-file/sub")));
        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
    }

    void readOnlyDirectoryFailsClearly()
    {
        if (geteuid() == 0)
            QSKIP("root ignores directory permissions");
        TestEnv env;
        const QString dir = env.filePath(QStringLiteral("ro"));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        AppPaths::setAppDataDirOverride(dir);
        QVERIFY_THROWS_EXCEPTION(DbError, openDb());
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void closeWithNothingOpenIsHarmless()
    {
        TestEnv env;
        DatabaseService::instance().closeDatabase();
        DatabaseService::instance().closeDatabase();
        QVERIFY(openDb()->isOpen());
    }

    void snapshotReplacesTheOlderCopy()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        auto db = openDb();
        const QString snap = svc.databaseFilePath(workspaceSnapshotFileName(QStringLiteral("own")));
        QCOMPARE(snap, env.filePath(QStringLiteral("tarvolen.ws_own.db")));
        writeFile(snap, "old snapshot");
        db->insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Иван")}, {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        await(svc.snapshotWorkspace(QStringLiteral("own")));
        QVERIFY(db->isOpen());
        auto copy = SqliteConnection::open(snap, SqliteConnection::ReadOnly);
        QCOMPARE(copy->rawQuery(QStringLiteral("SELECT name FROM clients")).size(), 1);
        QCOMPARE(openDb().get(), db.get());
    }

    void maintenanceHoldsCallersAndReopensAfter()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        auto before = openDb();
        await(svc.beginMaintenance());
        QVERIFY(!before->isOpen()); // the shared connection was closed for the job
        std::shared_ptr<Database> during;
        auto waiter = [&]() -> QCoro::Task<void> { during = co_await svc.getDatabase(); };
        auto t = waiter();
        QTest::qWait(50);
        QVERIFY(!during);
        svc.endMaintenance();
        QTRY_VERIFY(during);
        QVERIFY(during->isOpen());
        QVERIFY(during.get() != before.get());
    }

    // Each row holds every column under its name with its stored type, in
    // whatever order the select names them; a name given twice holds the
    // last of its values.
    void rowsHoldEachColumnAsStored_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<Row>("expected");
        const Row all{{"a", qint64(1)}, {"b", 2.5}, {"c", QStringLiteral("Пётр «Ш»")}, {"d", QByteArray("\x00\x01", 2)}, {"e", QVariant()}};
        QTest::newRow("in key order") << "SELECT 1 AS a, 2.5 AS b, 'Пётр «Ш»' AS c, x'0001' AS d, NULL AS e" << all;
        QTest::newRow("reversed") << "SELECT NULL AS e, x'0001' AS d, 'Пётр «Ш»' AS c, 2.5 AS b, 1 AS a" << all;
        QTest::newRow("shuffled") << "SELECT 'Пётр «Ш»' AS c, 1 AS a, NULL AS e, 2.5 AS b, x'0001' AS d" << all;
        QTest::newRow("a name twice, apart") << "SELECT 1 AS k, 'x' AS a, 2 AS k" << Row{{"a", QStringLiteral("x")}, {"k", qint64(2)}};
        QTest::newRow("a name twice, together") << "SELECT 'z' AS z, 3 AS k, 'last' AS k" << Row{{"k", QStringLiteral("last")}, {"z", QStringLiteral("z")}};
        QTest::newRow("names differing in case") << "SELECT 1 AS id, 2 AS Id, 3 AS ID" << Row{{"ID", qint64(3)}, {"Id", qint64(2)}, {"id", qint64(1)}};
    }
    void rowsHoldEachColumnAsStored()
    {
        QFETCH(QString, select);
        QFETCH(Row, expected);
        auto conn = SqliteConnection::open(QStringLiteral(":memory:"));
        const Rows rows = conn->rawQuery(select);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant got = rows.first().value(it.key());
            QCOMPARE(got.typeId(), it.value().typeId());
            QCOMPARE(got.isNull(), it.value().isNull());
            QCOMPARE(got, it.value());
        }
    }

    // Many rows: each its own, in the order read, none left over from the one before.
    void everyRowIsReadInTurn()
    {
        auto conn = SqliteConnection::open(QStringLiteral(":memory:"));
        conn->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, note TEXT)"));
        for (int i = 1; i <= 300; ++i)
            conn->rawInsert(QStringLiteral("INSERT INTO t (id, name, note) VALUES (?, ?, ?)"),
                            {i, QStringLiteral("n%1").arg(i), i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("x"))});
        const Rows rows = conn->rawQuery(QStringLiteral("SELECT note, name, id FROM t ORDER BY id"));
        QCOMPARE(rows.size(), 300);
        for (int i = 1; i <= 300; ++i) {
            const Row &r = rows.at(i - 1);
            QCOMPARE(r.size(), 3);
            QCOMPARE(r.value(QStringLiteral("id")).toLongLong(), qint64(i));
            QCOMPARE(r.value(QStringLiteral("name")).toString(), QStringLiteral("n%1").arg(i));
            QCOMPARE(r.value(QStringLiteral("note")).isNull(), i % 3 == 0);
        }
        QVERIFY(conn->rawQuery(QStringLiteral("SELECT id FROM t WHERE id < 0")).isEmpty());
    }

    void tableColumnsAreReadOnce()
    {
        TestEnv env;
        auto &svc = DatabaseService::instance();
        const QSet<QString> cols = await(svc.tableColumns(QStringLiteral("payments")));
        QCOMPARE(cols, (QSet<QString>{"id", "taskId", "amount", "kind", "plannedAt", "paidAt", "note", "createdAt"}));
        openDb()->execute(QStringLiteral("ALTER TABLE payments ADD COLUMN extra TEXT"));
        QCOMPARE(await(svc.tableColumns(QStringLiteral("payments"))), cols); // kept for the process lifetime
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestDatabaseService)
#include "tst_databaseservice.moc"
