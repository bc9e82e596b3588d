#include "../common/testmain.h"
#include "storefixtures.h"
#include "../common/fakeclock.h"

#include "data/backupservice.h"
#include "data/schema.h"
#include "oldschema.h"
#include "data/wipeservice.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kKey = QStringLiteral("YmFja3VwLWtleS0zMi1ieXRlcy1sb25nLXRleHQtLS0=");
const QString kOtherKeyValue = QStringLiteral("b3RoZXIta2V5LTMyLWJ5dGVzLWxvbmctdGV4dC0tLS0=");

struct BackupEnv : TestEnv
{
    BackupEnv()
    {
        DatabaseCipher::instance().resetForTest();
        BackupService::instance().resetForTest();
        // The save dialog answers a file in the test's own directory.
        BackupService::instance().setSaveTargetPicker([this](const QString &name, const QString &) -> QCoro::Task<QString> {
            suggested = name;
            QString target;
            if (!savedTo.isEmpty())
                target = filePath(savedTo);
            co_return target;
        });
    }
    ~BackupEnv() { BackupService::instance().resetForTest(); }
    void pick(const QString &path)
    {
        BackupService::instance().setFilePicker([path](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
            PickedFile f;
            f.path = path;
            co_return f;
        });
    }
    QString live() const { return DatabaseService::instance().databasePath(); }
    QString suggested;
    QString savedTo = QStringLiteral("copy.db");
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backupNameIsDatedWithTwoDigitFields()
    {
        QCOMPARE(BackupService::backupFileName(QDateTime(QDate(2026, 1, 31), QTime(9, 5))), QStringLiteral("tarvolen-backup-20260131-0905.db"));
        QCOMPARE(BackupService::backupFileName(QDateTime(QDate(2026, 12, 3), QTime(23, 59))), QStringLiteral("tarvolen-backup-20261203-2359.db"));
    }

    void exportWritesWhereTheUserChose()
    {
        BackupEnv env;
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 1, 31), QTime(9, 5)));
        addRows(*openDb(), 12, 3);
        QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>());
        QCOMPARE(env.suggested, QStringLiteral("tarvolen-backup-20260131-0905.db"));
        auto copy = SqliteConnection::open(env.filePath(QStringLiteral("copy.db")), SqliteConnection::ReadOnly);
        QCOMPARE(countRows(*copy, QStringLiteral("notes")), 12);
        QVERIFY(LogService::instance().lines().join(QLatin1Char('\n')).contains(QStringLiteral("экспорт: ")));

        // The dialog closed without a file: a cancel, told apart from a save,
        // and no handler claims a copy.
        env.savedTo.clear();
        QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>(QString()));
        QCOMPARE(await(onSaveCopyTap()), std::optional<QString>());
        QCOMPARE(await(saveCopyFromWipeDialog()), QString());
        env.savedTo = QStringLiteral("second.db");
        QCOMPARE(await(saveCopyFromWipeDialog()), BackupService::kSavedFromWipe);
        QVERIFY(!BackupService::validateBackupFile(env.filePath(env.savedTo), {}).error);
    }

    // A copy that cannot take its name (a folder is there) fails in Russian
    // and leaves no partial file where the user saves.
    void failedExportLeavesNoPart()
    {
        BackupEnv env;
        addRows(*openDb(), 5, 1);
        QVERIFY(QDir(env.path()).mkpath(QStringLiteral("taken.db/inside")));
        env.savedTo = QStringLiteral("taken.db");
        const std::optional<QString> answer = await(BackupService::instance().exportBackup());
        QVERIFY(answer && answer->startsWith(QStringLiteral("Не получилось создать копию: ")));
        QVERIFY(!QFile::exists(env.filePath(QStringLiteral("taken.db.part"))));
        env.savedTo = QStringLiteral("copy.db");
        QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>());
        QVERIFY(!QFile::exists(env.filePath(QStringLiteral("copy.db.part"))));
    }

    void exportWithoutALiveFile()
    {
        BackupEnv env;
        auto db = openDb();
        QFile::remove(env.live());
        QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>(QStringLiteral("Файл базы не найден")));
        QVERIFY(env.suggested.isEmpty());
    }

    void backupWipeRestoreBringsEveryRowBack()
    {
        BackupEnv env;
        setEncryptedWithKey(env.secureStore(), kKey);
        auto db = openDb();
        addRows(*db, 25, 8);
        QVERIFY(!await(BackupService::instance().exportBackup()));
        const QString copy = env.filePath(QStringLiteral("copy.db"));
        QVERIFY(dbfile::isCiphertext(copy)); // the normal case: a backup of the encrypted file

        const int wiped = await(wipeBusinessData());
        QCOMPARE(wiped, 33);
        db = openDb();
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 0);
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM sync_state WHERE deleted = 1 AND dirty = 1")), QStringLiteral("n")).toInt(), 33);

        env.pick(copy);
        const int versionBefore = DataVersion::instance().value();
        QCOMPARE(await(confirmRestoreBackup([]() -> QCoro::Task<std::optional<bool>> { co_return true; })),
                 std::optional<QString>(BackupService::kRestored));
        db = openDb();
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 25);
        QCOMPARE(countRows(*db, QStringLiteral("clients")), 8);
        QVERIFY(DataVersion::instance().value() > versionBefore);
        QVERIFY(QFile::exists(BackupService::rollbackPath()));
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
    }

    void plainCopyOverAnEncryptedFileIsEncryptedFirst()
    {
        BackupEnv env;
        // A plain backup, taken before encryption was switched on.
        addRows(*openDb(), 4, 0);
        QVERIFY(!await(BackupService::instance().exportBackup()));
        const QString copy = env.filePath(QStringLiteral("copy.db"));
        QVERIFY(!dbfile::isCiphertext(copy));
        QCOMPARE(await(DatabaseService::instance().enableEncryption()), DbCipherResult::ok);
        addRows(*openDb(), 1, 0);

        env.pick(copy);
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
        DatabaseService::instance().closeDatabase();
        QVERIFY(dbfile::isCiphertext(env.live()));
        QVERIFY(!sqliteCliReads(env.live()));
        QVERIFY(!dbfile::isCiphertext(copy)); // the chosen file itself is only read
        DatabaseService::instance().resetForTest();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 4);
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QVERIFY(s.encryptedFlag);
        QVERIFY(s.fileIsCiphertext);
    }

    void encryptedCopyOverAPlainFileKeepsItsCipher()
    {
        BackupEnv env;
        env.secureStore().values().insert(kDbCipherKeyName, kKey); // the key stays after a decryption
        addRows(*openDb(), 2, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        addRows(*DatabaseService::openConnection(chosen, kKey), 7, 0);
        env.pick(chosen);
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
        DatabaseService::instance().resetForTest();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 7);
    }

    // Each row builds the chosen file in `chosen`; `liveEncrypted` says whether
    // the device's own file is encrypted (with the device key kKey).
    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("liveEncrypted");
        QTest::addColumn<QString>("message");
        const QString notADb = QStringLiteral("Файл не похож на базу данных");
        const QString notOurs = QStringLiteral("Это не резервная копия ТАРВОЛЕН");
        const QString damaged = QStringLiteral("Файл повреждён: копия неполная или испорчена. База не изменилась.");
        const QString otherKey = QStringLiteral("Копия зашифрована, и ключ этого устройства к ней не подходит — её сделали на другом устройстве или до смены ключа. База не изменилась.");
        const QString newer = QStringLiteral("Копия сделана более новой версией приложения — обновите приложение");
        QTest::newRow("text file") << "text" << true << notADb;
        QTest::newRow("random bytes") << "random" << true << notADb;
        QTest::newRow("another app's SQLite") << "foreign" << true << notOurs;
        QTest::newRow("tables of another shape, version 99") << "shape99" << true << newer;
        QTest::newRow("tables of another shape, version 30") << "shape30" << true << notOurs;
        QTest::newRow("real backup, a column dropped") << "dropcolumn" << true << notOurs;
        QTest::newRow("real backup, version 999") << "v999" << true << newer;
        QTest::newRow("real backup with a foreign trigger") << "trigger" << true << notOurs;
        QTest::newRow("our trigger name, another body") << "ourtrigger" << true << notOurs;
        QTest::newRow("a unique index of its own") << "uniqueindex" << true << notOurs;
        QTest::newRow("a view of its own") << "view" << false << notOurs;
        QTest::newRow("plain, truncated at a page") << "truncated" << true << damaged;
        QTest::newRow("plain, truncated mid-page") << "truncated-odd" << false << damaged;
        QTest::newRow("plain, one bit flipped in an index") << "flip-index" << true << damaged;
        QTest::newRow("plain, one bit flipped in a page header") << "flip-header" << false << damaged;
        QTest::newRow("encrypted, truncated at a page") << "enc-truncated" << true << damaged;
        QTest::newRow("encrypted, truncated mid-page") << "enc-truncated-odd" << true << damaged;
        QTest::newRow("encrypted, one bit flipped past page 1") << "enc-flip" << true << damaged;
        QTest::newRow("encrypted, one bit flipped on page 1") << "enc-flip-first" << true << otherKey;
        QTest::newRow("encrypted under another key") << "otherkey" << true << otherKey;
        QTest::newRow("encrypted, no key on this device") << "nokey" << false << otherKey;
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, liveEncrypted);
        QFETCH(QString, message);
        BackupEnv env;
        if (liveEncrypted)
            setEncryptedWithKey(env.secureStore(), kKey);
        addRows(*openDb(), 3, 1);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        // A real backup: a file of the current schema with rows in it.
        auto realBackup = [&](const QString &key, int orders = 3000, int clients = 500) {
            auto conn = DatabaseService::openConnection(chosen, key);
            addRows(*conn, orders, clients);
            return conn;
        };
        auto flipBit = [&](qint64 offset, char mask) {
            QByteArray bytes = fileBytes(chosen);
            QVERIFY(offset < bytes.size());
            bytes[offset] = char(bytes[offset] ^ mask);
            writeBytes(chosen, bytes);
        };
        auto cut = [&](qint64 size) { writeBytes(chosen, fileBytes(chosen).left(size)); };
        if (kind == QLatin1String("text")) {
            writeBytes(chosen, QByteArray("это просто заметка, а не база\n").repeated(100));
        } else if (kind == QLatin1String("random")) {
            QByteArray junk(8000, '\0');
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 7919) % 251);
            writeBytes(chosen, junk);
        } else if (kind == QLatin1String("foreign")) {
            SqliteConnection::open(chosen)->execute(QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT)"));
        } else if (kind == QLatin1String("shape99") || kind == QLatin1String("shape30")) {
            auto other = SqliteConnection::open(chosen);
            other->execute(QStringLiteral("CREATE TABLE notes (uid TEXT, text TEXT); CREATE TABLE clients (uid TEXT, fio TEXT);"
                                          "INSERT INTO notes VALUES ('a', 'b')"));
            other->setUserVersion(kind == QLatin1String("shape99") ? 99 : 30);
        } else if (kind == QLatin1String("dropcolumn")) {
            realBackup({}, 20, 5)->execute(QStringLiteral("ALTER TABLE clients DROP COLUMN dossier"));
        } else if (kind == QLatin1String("v999")) {
            realBackup({}, 20, 5)->setUserVersion(999);
        } else if (kind == QLatin1String("trigger")) {
            realBackup({}, 20, 5)->execute(QStringLiteral(
                "CREATE TRIGGER wipe_clients AFTER INSERT ON notes BEGIN DELETE FROM clients; END"));
        } else if (kind == QLatin1String("ourtrigger")) {
            realBackup({}, 20, 5)->execute(QStringLiteral(
                "DROP TRIGGER trg_notes_sync_ins; "
                "CREATE TRIGGER trg_notes_sync_ins AFTER INSERT ON notes BEGIN DELETE FROM clients; END"));
        } else if (kind == QLatin1String("uniqueindex")) {
            realBackup({}, 20, 5)->execute(QStringLiteral("CREATE UNIQUE INDEX idx_one_client ON clients(phone)"));
        } else if (kind == QLatin1String("view")) {
            realBackup({}, 20, 5)->execute(QStringLiteral("CREATE VIEW everything AS SELECT * FROM notes"));
        } else if (kind == QLatin1String("truncated")) {
            realBackup({});
            cut(fileBytes(chosen).size() / 2 / 4096 * 4096);
        } else if (kind == QLatin1String("truncated-odd")) {
            realBackup({});
            cut(fileBytes(chosen).size() / 2 + 777);
        } else if (kind == QLatin1String("flip-index")) {
            // The first entry of a one-page index ends its page: flipping the
            // low bit of its row id leaves every page well-formed, and only a
            // check of the index against its table sees it.
            qint64 root = 0;
            {
                auto conn = realBackup({}, 3, 8);
                root = firstValue(conn->rawQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'idx_clients_name'")),
                                  QStringLiteral("rootpage")).toLongLong();
                QCOMPARE(firstValue(conn->rawQuery(QStringLiteral("PRAGMA quick_check")), QStringLiteral("quick_check")).toString(), QStringLiteral("ok"));
            }
            flipBit(root * 4096 - 1, 0x02);
            QCOMPARE(firstValue(SqliteConnection::open(chosen)->rawQuery(QStringLiteral("PRAGMA quick_check")), QStringLiteral("quick_check")).toString(),
                     QStringLiteral("ok"));
        } else if (kind == QLatin1String("flip-header")) {
            realBackup({}, 200, 20);
            flipBit(3 * 4096, 0x01); // page 4's type byte
        } else if (kind == QLatin1String("enc-truncated")) {
            realBackup(kKey);
            cut(fileBytes(chosen).size() / 2 / 4096 * 4096);
        } else if (kind == QLatin1String("enc-truncated-odd")) {
            realBackup(kKey);
            cut(fileBytes(chosen).size() / 2 + 777);
        } else if (kind == QLatin1String("enc-flip")) {
            realBackup(kKey);
            flipBit(fileBytes(chosen).size() / 2 + 100, 0x10);
        } else if (kind == QLatin1String("enc-flip-first")) {
            realBackup(kKey);
            flipBit(200, 0x10);
        } else if (kind == QLatin1String("otherkey")) {
            realBackup(kOtherKeyValue, 2, 0);
        } else if (kind == QLatin1String("nokey")) {
            realBackup(kKey, 2, 0);
        } else {
            QFAIL("unknown case");
        }
        DatabaseService::instance().closeDatabase();
        const QByteArray before = fileBytes(env.live());
        const auto flagBefore = env.secureStore().values().value(kDbEncryptedFlagName);
        openDb();
        env.pick(chosen);
        const std::optional<QString> answer = await(BackupService::instance().restoreBackup());
        QVERIFY2(answer == std::optional<QString>(message), qPrintable(answer.value_or(QStringLiteral("<none>"))));
        DatabaseService::instance().closeDatabase();
        QCOMPARE(fileBytes(env.live()), before);
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), flagBefore);
        QVERIFY(!QFile::exists(BackupService::rollbackPath()));
        QVERIFY(!QFile::exists(env.live() + DatabaseService::kRestoredMarkerSuffix));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 3);
    }

    void backupsOfEveryOlderVersionAreUpgradedAndRestored_data()
    {
        QTest::addColumn<int>("version");
        for (int v = 3; v < kSchemaVersion; ++v)
            QTest::newRow(qPrintable(QStringLiteral("v%1").arg(v))) << v;
    }

    void backupsOfEveryOlderVersionAreUpgradedAndRestored()
    {
        QFETCH(int, version);
        BackupEnv env;
        setEncryptedWithKey(env.secureStore(), kKey);
        addRows(*openDb(), 1, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        OldSchema::build(chosen, version, env.filePath(QStringLiteral("scratch.db")));
        {
            auto old = SqliteConnection::open(chosen);
            old->rawInsert(QStringLiteral("INSERT INTO notes (body, createdAt) VALUES ('старая заметка', ?)"), {kCreated});
            old->rawInsert(QStringLiteral("INSERT INTO clients (name, createdAt) VALUES ('Старый клиент', ?)"), {kCreated});
        }
        const QByteArray chosenBytes = fileBytes(chosen);
        env.pick(chosen);
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        QCOMPARE(fileBytes(chosen), chosenBytes);
        auto db = openDb();
        QCOMPARE(firstValue(db->rawQuery(QStringLiteral("PRAGMA user_version")), QStringLiteral("user_version")).toInt(), kSchemaVersion);
        QVERIFY(schemaDifferences(*db).isEmpty());
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 1);
        QCOMPARE(countRows(*db, QStringLiteral("clients")), 1);
    }

    void tablesOfOtherPartsPassInTheirOwnShapeOnly_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as its owner makes it") << "CREATE TABLE side_notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)" << true;
        QTest::newRow("another column") << "CREATE TABLE side_notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL, extra TEXT)" << false;
        QTest::newRow("a table nobody owns") << "CREATE TABLE side_notes2 (id INTEGER PRIMARY KEY, text TEXT NOT NULL)" << false;
    }

    void tablesOfOtherPartsPassInTheirOwnShapeOnly()
    {
        QFETCH(QString, table);
        QFETCH(bool, accepted);
        static const bool registered = registerOwnedSchema(
            QStringLiteral("side_notes"), {QStringLiteral("CREATE TABLE IF NOT EXISTS side_notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)"),
                                           QStringLiteral("CREATE INDEX IF NOT EXISTS idx_side_notes_text ON side_notes(text)")});
        QVERIFY(registered);
        BackupEnv env;
        addRows(*openDb(), 1, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        {
            auto conn = DatabaseService::openConnection(chosen, {});
            addRows(*conn, 2, 0);
            conn->execute(table);
        }
        env.pick(chosen);
        const std::optional<QString> answer = await(BackupService::instance().restoreBackup());
        QCOMPARE(!answer.has_value(), accepted);
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), accepted ? 2 : 1);
    }

    void restoredFileThatDoesNotOpenAtTheNextStartIsPutBack()
    {
        BackupEnv env;
        addRows(*openDb(), 5, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        addRows(*DatabaseService::openConnection(chosen, {}), 9, 0);
        env.pick(chosen);
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        const QString marker = env.live() + DatabaseService::kRestoredMarkerSuffix;
        QVERIFY(QFile::exists(marker));
        // Reopening in the same run proves nothing about the next start.
        DatabaseService::instance().closeDatabase();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 9);
        QVERIFY(QFile::exists(marker));

        // The next start finds the restored file unreadable.
        DatabaseService::instance().resetForTest();
        writeBytes(env.live(), QByteArray(8192, 'x'));
        try {
            openDb();
            QFAIL("the open should fail");
        } catch (const AppError &e) {
            QCOMPARE(e.code(), QStringLiteral("restore_undone"));
            QCOMPARE(e.detail(), DatabaseService::kRestoreUndoneText);
        }
        QCOMPARE(fileBytes(env.live()), fileBytes(BackupService::rollbackPath()));
        QVERIFY(!QFile::exists(marker));
        QVERIFY(LogService::instance().lines().join(QLatin1Char('\n')).contains(QStringLiteral(
            "[db] восстановленная из копии база не открылась при запуске: возвращена база до восстановления (tarvolen.db.pre-import)")));
        // "Повторить" on the error page: the previous database opens.
        DatabaseService::instance().closeDatabase();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 5);
    }

    void restoredFileThatOpenedAtAStartIsNotPutBackLater()
    {
        BackupEnv env;
        setEncryptedWithKey(env.secureStore(), kKey);
        addRows(*openDb(), 5, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        addRows(*DatabaseService::openConnection(chosen, {}), 9, 0); // plain copy: it comes back encrypted
        env.pick(chosen);
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        DatabaseService::instance().resetForTest();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 9);
        QVERIFY(!QFile::exists(env.live() + DatabaseService::kRestoredMarkerSuffix));

        DatabaseService::instance().resetForTest();
        const QByteArray damaged(8192, 'x');
        writeBytes(env.live(), damaged);
        try {
            openDb();
            QFAIL("the open should fail");
        } catch (const AppError &e) {
            QVERIFY(e.code() != QLatin1String("restore_undone"));
        }
        QCOMPARE(fileBytes(env.live()), damaged);
    }

    void failedCopyPutsTheLiveFileBack()
    {
        BackupEnv env;
        addRows(*openDb(), 5, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        {
            auto other = DatabaseService::openConnection(chosen, QString());
            addRows(*other, 9, 0);
        }
        BackupService::instance().setStepProbe([](const char *step) {
            if (qstrcmp(step, "replaced") == 0)
                throw AppError(QStringLiteral("test"), QStringLiteral("диск кончился"));
        });
        env.pick(chosen);
        const auto answer = await(BackupService::instance().restoreBackup());
        QVERIFY(answer && answer->startsWith(QStringLiteral("Не получилось восстановить.")));
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 5);
    }

    void cancelledPickerAndDialogSayNothing()
    {
        BackupEnv env;
        openDb();
        BackupService::instance().setFilePicker([](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> { co_return std::nullopt; });
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>(QString()));
        QCOMPARE(await(confirmRestoreBackup([]() -> QCoro::Task<std::optional<bool>> { co_return true; })), std::optional<QString>());
        QCOMPARE(await(confirmRestoreBackup([]() -> QCoro::Task<std::optional<bool>> { co_return false; })), std::optional<QString>());
        BackupService::instance().setFilePicker([](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
            throw AppError(QStringLiteral("picker"), QStringLiteral("портал не ответил"));
            co_return std::nullopt;
        });
        const auto answer = await(BackupService::instance().restoreBackup());
        QVERIFY(answer && answer->startsWith(QStringLiteral("Не получилось открыть выбранный файл.")));
    }

    void bytesWithoutAPathAreRestoredFromAPrivateCopy()
    {
        BackupEnv env;
        addRows(*openDb(), 1, 0);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        {
            auto other = DatabaseService::openConnection(chosen, QString());
            addRows(*other, 6, 0);
        }
        const QByteArray bytes = fileBytes(chosen);
        BackupService::instance().setFilePicker([bytes](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
            PickedFile f;
            f.name = QStringLiteral("копия.db");
            f.bytes = bytes;
            co_return f;
        });
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 6);
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("tarvolen-restore.db"))));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
