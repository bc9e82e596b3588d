#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "storefixtures.h"

#include "data/backupservice.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Starts the child and SIGKILLs it once it reports the step. Answers whether
// the step was reached.
bool killAt(const QStringList &args, const QByteArray &step)
{
    QProcess child;
    child.setProgram(tarvolen::test::besideExecutable(STORE_CHILD_PATH));
    child.setArguments(args);
    child.start();
    if (!child.waitForStarted())
        return false;
    const QByteArray marker = QByteArray("at ") + step;
    QByteArray out;
    while (!out.contains(marker) && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    const bool reached = out.contains(marker);
    child.kill();
    child.waitForFinished();
    return reached;
}

struct KillEnv : TestEnv
{
    KillEnv() { SecureStore::setInstance(new FileSecureStore(filePath(QStringLiteral("secrets.json")))); }
};

int notesNow()
{
    DatabaseService::instance().resetForTest();
    return countRows(*openDb(), QStringLiteral("notes"));
}

} // namespace

class TestStoreKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedDuringEncryption_data()
    {
        QTest::addColumn<QByteArray>("step");
        QTest::newRow("after the safety copy") << QByteArray("safety-copied");
        QTest::newRow("after the rekey, before the flag") << QByteArray("rekeyed");
        QTest::newRow("after the flag, before the copy is gone") << QByteArray("flagged");
    }

    void killedDuringEncryption()
    {
        QFETCH(QByteArray, step);
        KillEnv env;
        addRows(*openDb(), 300, 40);
        DatabaseService::instance().closeDatabase();
        QVERIFY(killAt({QStringLiteral("encrypt"), env.path(), QString::fromLatin1(step)}, step));
        QCOMPARE(notesNow(), 300);
        QCOMPARE(countRows(*openDb(), QStringLiteral("clients")), 40);
        // No plaintext copy is left beside the database, and the flag matches the file.
        QVERIFY(!QFile::exists(env.filePath(QStringLiteral("tarvolen.db.pre_encrypt.bak"))));
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QCOMPARE(s.encryptedFlag, s.fileIsCiphertext);
    }

    void killedDuringRestore_data()
    {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<bool>("encryptedBackup");
        QTest::newRow("after the rollback copy") << QByteArray("rollback-copied") << false;
        QTest::newRow("after the swap, before the flag") << QByteArray("replaced") << true;
        QTest::newRow("after the swap, plain backup") << QByteArray("replaced") << false;
    }

    void killedDuringRestore()
    {
        QFETCH(QByteArray, step);
        QFETCH(bool, encryptedBackup);
        KillEnv env;
        const QString key = QStringLiteral("a2lsbC10ZXN0LWtleS0zMi1ieXRlcy1sb25nLS0tLS0=");
        const QString backup = env.filePath(QStringLiteral("backup.db"));
        {
            auto b = DatabaseService::openConnection(backup, encryptedBackup ? key : QString());
            addRows(*b, 77, 0);
        }
        if (encryptedBackup)
            await(SecureStore::instance().write(kDbCipherKeyName, key));
        addRows(*openDb(), 12, 0);
        DatabaseService::instance().closeDatabase();
        QVERIFY(killAt({QStringLiteral("restore"), env.path(), QString::fromLatin1(step), backup}, step));
        const int n = notesNow();
        QVERIFY2(n == 12 || n == 77, qPrintable(QString::number(n)));
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QCOMPARE(s.encryptedFlag, s.fileIsCiphertext);
    }

    // A kill between the whole partial copy and its rename leaves the
    // business in the user's folder under the partial name; the app takes it
    // away at its next start or export, and nothing else there.
    void killedDuringExport_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("gone at the next start") << true;
        QTest::newRow("gone at the next export") << false;
    }

    void killedDuringExport()
    {
        QFETCH(bool, atStart);
        KillEnv env;
        addRows(*openDb(), 300, 40);
        if (atStart)
            DatabaseService::instance().closeDatabase();
        QVERIFY(QDir(env.path()).mkdir(QStringLiteral("Документы")));
        const QString folder = env.filePath(QStringLiteral("Документы"));
        const QString dest = folder + QStringLiteral("/tarvolen-backup-20261218-0210.db");
        const QString part = dest + QStringLiteral(".part");
        QVERIFY(killAt({QStringLiteral("export"), env.path(), QStringLiteral("export-part-written"), dest}, "export-part-written"));
        QVERIFY(QFile::exists(part));
        QVERIFY(!QFile::exists(dest));
        const QString mine = folder + QStringLiteral("/заметки.db.part");
        {
            QFile f(mine);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("мой файл");
        }

        if (atStart) {
            QCOMPARE(notesNow(), 300);
        } else {
            const QString second = folder + QStringLiteral("/second.db");
            BackupService::instance().setSaveTargetPicker([second](const QString &, const QString &) -> QCoro::Task<QString> { co_return second; });
            QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>());
            BackupService::instance().resetForTest();
            QCOMPARE(countRows(*SqliteConnection::open(second, SqliteConnection::ReadOnly), QStringLiteral("notes")), 300);
        }
        QVERIFY(!QFile::exists(part));
        QVERIFY(QFile::exists(mine));
        // Once removed it is forgotten: a later start touches nothing of the folder.
        QVERIFY(QFile::copy(mine, part));
        QCOMPARE(notesNow(), 300);
        QVERIFY(QFile::exists(part));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestStoreKill)
#include "tst_storekill.moc"
