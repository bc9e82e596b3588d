#include "../common/testmain.h"
#include "storefixtures.h"

#include "data/databaseservice.h"

#include <QSignalSpy>
#include <optional>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kKey = QStringLiteral("dGVzdC1rZXktMzItYnl0ZXMtbG9uZy0tLS0tLS0tLS0=");

QString logText() { return LogService::instance().lines().join(QLatin1Char('\n')); }

struct CipherEnv : TestEnv
{
    CipherEnv() { DatabaseCipher::instance().resetForTest(); }
    ~CipherEnv() { DatabaseCipher::instance().resetForTest(); }
    QString db() const { return DatabaseService::instance().databasePath(); }
};

} // namespace

class TestDbCipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshStartIsEncryptedFromTheFirstPage()
    {
        CipherEnv env;
        QVERIFY(DatabaseCipher::instance().isCipherAvailable());
        await(DatabaseCipher::instance().autoEncryptDatabase());
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
        const QString key = env.secureStore().values().value(kDbCipherKeyName);
        QCOMPARE(key.size(), 44);
        QCOMPARE(QByteArray::fromBase64(key.toLatin1()).size(), 32);
        QVERIFY(logText().contains(QStringLiteral("новая база создаётся сразу зашифрованной")));

        addRows(*openDb(), 3, 2);
        DatabaseService::instance().closeDatabase();
        const QByteArray bytes = fileBytes(env.db());
        QVERIFY(bytes.size() > 0);
        QVERIFY(bytes.left(16) != QByteArray("SQLite format 3\0", 16));
        QVERIFY(!bytes.contains("Клиент"));
        QVERIFY(!sqliteCliReads(env.db()));

        // After the service is reset it opens again with the key.
        DatabaseService::instance().resetForTest();
        auto db = openDb();
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 3);
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QVERIFY(s.fileIsCiphertext);
        QVERIFY(s.encryptedFlag);
        QVERIFY(s.engineVersion && !s.engineVersion->isEmpty());
        QCOMPARE(s.keyProtection, QStringLiteral("memory"));
        QVERIFY(s.plainReason.isEmpty());
    }

    void existingPlainFileStaysPlainWithTheSwitchOff()
    {
        CipherEnv env;
        addRows(*openDb(), 2, 0);
        DatabaseService::instance().closeDatabase();
        await(DatabaseCipher::instance().autoEncryptDatabase());
        QVERIFY(!env.secureStore().values().contains(kDbEncryptedFlagName));
        QVERIFY(!dbfile::isCiphertext(env.db()));

        DatabaseCipher::instance().setFeatureSwitch([](const QString &name, bool) { return name == QLatin1String("feature.db_encrypt"); });
        await(DatabaseCipher::instance().autoEncryptDatabase());
        QVERIFY(logText().contains(QStringLiteral("авто-миграция БД: DbCipherResult.ok")));
        QVERIFY(dbfile::isCiphertext(env.db()));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 2);
    }

    void encryptThenDecryptKeepsEveryRow()
    {
        CipherEnv env;
        auto &svc = DatabaseService::instance();
        addRows(*openDb(), 40, 15);
        QCOMPARE(await(svc.enableEncryption()), DbCipherResult::ok);
        QVERIFY(dbfile::isCiphertext(env.db()));
        QVERIFY(!QFile::exists(env.db() + DatabaseCipher::kEncryptBackupSuffix));
        QVERIFY(!sqliteCliReads(env.db()));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 40);
        QCOMPARE(await(svc.enableEncryption()), DbCipherResult::alreadyEncrypted);

        QCOMPARE(await(svc.disableEncryption()), DbCipherResult::ok);
        QVERIFY(!dbfile::isCiphertext(env.db()));
        QVERIFY(sqliteCliReads(env.db()));
        QVERIFY(!env.secureStore().values().contains(kDbEncryptedFlagName));
        QVERIFY(env.secureStore().values().contains(kDbCipherKeyName)); // the key stays
        QCOMPARE(countRows(*openDb(), QStringLiteral("clients")), 15);
        QCOMPARE(await(svc.disableEncryption()), DbCipherResult::notEncrypted);
    }

    void workspaceSnapshotsFollowTheFilesKey()
    {
        CipherEnv env;
        auto &svc = DatabaseService::instance();
        addRows(*openDb(), 5, 3);
        await(svc.snapshotWorkspace(QStringLiteral("own")));
        const QString snap = svc.databaseFilePath(QStringLiteral("tarvolen.ws_own.db"));
        QVERIFY(!dbfile::isCiphertext(snap));

        QCOMPARE(await(svc.enableEncryption()), DbCipherResult::ok);
        const QString key = env.secureStore().values().value(kDbCipherKeyName);
        QVERIFY(dbfile::isCiphertext(snap));
        QVERIFY(!sqliteCliReads(snap));
        QCOMPARE(dbfile::tableRowCounts(snap, key)->value(QStringLiteral("notes")), 5);
        QVERIFY(!QFile::exists(snap + QStringLiteral(".pre_rekey.bak")));

        QCOMPARE(await(svc.disableEncryption()), DbCipherResult::ok);
        QVERIFY(!dbfile::isCiphertext(snap));
        QCOMPARE(dbfile::tableRowCounts(snap)->value(QStringLiteral("clients")), 3);
    }

    void aConversionCutShortIsRedoneFromItsCopy()
    {
        CipherEnv env;
        auto &svc = DatabaseService::instance();
        addRows(*openDb(), 4, 0);
        await(svc.snapshotWorkspace(QStringLiteral("team_T")));
        QCOMPARE(await(svc.enableEncryption()), DbCipherResult::ok);
        const QString key = env.secureStore().values().value(kDbCipherKeyName);
        const QString snap = svc.databaseFilePath(QStringLiteral("tarvolen.ws_team_T.db"));
        QVERIFY(dbfile::tableRowCounts(snap, key));
        const int n = dbfile::alignWorkspaceSnapshots(env.db(), false, key);
        QCOMPARE(n, 1);
        QVERIFY(!dbfile::isCiphertext(snap));
        // Now cut the way back to encrypted short: the copy is what counts.
        dbfile::copyFileAtomically(snap, snap + QStringLiteral(".pre_rekey.bak"));
        QFile broken(snap);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        QCOMPARE(dbfile::alignWorkspaceSnapshots(env.db(), true, key), 1);
        QVERIFY(!QFile::exists(snap + QStringLiteral(".pre_rekey.bak")));
        QCOMPARE(dbfile::tableRowCounts(snap, key)->value(QStringLiteral("notes")), 4);
    }

    void answersBeforeTouchingAnything_data()
    {
        QTest::addColumn<bool>("createFile");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<int>("expected");
        QTest::newRow("encrypt, no file") << false << false << false << true << int(DbCipherResult::noDatabase);
        QTest::newRow("decrypt, plain and no flag") << true << false << false << false << int(DbCipherResult::notEncrypted);
        QTest::newRow("decrypt, flag without key") << true << true << false << false << int(DbCipherResult::notEncrypted);
    }

    void answersBeforeTouchingAnything()
    {
        QFETCH(bool, createFile);
        QFETCH(bool, flag);
        QFETCH(bool, key);
        QFETCH(bool, encrypt);
        QFETCH(int, expected);
        CipherEnv env;
        if (createFile) {
            openDb();
            DatabaseService::instance().closeDatabase();
        }
        if (flag)
            env.secureStore().values().insert(kDbEncryptedFlagName, QStringLiteral("1"));
        if (key)
            env.secureStore().values().insert(kDbCipherKeyName, kKey);
        const QByteArray before = fileBytes(env.db());
        auto &c = DatabaseCipher::instance();
        const DbCipherResult r = await(encrypt ? c.encryptDatabase(env.db()) : c.decryptDatabase(env.db()));
        QCOMPARE(int(r), expected);
        QCOMPARE(fileBytes(env.db()), before);
    }

    void lockedKeyringNeverLosesTheFlag()
    {
        // A locked keyring once read as "not encrypted": the migration then ran
        // on ciphertext and its rollback deleted the flag for good.
        CipherEnv env;
        setEncryptedWithKey(env.secureStore(), kKey);
        addRows(*openDb(), 5, 1);
        DatabaseService::instance().closeDatabase();
        const QByteArray before = fileBytes(env.db());

        env.secureStore().setUnavailable(true);
        DatabaseCipher::instance().setFeatureSwitch([](const QString &, bool) { return true; });
        QCOMPARE(await(DatabaseCipher::instance().encryptDatabase(env.db())), DbCipherResult::keyStoreUnavailable);
        QCOMPARE(await(DatabaseCipher::instance().decryptDatabase(env.db())), DbCipherResult::keyStoreUnavailable);
        await(DatabaseCipher::instance().autoEncryptDatabase());
        QCOMPARE(fileBytes(env.db()), before);
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QVERIFY(!s.flagReadable);

        env.secureStore().setUnavailable(false);
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
        DatabaseService::instance().resetForTest();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 5);
    }

    void keyringDownAtFirstStartLeavesThePlainFileAndSaysWhy()
    {
        CipherEnv env;
        env.secureStore().setUnavailable(true);
        await(DatabaseCipher::instance().autoEncryptDatabase());
        openDb();
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QVERIFY(!s.fileIsCiphertext);
        QVERIFY(s.fileSize > 0);
        QVERIFY2(s.plainReason.contains(QStringLiteral("хранилище ключей")), qPrintable(s.plainReason));
        env.secureStore().setUnavailable(false);
        QVERIFY(env.secureStore().values().isEmpty()); // no key was stored anywhere
    }

    void failedEncryptionRestoresThePlainFile()
    {
        CipherEnv env;
        addRows(*openDb(), 7, 0);
        DatabaseService::instance().closeDatabase();
        DatabaseCipher::instance().setStepProbe([](const char *step) {
            if (qstrcmp(step, "rekeyed") == 0)
                throw AppError(QStringLiteral("test"), QStringLiteral("сбой после смены ключа"));
        });
        QCOMPARE(await(DatabaseService::instance().enableEncryption()), DbCipherResult::failed);
        QVERIFY(logText().contains(QStringLiteral("шифрование не удалось, откат")));
        QVERIFY(!dbfile::isCiphertext(env.db()));
        QVERIFY(!env.secureStore().values().contains(kDbEncryptedFlagName));
        QVERIFY(!QFile::exists(env.db() + DatabaseCipher::kEncryptBackupSuffix));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 7);
    }

    void failedDecryptionKeepsTheEncryptedFileAndFlag()
    {
        CipherEnv env;
        setEncryptedWithKey(env.secureStore(), kKey);
        addRows(*openDb(), 4, 0);
        DatabaseCipher::instance().setStepProbe([](const char *step) {
            if (qstrcmp(step, "rekeyed") == 0)
                throw AppError(QStringLiteral("test"), QStringLiteral("сбой"));
        });
        QCOMPARE(await(DatabaseService::instance().disableEncryption()), DbCipherResult::failed);
        QVERIFY(dbfile::isCiphertext(env.db()));
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 4);
    }

    void callersWaitForTheMigrationAndGetAFreshConnection()
    {
        CipherEnv env;
        auto &svc = DatabaseService::instance();
        addRows(*openDb(), 3, 0);
        std::shared_ptr<Database> during;
        bool migrated = false;
        DbCipherResult result = DbCipherResult::failed;
        // Both coroutine lambdas are named: their captures must outlive the tasks.
        auto askMidway = [&during]() -> QCoro::Task<void> { during = co_await DatabaseService::instance().getDatabase(); };
        std::optional<QCoro::Task<void>> asked;
        DatabaseCipher::instance().setStepProbe([&](const char *step) {
            if (qstrcmp(step, "safety-copied") != 0)
                return;
            // The change pulse or a screen asks for the database mid-migration.
            asked.emplace(askMidway());
        });
        auto migrate = [&]() -> QCoro::Task<void> {
            result = co_await svc.enableEncryption();
            migrated = true;
        };
        auto job = migrate();
        QTRY_VERIFY(migrated);
        QCOMPARE(result, DbCipherResult::ok);
        QTRY_VERIFY(during);
        QVERIFY(during->isOpen());
        // The waiting caller reads the encrypted file, so it holds the new key state.
        QCOMPARE(countRows(*during, QStringLiteral("notes")), 3);
        QVERIFY(dbfile::isCiphertext(env.db()));
    }

    void leftoverPlainCopyBesideAnEncryptedFileIsRemovedAtOpen()
    {
        CipherEnv env;
        addRows(*openDb(), 2, 0);
        DatabaseService::instance().closeDatabase();
        QFile::copy(env.db(), env.db() + DatabaseCipher::kEncryptBackupSuffix); // the plain copy of a crash after the flag
        setEncryptedWithKey(env.secureStore(), kKey);
        {
            auto conn = SqliteConnection::open(env.db(), SqliteConnection::ReadWrite);
            conn->rawQuery(QStringLiteral("PRAGMA cipher = 'chacha20';"));
            conn->rekey(kKey);
        }
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 2);
        QVERIFY(!QFile::exists(env.db() + DatabaseCipher::kEncryptBackupSuffix));
        QVERIFY(logText().contains(QStringLiteral("удалена открытая копия базы")));
    }

    void interruptedEncryptionIsUndoneBeforeTheFirstOpen()
    {
        // Crash after the rekey, before the flag: the file is ciphertext, the flag absent.
        CipherEnv env;
        addRows(*openDb(), 6, 0);
        DatabaseService::instance().closeDatabase();
        dbfile::copyFileAtomically(env.db(), env.db() + DatabaseCipher::kEncryptBackupSuffix);
        {
            auto conn = SqliteConnection::open(env.db(), SqliteConnection::ReadWrite);
            conn->rawQuery(QStringLiteral("PRAGMA cipher = 'chacha20';"));
            conn->rekey(kKey);
        }
        env.secureStore().values().insert(kDbCipherKeyName, kKey);
        // The remote switch is off: recovery must not wait for the next migration.
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 6);
        QVERIFY(!dbfile::isCiphertext(env.db()));
        QVERIFY(!QFile::exists(env.db() + DatabaseCipher::kEncryptBackupSuffix));
    }

    void aHalfWrittenSafetyCopyIsNeverRestored()
    {
        CipherEnv env;
        addRows(*openDb(), 3, 0);
        DatabaseService::instance().closeDatabase();
        const QByteArray live = fileBytes(env.db());
        const QString part = dbfile::partialName(env.db() + DatabaseCipher::kEncryptBackupSuffix);
        writeBytes(part, live.left(live.size() / 3));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 3);
        QVERIFY(!QFile::exists(part));
        QCOMPARE(fileBytes(env.db()).size(), live.size());
    }

    void statusNamesWhyTheFileIsPlain()
    {
        CipherEnv env;
        openDb();
        DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QVERIFY(!s.encryptedFlag);
        QVERIFY(!s.fileIsCiphertext);
        QVERIFY(s.fileSize > 0);
        QCOMPARE(s.cipherName.value_or(QString()), QStringLiteral("chacha20"));
        QVERIFY(!s.plainReason.isEmpty());
        QCOMPARE(dbCipherResultText(DbCipherResult::ok), QStringLiteral("DbCipherResult.ok"));
        QCOMPARE(dbCipherResultText(DbCipherResult::noDatabase), QStringLiteral("DbCipherResult.noDatabase"));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestDbCipher)
#include "tst_dbcipher.moc"
