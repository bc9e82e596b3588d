#include "../common/testmain.h"
#include "storefixtures.h"

#include "data/backupservice.h"
#include "platform/prefs.h"

#include <QDir>
#include <sys/stat.h>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QString kKey = QStringLiteral("bW9kZXMta2V5LTMyLWJ5dGVzLWxvbmctdGV4dC0tLS0=");

int modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Everything is created under the widest umask, so only the modes the code
// asks for count.
struct WideUmask
{
    WideUmask() : old(::umask(0)) {}
    ~WideUmask() { ::umask(old); }
    mode_t old;
};

// One pass over everything that writes a private file, with the mode of each
// file taken while it exists.
QMap<QString, int> modesOfANormalRun(TestEnv &env)
{
    QMap<QString, int> modes;
    const QString dir = env.filePath(QStringLiteral("profile"));
    AppPaths::setAppDataDirOverride(dir);
    auto path = [&](const QString &name) { return QDir(dir).filePath(name); };
    const QString live = path(QStringLiteral("tarvolen.db"));

    // Written the way the app's own saves write it (QSettings, on its own).
    const QString prefs = env.filePath(QStringLiteral("config/preferences.ini"));
    {
        Prefs p(prefs);
        p.setValue(QStringLiteral("acc_name"), QStringLiteral("Иван Петров"));
    }
    modes.insert(QStringLiteral("preferences"), modeOf(prefs));
    {
        Prefs p(prefs);
        p.setValue(QStringLiteral("acc_company"), QStringLiteral("ООО Ромашка"));
    }
    modes.insert(QStringLiteral("preferences saved again"), modeOf(prefs));

    LogService::instance().openLogFile();
    logInfo(QStringLiteral("test"), QStringLiteral("запись"));
    LogService::instance().flushLogFile();
    modes.insert(QStringLiteral("log"), modeOf(path(QStringLiteral("tarvolen_log.txt"))));

    auto db = openDb();
    modes.insert(QStringLiteral("directory"), modeOf(dir));
    modes.insert(QStringLiteral("database"), modeOf(live));
    db->transaction([&](Database &txn) {
        addRows(txn, 3, 1);
        modes.insert(QStringLiteral("journal"), modeOf(live + QStringLiteral("-wal")));
        modes.insert(QStringLiteral("shared memory"), modeOf(live + QStringLiteral("-shm")));
    });

    await(DatabaseService::instance().snapshotWorkspace(QStringLiteral("own")));
    modes.insert(QStringLiteral("snapshot"), modeOf(path(QStringLiteral("tarvolen.ws_own.db"))));

    const QString copy = env.filePath(QStringLiteral("copy.db"));
    BackupService::instance().setSaveTargetPicker([copy](const QString &, const QString &) -> QCoro::Task<QString> {
        QString target = copy;
        co_return target;
    });
    if (await(BackupService::instance().exportBackup()))
        return {};
    modes.insert(QStringLiteral("backup"), modeOf(copy));

    BackupService::instance().setFilePicker([copy](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
        PickedFile f;
        f.path = copy;
        co_return f;
    });
    if (await(BackupService::instance().restoreBackup()))
        return {};
    modes.insert(QStringLiteral("rollback copy"), modeOf(BackupService::rollbackPath()));
    modes.insert(QStringLiteral("restore marker"), modeOf(live + DatabaseService::kRestoredMarkerSuffix));

    env.secureStore().values().insert(kDbCipherKeyName, kKey);
    DatabaseCipher::instance().setStepProbe([&](const char *step) {
        if (qstrcmp(step, "safety-copied") == 0)
            modes.insert(QStringLiteral("encryption safety copy"), modeOf(live + DatabaseCipher::kEncryptBackupSuffix));
    });
    if (await(DatabaseService::instance().enableEncryption()) != DbCipherResult::ok)
        return {};
    modes.insert(QStringLiteral("encrypted database"), modeOf(live));
    return modes;
}

} // namespace

class TestFileModes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        DatabaseCipher::instance().resetForTest();
        BackupService::instance().resetForTest();
    }

    void newPrivateFilesAreOwnerOnly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        for (const char *f : {"database", "journal", "shared memory", "snapshot", "backup", "rollback copy", "restore marker",
                              "encryption safety copy", "encrypted database", "log",
                              "preferences", "preferences saved again"})
            QTest::newRow(f) << QString::fromLatin1(f) << 0600;
        QTest::newRow("directory") << "directory" << 0700;
    }

    void newPrivateFilesAreOwnerOnly()
    {
        QFETCH(QString, file);
        QFETCH(int, mode);
        WideUmask wide;
        TestEnv env;
        const QMap<QString, int> modes = modesOfANormalRun(env);
        QVERIFY2(modes.contains(file), qPrintable(QStringLiteral("the run stopped early")));
        QCOMPARE(QString::number(modes.value(file), 8), QString::number(mode, 8));
    }

    void filesLeftOpenByOlderBuildsAreClosedAtStart()
    {
        WideUmask wide;
        TestEnv env;
        const QString dir = env.filePath(QStringLiteral("profile"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
        auto path = [&](const QString &name) { return QDir(dir).filePath(name); };
        const QString live = path(QStringLiteral("tarvolen.db"));
        addRows(*DatabaseService::openConnection(live, {}), 2, 0);
        const QStringList ours = {QStringLiteral("tarvolen.db"), QStringLiteral("tarvolen.ws_own.db"),
                                  QStringLiteral("tarvolen.db.pre-import"), QStringLiteral("tarvolen-backup-20260101-1000.db"),
                                  QStringLiteral("tarvolen_log.txt")};
        for (const QString &name : ours) {
            if (!QFile::exists(path(name)))
                writeBytes(path(name), "x");
            QVERIFY(::chmod(QFile::encodeName(path(name)).constData(), 0666) == 0);
        }
        QCOMPARE(modeOf(dir), 0755);
        AppPaths::setAppDataDirOverride(dir);

        const QString prefs = path(QStringLiteral("preferences.ini"));
        writeBytes(prefs, "[General]\nacc_name=Иван\n");
        QVERIFY(::chmod(QFile::encodeName(prefs).constData(), 0644) == 0);
        {
            Prefs p(prefs);
            QCOMPARE(modeOf(prefs), 0600);
            QCOMPARE(p.string(QStringLiteral("acc_name")), QStringLiteral("Иван"));
        }

        LogService::instance().openLogFile();
        QCOMPARE(modeOf(path(QStringLiteral("tarvolen_log.txt"))), 0600);
        auto db = openDb();
        QCOMPARE(modeOf(dir), 0700);
        for (const QString &name : ours)
            QVERIFY2(modeOf(path(name)) == 0600, qPrintable(name));
        // SQLite gives its write-ahead log and shared memory the mode of the database file.
        int journal = -1;
        int shm = -1;
        db->transaction([&](Database &txn) {
            addRows(txn, 1, 0);
            journal = modeOf(live + QStringLiteral("-wal"));
            shm = modeOf(live + QStringLiteral("-shm"));
        });
        QCOMPARE(journal, 0600);
        QCOMPARE(shm, 0600);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestFileModes)
#include "tst_filemodes.moc"
