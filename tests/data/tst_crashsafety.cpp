#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "../common/testenv.h"
#include "data/sqliteconnection.h"
#include "oldschema.h"

#include <QProcess>
#include <QRandomGenerator>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

int count(const QString &path, const QString &table)
{
    auto db = SqliteConnection::open(path, SqliteConnection::ReadWrite);
    return firstValue(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table), QStringLiteral("n")).toInt();
}

// The next start opens read-write, which also rolls back a hot journal.
// Starts the child and kills it (SIGKILL) once `marker` appears on its output,
// or after `delayMs` when no marker is given. Answers whether it was killed.
bool runAndKill(const QStringList &args, const QByteArray &marker, int delayMs)
{
    QProcess child;
    child.setProgram(tarvolen::test::besideExecutable(CRASH_CHILD_PATH));
    child.setArguments(args);
    child.start();
    if (!child.waitForStarted())
        return false;
    if (!marker.isEmpty()) {
        QByteArray out;
        while (!out.contains(marker) && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
    } else {
        child.waitForFinished(delayMs);
    }
    const bool killed = child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished();
    return killed;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedInsideABulkTransactionKeepsTheOldState()
    {
        TestEnv env;
        const QString path = DatabaseService::instance().databasePath();
        QVERIFY(!runAndKill({QStringLiteral("bulk"), env.path(), QStringLiteral("100")}, {}, 10000)); // completes
        QCOMPARE(count(path, QStringLiteral("notes")), 100);
        QVERIFY(runAndKill({QStringLiteral("bulk"), env.path(), QStringLiteral("5000"), QStringLiteral("hold")}, "inside", 0));
        QCOMPARE(count(path, QStringLiteral("notes")), 100);
        QCOMPARE(count(path, QStringLiteral("sync_state")), 100);
    }

    void killedAroundTheCommitSeesAllOrNothing()
    {
        TestEnv env;
        const QString path = DatabaseService::instance().databasePath();
        QVERIFY(!runAndKill({QStringLiteral("bulk"), env.path(), QStringLiteral("1")}, {}, 10000));
        int expected = 1;
        for (int round = 0; round < 8; ++round) {
            runAndKill({QStringLiteral("bulk"), env.path(), QStringLiteral("20000")}, {}, 20 + QRandomGenerator::global()->bounded(400));
            const int n = count(path, QStringLiteral("notes"));
            QVERIFY2(n == expected || n == expected + 20000, qPrintable(QString::number(n)));
            QCOMPARE(count(path, QStringLiteral("sync_state")), n);
            expected = n;
        }
    }

    void killedDuringAMigrationSeesOldOrNew()
    {
        TestEnv env;
        const QString path = DatabaseService::instance().databasePath();
        int sawOld = 0, sawNew = 0;
        for (int round = 0; round < 6; ++round) {
            QFile::remove(path);
            OldSchema::build(path, 2, env.filePath(QStringLiteral("scratch%1.db").arg(round)));
            {
                auto old = SqliteConnection::open(path);
                old->transaction([](Database &d) {
                    for (int i = 0; i < 30000; ++i)
                        d.rawInsert(QStringLiteral("INSERT INTO notes (body, createdAt) VALUES (?, '2025-01-01T00:00:00.000')"), {i});
                });
            }
            runAndKill({QStringLiteral("open"), env.path()}, {}, 5 + QRandomGenerator::global()->bounded(150));
            auto db = SqliteConnection::open(path, SqliteConnection::ReadWrite);
            const int version = db->userVersion();
            QVERIFY2(version == 2 || version == kSchemaVersion, qPrintable(QString::number(version)));
            QCOMPARE(count(path, QStringLiteral("notes")), 30000);
            // The schema matches the version: never half upgraded.
            QCOMPARE(tableExists(*db, QStringLiteral("sync_state")), version == kSchemaVersion);
            if (version == kSchemaVersion)
                QCOMPARE(count(path, QStringLiteral("sync_state")), 30000);
            (version == 2 ? sawOld : sawNew)++;
        }
        qInfo("old %d, new %d", sawOld, sawNew);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
