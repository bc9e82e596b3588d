// The app hands its file dialogs to the backup, the restore, both CSV files
// and the danger zone's copy; here a stand-in behind the same seam answers
// them while the sync page's actions run as the tiles run them.
#include "../common/testmain.h"
#include "../data/storefixtures.h"
#include "../common/fakeclock.h"
#include "app/screens.h"
#include "data/backupservice.h"
#include "data/export/csvexport.h"
#include "platform/filedialogs.h"
#include "settings/dangerzone.h"
#include "sync/ui/syncsettingsstate.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

struct WiredEnv : TestEnv
{
    WiredEnv()
    {
        DatabaseCipher::instance().resetForTest();
        BackupService::instance().resetForTest();
        dialogs = new FakeFileDialogs;
        FileDialogs::setInstance(dialogs);
        tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 5), QTime(9, 5)));
        registerScreens();
    }
    ~WiredEnv()
    {
        BackupService::instance().resetForTest();
        CsvExportService::instance().setSaveTargetPicker(nullptr);
        FileDialogs::setInstance(nullptr);
    }
    FakeFileDialogs *dialogs = nullptr;
};

// The sync page's messages, once its action has finished.
QStringList messagesAfter(SyncSettingsState &page, const std::function<void()> &act)
{
    QSignalSpy said(&page, &SyncSettingsState::message);
    QSignalSpy busy(&page, &SyncSettingsState::busyChanged);
    act();
    if (!QTest::qWaitFor([&] { return busy.count() >= 2 && !page.busy(); }, 15000))
        qWarning("the action did not finish");
    QStringList out;
    for (const QList<QVariant> &args : said)
        out << args.value(0).toString();
    return out;
}

} // namespace

class TestFileDialogWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backupThenRestoreBringsTheRowsBack()
    {
        WiredEnv env;
        addRows(*openDb(), 6, 2);
        SyncSettingsState page;
        const QString copy = env.filePath(QStringLiteral("на диск.db"));
        env.dialogs->answers = {copy};
        QCOMPARE(messagesAfter(page, [&] { page.saveBackup(); }), QStringList{BackupService::kSavedFromWipe});
        QCOMPARE(env.dialogs->asked.size(), 1);
        const FakeFileDialogs::Ask save = env.dialogs->asked.at(0);
        QVERIFY(save.save);
        QCOMPARE(save.request.suggestedName, QStringLiteral("tarvolen-backup-20260305-0905.db"));
        QCOMPARE(save.request.nameFilters, QStringList{QStringLiteral("База ТАРВОЛЕН (*.db)")});
        QVERIFY(!BackupService::validateBackupFile(copy, {}).error);

        // The data changes after the copy; the restore puts the copy's rows back.
        auto db = openDb();
        db->execute(QStringLiteral("DELETE FROM notes"));
        addRows(*db, 1, 5, QStringLiteral("позже"));
        db.reset();
        env.dialogs->answers = {copy};
        QCOMPARE(messagesAfter(page, [&] { page.restoreBackup(); }), QStringList{BackupService::kRestored});
        QCOMPARE(env.dialogs->asked.size(), 2);
        QVERIFY(!env.dialogs->asked.at(1).save);
        db = openDb();
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 6);
        QCOMPARE(countRows(*db, QStringLiteral("clients")), 2);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT title FROM notes ORDER BY id")).value(0).value(QStringLiteral("title")).toString(),
                 QStringLiteral("заказ 0"));
    }

    void csvWritesBothFilesWhereTheUserChose()
    {
        WiredEnv env;
        auto db = openDb();
        const qint64 order = db->insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                                  {QStringLiteral("title"), QStringLiteral("Съёмка; свадьба")},
                                                                  {QStringLiteral("body"), QStringLiteral("x")},
                                                                  {QStringLiteral("amount"), QStringLiteral("45 000")},
                                                                  {QStringLiteral("createdAt"), kCreated}});
        db->insert(QStringLiteral("expenses"), {{QStringLiteral("taskId"), order}, {QStringLiteral("title"), QStringLiteral("Такси")},
                                                {QStringLiteral("amount"), QStringLiteral("700")}, {QStringLiteral("createdAt"), kCreated}});
        SyncSettingsState page;
        const QString orders = env.filePath(QStringLiteral("заказы.csv"));
        const QString expenses = env.filePath(QStringLiteral("расходы.csv"));
        env.dialogs->answers = {orders, expenses};
        QCOMPARE(messagesAfter(page, [&] { page.exportCsv(); }), QStringList{QStringLiteral("Готово: заказов 1, расходов 1")});
        QCOMPARE(env.dialogs->asked.size(), 2);
        QCOMPARE(env.dialogs->asked.at(0).request.suggestedName, QStringLiteral("tarvolen-zakazy-20260305.csv"));
        QCOMPARE(env.dialogs->asked.at(1).request.suggestedName, QStringLiteral("tarvolen-raskhody-20260305.csv"));
        QCOMPARE(env.dialogs->asked.at(1).request.nameFilters, QStringList{QStringLiteral("Таблица CSV (*.csv)")});

        const QByteArray ordersBytes = fileBytes(orders);
        QVERIFY(ordersBytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(ordersBytes.mid(3)),
                 QStringLiteral("Создан;Проект;Клиент;Статус;Сумма;Съёмка;Дедлайн;Локация\r\n"
                                "01.01.2026;\"Съёмка; свадьба\";;;45000;;;\r\n"));
        const QByteArray expensesBytes = fileBytes(expenses);
        QVERIFY(expensesBytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(expensesBytes.mid(3)),
                 QStringLiteral("Создан;Заказ;Категория;Название;Сумма\r\n01.01.2026;\"Съёмка; свадьба\";;Такси;700\r\n"));
    }

    // Each dialog closed without a file: nothing is claimed, nothing changes.
    void cancelledDialogsClaimNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("backup") << "backup" << QStringList{QString()} << QStringList{};
        QTest::newRow("restore") << "restore" << QStringList{QString()} << QStringList{};
        QTest::newRow("csv, both") << "csv" << QStringList{QString(), QString()} << QStringList{};
        QTest::newRow("csv, the expenses file")
            << "csv" << QStringList{QStringLiteral("заказы.csv"), QString()}
            << QStringList{QStringLiteral("Сохранены только заказы: 3. Файл расходов не записан")};
    }
    void cancelledDialogsClaimNothing()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, said);
        WiredEnv env;
        addRows(*openDb(), 3, 1);
        for (const QString &a : answers)
            env.dialogs->answers.push_back(a.isEmpty() ? a : env.filePath(a));
        SyncSettingsState page;
        const QStringList shown = messagesAfter(page, [&] {
            if (action == QLatin1String("backup"))
                page.saveBackup();
            else if (action == QLatin1String("restore"))
                page.restoreBackup();
            else
                page.exportCsv();
        });
        QCOMPARE(shown, said);
        QCOMPARE(env.dialogs->asked.size(), answers.size());
        QCOMPARE(countRows(*openDb(), QStringLiteral("notes")), 3);
        QCOMPARE(QDir(env.path()).entryList({QStringLiteral("*.csv")}).size(), said.size());
    }

    // The danger zone's copy asks through the same dialogs.
    void dangerZoneCopyUsesTheAppsDialog()
    {
        WiredEnv env;
        addRows(*openDb(), 2, 0);
        DangerZoneState zone;
        env.dialogs->answers = {QString()};
        QCOMPARE(await(zone.runSaveCopy()), QString());
        const QString copy = env.filePath(QStringLiteral("перед стиранием.db"));
        env.dialogs->answers = {copy};
        QCOMPARE(await(zone.runSaveCopy()), BackupService::kSavedFromWipe);
        QCOMPARE(env.dialogs->asked.size(), 2);
        QVERIFY(env.dialogs->asked.at(1).request.suggestedName.startsWith(QStringLiteral("tarvolen-backup-")));
        QVERIFY(!BackupService::validateBackupFile(copy, {}).error);
    }
};

TARVOLEN_TEST_MAIN(TestFileDialogWiring)
#include "tst_filedialogwiring.moc"
