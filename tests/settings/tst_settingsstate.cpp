#include "mascot/mascotbus.h"
#include "team/teamservice.h"
#include "../data/storefixtures.h"
#include "data/backupservice.h"
#include "platform/keychainstore.h"
#include "platform/share.h"
#include "platform/signalwait.h"
#include "platform/urlopener.h"
#include "settings/appearancesettings.h"
#include "settings/dangerzone.h"
#include "settings/databasesecurity.h"
#include "settings/diagnosticsstate.h"
#include "settings/profilestate.h"
#include "settings/profiletexts.h"
#include "documents/requisites.h"
#include "ui/appearance.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QUuid>
#include <QCoroTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvolen_SettingsPlugin)

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// A hub state as QML would make it, loaded once.
template <typename State>
std::unique_ptr<State> loadedHub()
{
    auto s = std::make_unique<State>();
    QSignalSpy done(s.get(), &ProfileHubState::loaded);
    s->componentComplete();
    if (done.isEmpty())
        done.wait(5000);
    return s;
}

// A team backend that never answers: the request is aborted only when asked to stop.
QCoro::Task<int> silentTeamFetch(std::stop_token stop, std::shared_ptr<int> ended)
{
    QTimer reply;
    reply.setSingleShot(true);
    reply.start(60000);
    std::stop_callback abort(stop, [&reply] { reply.start(0); });
    co_await reply;
    ++*ended;
    throw AppError(QStringLiteral("team_unreachable"), QStringLiteral("запрос прерван"));
}

void trashOneOrder(Database &db)
{
    db.insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                        {QStringLiteral("title"), QStringLiteral("в корзине")},
                                        {QStringLiteral("body"), QStringLiteral("описание")},
                                        {QStringLiteral("createdAt"), kCreated},
                                        {QStringLiteral("deletedAt"), kCreated}});
}

} // namespace

class TestSettingsState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ProfileSources::resetToDefaults(); }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words, extra blanks") << "  иван   петров  " << "ИП";
        QTest::newRow("one lower-case word") << "анна" << "А";
        QTest::newRow("three words take two") << "Петров Иван Сергеевич" << "ПИ";
        QTest::newRow("blanks only") << "   " << "?";
        QTest::newRow("empty") << "" << "?";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(profileInitials(name), initials);
    }

    void trashChip_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "пусто";
        QTest::newRow("1") << qint64(1) << "1 запись";
        QTest::newRow("3") << qint64(3) << "3 записи";
        QTest::newRow("11") << qint64(11) << "11 записей";
        QTest::newRow("12") << qint64(12) << "12 записей";
        QTest::newRow("21") << qint64(21) << "21 запись";
        QTest::newRow("112") << qint64(112) << "112 записей";
        QTest::newRow("5") << qint64(5) << "5 записей";
    }
    void trashChip()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(trashChipText(count), text);
    }

    void teamAndSyncChips()
    {
        QCOMPARE(teamChipText(-1, false), QStringLiteral("уточняется"));
        QCOMPARE(teamChipText(-1, true), QStringLiteral("нет связи"));
        QCOMPARE(teamChipText(0, false), QStringLiteral("только вы"));
        QCOMPARE(teamChipText(4, true), QStringLiteral("4 чел")); // a known count stays
        QCOMPARE(syncChip(QStringLiteral("idle"), 3).text, QStringLiteral("ждут отправки: 3"));
        QCOMPARE(syncChip(QStringLiteral("idle"), 3).tone, QStringLiteral("success"));
        QCOMPARE(syncChip(QStringLiteral("off"), 0).text, QStringLiteral("не подключено"));
        QCOMPARE(syncChip(QStringLiteral("error"), 0).tone, QStringLiteral("danger"));
    }

    void fullName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("none") << "  " << QStringList{"", "", ""};
        QTest::newRow("one word is the first name") << "Анна" << QStringList{"", "Анна", ""};
        QTest::newRow("two") << "Петров Иван" << QStringList{"Петров", "Иван", ""};
        QTest::newRow("four words") << " Петров  Иван Сергеевич оглы " << QStringList{"Петров", "Иван", "Сергеевич оглы"};
    }
    void fullName()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        const FullName n = splitFullName(text);
        QCOMPARE((QStringList{n.last, n.first, n.patronymic}), parts);
        QCOMPARE(joinFullName(n), text.simplified());
    }

    void sectionsTable()
    {
        QCOMPARE(findSettingsSection(QStringLiteral("key")).readFit, true);
        QCOMPARE(findSettingsSection(QStringLiteral("look")).label, QStringLiteral("Оформление"));
        QCOMPARE(findSettingsSection(QStringLiteral("nope")).key, QStringLiteral("trash"));
        QVERIFY(findSettingsSection(QStringLiteral("trash")).destructive);
        int rows = 0;
        for (const SettingsGroup &g : settingsSectionGroups()) {
            rows += g.rows.size();
            for (const SettingsSection &s : g.rows)
                QVERIFY2(!s.destructive && (s.key == QLatin1String("key")) == s.readFit, qPrintable(s.key));
        }
        QCOMPARE(settingsSectionGroups().size(), 6);
        QCOMPARE(rows, 16);
    }

    void loadFillsHeaderAndSplitsFio()
    {
        TestEnv env;
        auto &p = Prefs::instance();
        p.setValue(QStringLiteral("fio"), QStringLiteral("Петров Иван Сергеевич"));
        p.setValue(QStringLiteral("acc_id"), QStringLiteral("TRV-42"));
        p.setValue(QStringLiteral("acc_owner"), QStringLiteral("Петров Иван Сергеевич"));
        auto db = openDb();
        trashOneOrder(*db);
        auto hub = loadedHub<ProfileScreenState>();
        QVERIFY(!hub->loading());
        QCOMPARE(hub->form()->text(QStringLiteral("nameLast")), QStringLiteral("Петров"));
        QCOMPARE(hub->form()->text(QStringLiteral("namePatronymic")), QStringLiteral("Сергеевич"));
        QCOMPARE(hub->name(), QStringLiteral("Петров Иван Сергеевич"));
        QCOMPARE(hub->subtitle(), QStringLiteral("Личное дело")); // the owner equals the name
        QCOMPARE(hub->accountId(), QStringLiteral("TRV-42"));
        QCOMPARE(hub->trashCount(), qint64(1));
        QVERIFY(!hub->form()->dirty());
        QVERIFY(hub->errorText().isEmpty());
    }

    void ownerStandsInForAnEmptyName()
    {
        TestEnv env;
        Prefs::instance().setValue(QStringLiteral("acc_owner"), QStringLiteral("Мария"));
        auto hub = loadedHub<MobileProfileScreenState>();
        QCOMPARE(hub->displayName(), QStringLiteral("Мария"));
        QCOMPARE(hub->subtitle(), QStringLiteral("Личное дело"));
        QVERIFY(hub->mobileSubtitle().isEmpty());
        QVERIFY(hub->accountId().isEmpty());
        QCOMPARE(hub->role(), QStringLiteral("Руководитель"));
    }

    // A background write must not erase what the user is typing.
    void dataChangeKeepsUnsavedEdits()
    {
        TestEnv env;
        auto &p = Prefs::instance();
        p.setValue(QStringLiteral("nameFirst"), QStringLiteral("Иван"));
        p.setValue(QStringLiteral("inn"), QStringLiteral("7700"));
        auto db = openDb();
        auto hub = loadedHub<ProfileScreenState>();
        hub->form()->setText(QStringLiteral("inn"), QStringLiteral("770012345678"));
        QVERIFY(hub->form()->dirty());

        trashOneOrder(*db);
        p.setValue(QStringLiteral("bank"), QStringLiteral("Банк из синхронизации"));
        notifyDataChanged();
        QTRY_COMPARE(hub->trashCount(), qint64(1));
        QCOMPARE(hub->form()->text(QStringLiteral("inn")), QStringLiteral("770012345678"));
        QCOMPARE(hub->form()->text(QStringLiteral("bank")), QString()); // fields left alone while dirty
        QVERIFY(hub->form()->dirty());
        QCOMPARE(hub->trashCount(), qint64(1)); // the header still follows

        // Saved, the form follows the store again.
        hub->form()->save();
        QCOMPARE(p.string(QStringLiteral("inn")), QStringLiteral("770012345678"));
        p.setValue(QStringLiteral("bank"), QStringLiteral("Новый банк"));
        notifyDataChanged();
        QTRY_COMPARE(hub->form()->text(QStringLiteral("bank")), QStringLiteral("Новый банк"));
        QVERIFY(!hub->form()->dirty());
    }

    void editsBackToStoredClearDirty()
    {
        TestEnv env;
        Prefs::instance().setValue(QStringLiteral("phone"), QStringLiteral("+7 900"));
        auto hub = loadedHub<MobileProfileScreenState>();
        hub->form()->setText(QStringLiteral("phone"), QStringLiteral("+7 901"));
        QVERIFY(hub->form()->dirty());
        hub->form()->setText(QStringLiteral("phone"), QStringLiteral("+7 900"));
        QVERIFY(!hub->form()->dirty());
    }

    void saveWritesTrimmedAndFio()
    {
        TestEnv env;
        auto hub = loadedHub<MobileProfileScreenState>();
        hub->form()->setText(QStringLiteral("nameLast"), QStringLiteral("  Петров "));
        hub->form()->setText(QStringLiteral("nameFirst"), QStringLiteral("Иван"));
        QCOMPARE(hub->form()->save(), QStringLiteral("Реквизиты сохранены"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("fio")), QStringLiteral("Петров Иван"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("nameLast")), QStringLiteral("Петров"));
        QVERIFY(!hub->form()->dirty());
    }

    // A failed read shows what loaded, a short line, and reaches the log.
    void failedReadLeavesTheSpinner()
    {
        TestEnv env;
        Prefs::instance().setValue(QStringLiteral("nameFirst"), QStringLiteral("Иван"));
        ProfileSources::instance().trashCount = []() -> QCoro::Task<qint64> {
            throw AppError(QStringLiteral("db"), QStringLiteral("диск недоступен"));
            co_return 0;
        };
        auto hub = loadedHub<ProfileScreenState>();
        QVERIFY(!hub->loading());
        QCOMPARE(hub->name(), QStringLiteral("Иван"));
        QVERIFY(hub->errorText().contains(QStringLiteral("корзина")));
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("профиль загружен не полностью")));
    }

    void sectionChoice()
    {
        TestEnv env;
        int badgeReads = 0;
        ProfileSources::instance().statusBadge = [&badgeReads]() -> QCoro::Task<std::optional<StatusBadge>> {
            ++badgeReads;
            co_return StatusBadge{QStringLiteral("Первая сотня"), QStringLiteral("trophy")};
        };
        auto hub = loadedHub<ProfileScreenState>();
        QCOMPARE(hub->section(), QStringLiteral("req"));
        QSignalSpy tour(hub.get(), &ProfileScreenState::tourMenuRequested);
        QVERIFY(!hub->selectSection(QStringLiteral("tour")));
        QCOMPARE(tour.size(), 1);
        QCOMPARE(hub->section(), QStringLiteral("req"));
        QVERIFY(!hub->selectSection(QStringLiteral("req")));

        const int afterLoad = badgeReads;
        QVERIFY(hub->selectSection(QStringLiteral("achievements")));
        QCOMPARE(badgeReads, afterLoad); // entering does not re-read
        QVERIFY(hub->selectSection(QStringLiteral("look")));
        QTRY_COMPARE(badgeReads, afterLoad + 1); // leaving does
        QTRY_COMPARE(hub->badgeTitle(), QStringLiteral("Первая сотня"));
        QCOMPARE(hub->current().value(QStringLiteral("subtitle")).toString(), QStringLiteral("тема, плотность, масштаб"));
    }

    void teamCount()
    {
        TestEnv env;
        {
            auto hub = loadedHub<ProfileScreenState>();
            QTRY_COMPARE(hub->teamCount(), 0); // no team: only you
        }
        Prefs::instance().setValue(QStringLiteral("team_id"), QStringLiteral("t1"));
        // A fetch that never answers is stopped at its time limit, and ends.
        ProfileSources::instance().teamFetchTimeoutMs = 100;
        auto ended = std::make_shared<int>(0);
        ProfileSources::instance().fetchTeamMembers = [ended](std::stop_token stop) { return silentTeamFetch(stop, ended); };
        auto hub = loadedHub<ProfileScreenState>();
        QCOMPARE(hub->teamCount(), -1);
        QTRY_VERIFY(hub->teamOffline());
        QCOMPARE(hub->statusChips().at(2).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("нет связи"));
        QTRY_COMPARE(*ended, 1);

        Prefs::instance().setValue(QStringLiteral("team_members_count_t1"), 3);
        auto cached = loadedHub<ProfileScreenState>();
        QCOMPARE(cached->teamCount(), 3);
        QTRY_VERIFY(cached->teamOffline());
        QCOMPARE(cached->teamCount(), 3); // the known count stays
        QTRY_COMPARE(*ended, 2);
    }

    void teamCountAnsweredLateIsDropped()
    {
        TestEnv env;
        Prefs::instance().setValue(QStringLiteral("team_id"), QStringLiteral("t1"));
        ProfileSources::instance().teamFetchTimeoutMs = 50;
        auto answered = std::make_shared<bool>(false);
        // Deaf to the stop: it answers on its own time, after the limit.
        ProfileSources::instance().fetchTeamMembers = [answered](std::stop_token) -> QCoro::Task<int> {
            QTimer reply;
            reply.setSingleShot(true);
            reply.start(300);
            co_await reply;
            *answered = true;
            co_return 9;
        };
        auto hub = loadedHub<ProfileScreenState>();
        QTRY_VERIFY(hub->teamOffline());
        QVERIFY(!*answered);
        QTRY_VERIFY(*answered);
        QTest::qWait(20);
        QCOMPARE(hub->teamCount(), -1);
        QVERIFY(hub->teamOffline());

        ProfileSources::instance().teamFetchTimeoutMs = 2000;
        ProfileSources::instance().fetchTeamMembers = [](std::stop_token) -> QCoro::Task<int> {
            QTimer reply;
            reply.setSingleShot(true);
            reply.start(10);
            co_await reply;
            co_return 5;
        };
        auto inTime = loadedHub<ProfileScreenState>();
        QTRY_COMPARE(inTime->teamCount(), 5);
        QVERIFY(!inTime->teamOffline());
    }

    void closingTheHubStopsItsTeamFetch()
    {
        TestEnv env;
        Prefs::instance().setValue(QStringLiteral("team_id"), QStringLiteral("t1"));
        ProfileSources::instance().teamFetchTimeoutMs = 30000;
        auto ended = std::make_shared<int>(0);
        ProfileSources::instance().fetchTeamMembers = [ended](std::stop_token stop) { return silentTeamFetch(stop, ended); };
        {
            auto hub = loadedHub<ProfileScreenState>();
            QTest::qWait(20);
            QCOMPARE(*ended, 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(*ended, 1, 1000);
    }

    void confirmWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::newRow("exact") << "СТЕРЕТЬ" << true;
        QTest::newRow("lower case") << "стереть" << true;
        QTest::newRow("blanks around") << "  Стереть " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("short") << "СТЕРЕТ" << false;
        QTest::newRow("inner blank") << "СТЕ РЕТЬ" << false;
        QTest::newRow("latin look-alike") << "CTEPETЬ" << false;
    }
    void confirmWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QCOMPARE(DangerZoneState::canWipe(typed), ok);
    }

    void wipeReportsTheCount()
    {
        TestEnv env;
        auto db = openDb();
        addRows(*db, 3, 2);
        DangerZoneState zone;
        QCOMPARE(await(zone.runWipe()), QStringLiteral("Стёрто записей: 5. База чистая."));
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 0);
        QCOMPARE(await(zone.runWipe()), QStringLiteral("Данных дела и не было — база уже чистая"));
    }

    // The wipe is captured for sync; in a team workspace it would reach every member.
    void wipeRefusedInTeamWorkspace()
    {
        TestEnv env;
        auto db = openDb();
        addRows(*db, 2, 1);
        Prefs::instance().setValue(QStringLiteral("team_id"), QStringLiteral("t1"));
        DangerZoneState zone;
        // No role may erase the shared base, the owner included.
        for (const char *role : {"owner", "admin", "editor", "viewer"}) {
            Prefs::instance().setValue(QStringLiteral("team_role"), QString::fromLatin1(role));
            await(TeamService::instance().loadTeamWorkspace());
            QVERIFY2(!zone.blockedText().isEmpty(), role);
            QCOMPARE(await(zone.runWipe()), zone.blockedText());
        }
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 2);
        QCOMPARE(countRows(*db, QStringLiteral("clients")), 1);
        Prefs::instance().setValue(QStringLiteral("active_workspace"), QStringLiteral("own"));
        await(TeamService::instance().loadTeamWorkspace());
        QVERIFY(zone.blockedText().isEmpty());
        TeamService::instance().resetForTest();
    }

    // The copy goes through the app's save dialog (the backup's picker): a
    // cancel reports nothing, a chosen file is a whole copy and is reported.
    void saveCopyReportsOnlyAWrittenFile()
    {
        TestEnv env;
        BackupService::instance().resetForTest();
        auto db = openDb();
        addRows(*db, 1, 1);
        QString suggested;
        QString answer;
        BackupService::instance().setSaveTargetPicker([&](const QString &name, const QString &) -> QCoro::Task<QString> {
            suggested = name;
            QString path = answer;
            co_return path;
        });
        DangerZoneState zone;
        QSignalSpy finished(&zone, &DangerZoneState::saveCopyFinished);
        QCOMPARE(await(zone.runSaveCopy()), QString()); // cancelled: nothing to report
        QVERIFY(suggested.startsWith(QStringLiteral("tarvolen-backup-")));
        zone.saveCopy();
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);

        const QString target = env.filePath(QStringLiteral("копия.db"));
        answer = target;
        QCOMPARE(await(zone.runSaveCopy()), QStringLiteral("Копия базы сохранена"));
        QVERIFY(QFileInfo(target).size() > 0);
        QVERIFY(!BackupService::validateBackupFile(target, {}).error);
        BackupService::instance().resetForTest();
    }

    // The save dialog is the app's, not the screen's: the screen closing while
    // it is open neither cancels the copy nor reports to the closed screen.
    void saveCopyOutlivesTheScreenThatAskedForIt()
    {
        TestEnv env;
        BackupService::instance().resetForTest();
        auto db = openDb();
        addRows(*db, 1, 1);
        const QString target = env.filePath(QStringLiteral("копия.db"));
        auto *zone = new DangerZoneState;
        QObject answerer;
        BackupService::instance().setSaveTargetPicker([&](const QString &, const QString &) -> QCoro::Task<QString> {
            co_await waitForSignal(&answerer, &QObject::objectNameChanged);
            QString path = target;
            co_return path;
        });
        zone->saveCopy();
        delete zone;
        answerer.setObjectName(QStringLiteral("answered"));
        QTRY_VERIFY(QFileInfo(target).size() > 0);
        QVERIFY(!BackupService::validateBackupFile(target, {}).error);
        BackupService::instance().resetForTest();
    }

    void encryptionRoundTripKeepsEveryRow()
    {
        TestEnv env;
        auto *store = new KeychainSecureStore(QStringLiteral("tarvolen-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        SecureStore::setInstance(store);
        const SecureValue probe = await(store->read(QStringLiteral("probe")));
        if (probe.status == SecureValue::Unavailable)
            QSKIP("no Secret Service on this session bus");
        DatabaseCipher::instance().resetForTest();
        auto db = openDb();
        addRows(*db, 40, 12);
        db.reset();
        DatabaseSecurityState sec;
        await(sec.reloadStatus());
        QVERIFY(sec.engineAvailable());
        QVERIFY(!sec.encryptSwitchOn());

        QSignalSpy running(&sec, &DatabaseSecurityState::migrationRunningChanged);
        auto on = sec.onEncryptionToggle(true);
        QVERIFY(sec.migrationRunning());
        QCOMPARE(sec.switchSubtitle(), QStringLiteral("Идёт миграция базы…"));
        QCOMPARE(await(sec.onEncryptionToggle(false)), QString()); // a second tap is ignored
        QCOMPARE(await(std::move(on)), QStringLiteral("База зашифрована на диске"));
        QVERIFY(sec.encryptSwitchOn());
        QCOMPARE(sec.stateRows().at(3).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("шифртекст на диске"));
        QVERIFY(sec.warningText().isEmpty());
        db = openDb();
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 40);
        db.reset();

        QCOMPARE(await(sec.onEncryptionToggle(false)), QStringLiteral("Шифрование выключено, база открытая"));
        QVERIFY(!sec.encryptSwitchOn());
        QCOMPARE(sec.stateRows().at(3).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("открытый"));
        db = openDb();
        QCOMPARE(countRows(*db, QStringLiteral("notes")), 40);
        QCOMPARE(countRows(*db, QStringLiteral("clients")), 12);
        QCOMPARE(await(sec.onEncryptionToggle(false)), QStringLiteral("База и так открытая"));
        await(store->remove(kDbCipherKeyName));
        await(store->remove(kDbEncryptedFlagName));
        DatabaseService::instance().resetForTest();
    }

    void flagAndFileDisagree()
    {
        TestEnv env;
        auto db = openDb();
        addRows(*db, 1, 0);
        db.reset();
        await(env.secureStore().write(kDbEncryptedFlagName, QStringLiteral("1")));
        DatabaseSecurityState sec;
        await(sec.reloadStatus());
        QVERIFY(sec.encryptSwitchOn());
        QVERIFY(sec.warningText().startsWith(QStringLiteral("Настройка включена, а файл на диске открытый")));
    }

    void resultTexts()
    {
        QCOMPARE(DatabaseSecurityState::resultText(DbCipherResult::failed, true), QStringLiteral("Не удалось, база восстановлена из копии"));
        QCOMPARE(DatabaseSecurityState::resultText(DbCipherResult::noDatabase, true), QStringLiteral("База ещё не создана"));
        QCOMPARE(DatabaseSecurityState::resultText(DbCipherResult::alreadyEncrypted, true), QStringLiteral("База уже зашифрована"));
    }

    // Written whole into our own cache directory; a link planted there is
    // replaced, never followed.
    void showcaseWritesIntoOwnCache()
    {
        TestEnv env;
        auto *opener = new FakeUrlOpener;
        UrlOpener::setInstance(opener);
        const QString path = MarketDemoPageState::showcaseFilePath();
        QVERIFY(!path.startsWith(QDir::tempPath() + QLatin1Char('/')) || path.contains(QStringLiteral("/cache")));
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString victim = env.filePath(QStringLiteral("victim.txt"));
        writeBytes(victim, "мой файл");
        QFile::remove(path);
        QVERIFY(QFile::link(victim, path));

        MarketDemoPageState page;
        opener->result = false;
        page.openShowcasePage();
        QCOMPARE(page.errorText(), QStringLiteral("Система не открыла файл"));
        QCOMPARE(fileBytes(victim), QByteArray("мой файл"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(fileBytes(path).contains("Маркет"));
        opener->result = true;
        page.openShowcasePage();
        QVERIFY(page.errorText().isEmpty());
        QCOMPARE(opener->opened.last(), QUrl::fromLocalFile(path));
        UrlOpener::setInstance(nullptr);
    }

    void logViewerClearAndShare()
    {
        TestEnv env;
        auto *share = new FakeShare;
        Share::setInstance(share);
        LogService::instance().openLogFile();
        logWarn(QStringLiteral("sync"), QStringLiteral("первая"));
        LogViewerState viewer;
        QVERIFY(viewer.text().contains(QStringLiteral("первая")));
        QVERIFY(viewer.shareLogFile());
        QCOMPARE(share->shown.size(), 1);
        QCOMPARE(share->shown[0].subject, QStringLiteral("Лог ТАРВОЛЕН"));
        QVERIFY(fileBytes(share->shown[0].path).contains("первая")); // written before it is shown
        viewer.clearLog();
        QCOMPARE(LogService::instance().lines().size(), 1);
        QVERIFY(viewer.text().endsWith(QStringLiteral("лог очищен пользователем")));
        Share::setInstance(nullptr);
    }

    void appearanceSetters()
    {
        TestEnv env;
        auto &a = AppearanceSettings::instance();
        a.setThemeMode(QStringLiteral("system"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("theme_mode")), QStringLiteral("system"));
        a.setThemeMode(QStringLiteral("dark"));
        QCOMPARE(Appearance::instance().themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(Prefs::instance().string(QStringLiteral("theme_mode")), QStringLiteral("dark"));
        for (double x : {1.05, 1.1, 1.15}) {
            a.setUiScale(x);
            QCOMPARE(Prefs::instance().real(QStringLiteral("ui_scale")), x);
        }
        QCOMPARE(AppearanceSettings::toPercent(Appearance::instance().uiScale()), 115);
        a.setUiScale(3);
        QCOMPARE(Appearance::instance().uiScale(), 1.4);
        Prefs::instance().setValue(QStringLiteral("ui_density"), QStringLiteral("loud"));
        loadUiDensity();
        QCOMPARE(UiDensity::instance().mode(), QStringLiteral("working"));
        a.setLoginBackdrop(QStringLiteral("starfield"));
        QCOMPARE(Prefs::instance().string(QStringLiteral("login_backdrop")), QStringLiteral("starfield"));
        QSignalSpy mood(&MascotBus::instance(), &MascotBus::eventPosted);
        a.setMascotSharpTongue(false);
        QCOMPARE(mood.size(), 0);
        a.setMascotSharpTongue(true);
        QCOMPARE(mood.size(), 1);
        // The switch was on before the post, so the sharp line is chosen.
        QVERIFY(MascotBus::instance().edgy());
        QCOMPARE(MascotBus::instance().event()->mood, MascotMood::shades);
        QVERIFY(!MascotBus::instance().event()->text);
        QCOMPARE(Prefs::instance().boolean(QStringLiteral("mascot_edgy")), true);
        MascotBus::instance().resetForTest();
        a.setNavHandednessStored(false);
        QVERIFY(!NavHandedness::instance().rightHanded());
        QCOMPARE(Prefs::instance().boolean(QStringLiteral("nav_right_handed"), true), false);
        a.setUiScale(1.0);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestSettingsState t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settingsstate.moc"
