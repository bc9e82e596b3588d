#include "storefixtures.h"

#include "data/backupservice.h"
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
        Clock::setInstance(new FakeClock(QDateTime(QDate(2026, 1, 31), QTime(9, 5))));
        addRows(*openDb(), 12, 3);
        QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>());
        QCOMPARE(env.suggested, QStringLiteral("tarvolen-backup-20260131-0905.db"));
        auto copy = SqliteConnection::open(env.filePath(QStringLiteral("copy.db")), SqliteConnection::ReadOnly);
        QCOMPARE(countRows(*copy, QStringLiteral("notes")), 12);
        QVERIFY(LogService::instance().lines().join(QLatin1Char('\n')).contains(QStringLiteral("экспорт: ")));

        env.savedTo.clear(); // the dialog was cancelled: nothing written, nothing to say
        QCOMPARE(await(BackupService::instance().exportBackup()), std::optional<QString>());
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

    void restoreSetsTheFlagToMatchTheFile()
    {
        BackupEnv env;
        // A plain backup, taken before encryption was switched on.
        addRows(*openDb(), 4, 0);
        QVERIFY(!await(BackupService::instance().exportBackup()));
        QCOMPARE(await(DatabaseService::instance().enableEncryption()), DbCipherResult::ok);
        addRows(*openDb(), 1, 0);

        env.pick(env.filePath(QStringLiteral("copy.db")));
        QCOMPARE(await(BackupService::instance().restoreBackup()), std::optional<QString>());
        QVERIFY(!env.secureStore().values().contains(kDbEncryptedFlagName));
        DatabaseService::instance().resetForTest();
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 4);
        const DbCipherStatus s = await(DatabaseService::instance().loadCipherStatus());
        QCOMPARE(s.encryptedFlag, s.fileIsCiphertext);
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text" << "Файл не похож на базу данных";
        QTest::newRow("random bytes") << "random" << "Файл не похож на базу данных";
        QTest::newRow("another app's SQLite") << "foreign" << "Это не резервная копия ТАРВОЛЕН";
        QTest::newRow("truncated backup") << "truncated" << "Файл повреждён: копия неполная или испорчена. База не изменилась.";
        QTest::newRow("backup under another key")
            << "otherkey"
            << "Копия зашифрована, и ключ этого устройства к ней не подходит — её сделали на другом устройстве или до смены ключа. База не изменилась.";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackupEnv env;
        setEncryptedWithKey(env.secureStore(), kKey);
        addRows(*openDb(), 3, 1);
        const QString chosen = env.filePath(QStringLiteral("chosen.db"));
        if (kind == QLatin1String("text")) {
            writeBytes(chosen, QByteArray("это просто заметка, а не база\n").repeated(100));
        } else if (kind == QLatin1String("random")) {
            QByteArray junk(8000, '\0');
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 7919) % 251);
            writeBytes(chosen, junk);
        } else if (kind == QLatin1String("foreign")) {
            auto other = SqliteConnection::open(chosen);
            other->execute(QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT)"));
        } else if (kind == QLatin1String("truncated")) {
            {
                auto big = DatabaseService::openConnection(chosen, QString());
                addRows(*big, 3000, 500);
            }
            const QByteArray whole = fileBytes(chosen);
            writeBytes(chosen, whole.left(whole.size() / 2));
        } else {
            auto other = DatabaseService::openConnection(chosen, kOtherKeyValue);
            addRows(*other, 2, 0);
        }
        DatabaseService::instance().closeDatabase();
        const QByteArray before = fileBytes(env.live());
        openDb();
        env.pick(chosen);
        const std::optional<QString> answer = await(BackupService::instance().restoreBackup());
        QVERIFY2(answer == std::optional<QString>(message), qPrintable(answer.value_or(QStringLiteral("<none>"))));
        DatabaseService::instance().closeDatabase();
        QCOMPARE(fileBytes(env.live()), before);
        QCOMPARE(env.secureStore().values().value(kDbEncryptedFlagName), QStringLiteral("1"));
        QVERIFY(!QFile::exists(BackupService::rollbackPath()));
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

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
