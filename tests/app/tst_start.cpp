#include "../common/testenv.h"
#include "../common/fakeclock.h"

#include "../common/testmain.h"
#include "app/appgatestate.h"
#include "app/bootstatus.h"
#include "app/errorhooks.h"
#include "app/gateseams.h"
#include "app/startupchain.h"
#include "time/pomodoro.h"
#include "data/backupservice.h"
#include "diagnostics/telemetry.h"
#include "reminders/importantevents.h"
#include "platform/isotime.h"
#include "orders/orderstore.h"
#include "platform/apperror.h"
#include "platform/lifecycle.h"
#include "platform/prefs.h"
#include "platform/screenlock.h"
#include "shell/session.h"
#include "onboarding/legalacceptance.h"
#include "onboarding/localprofile.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QCoro::Task<void> sleepMs(int ms)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

StartupStep recorded(QStringList *log, const char *name, bool awaited, int ms = 0, bool fail = false)
{
    const QString n = QString::fromLatin1(name);
    return {n, awaited, [log, n, ms, fail]() -> QCoro::Task<void> {
                log->append(n + QStringLiteral(":start"));
                if (ms > 0)
                    co_await sleepMs(ms);
                if (fail)
                    throw AppError(QStringLiteral("db_open_failed"), n);
                log->append(n + QStringLiteral(":end"));
            }};
}

void waitForPhase(AppGateState &gate, const QString &phase, int timeoutMs = 5000)
{
    QTRY_COMPARE_WITH_TIMEOUT(gate.phase(), phase, timeoutMs);
}

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

    void readyChain(QList<StartupStep> steps = {}) { await(ServicesReady::instance().startServices(std::move(steps))); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        ServicesReady::instance().resetForTest();
        Lifecycle::setInstance(nullptr);
        AccountFacts::instance() = AccountFacts{};
    }
    void cleanup() { m_env.reset(); }

    void gatePhase_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("introSeen");
        QTest::addColumn<bool>("setupDone");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("needLegal");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("phase");
        QTest::newRow("loading first") << true << true << true << false << true << false << false << "loading";
        QTest::newRow("first run") << false << false << false << false << true << false << false << "intro";
        QTest::newRow("intro seen") << false << true << false << false << true << false << false << "setup";
        QTest::newRow("password, locked") << false << true << true << true << false << true << false << "lock";
        QTest::newRow("password, unlocked, old terms") << false << true << true << true << true << true << false << "legal";
        QTest::newRow("no password") << false << true << true << false << true << false << false << "root";
        QTest::newRow("intro before lock") << false << false << true << true << false << false << false << "intro";
        QTest::newRow("failed start") << true << false << false << false << false << false << true << "error";
    }
    void gatePhase()
    {
        QFETCH(bool, loading);
        QFETCH(bool, introSeen);
        QFETCH(bool, setupDone);
        QFETCH(bool, hasPassword);
        QFETCH(bool, unlocked);
        QFETCH(bool, needLegal);
        QFETCH(bool, failed);
        QFETCH(QString, phase);
        QCOMPARE(chooseGatePhase({loading, introSeen, setupDone, hasPassword, unlocked, needLegal, failed}), phase);
    }

    void gateFromPreferences_data()
    {
        QTest::addColumn<QVariantMap>("prefs");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("phase");
        QTest::newRow("fresh profile") << QVariantMap{} << false << "intro";
        QTest::newRow("intro seen") << QVariantMap{{"intro_seen", true}} << false << "setup";
        QTest::newRow("set up, current terms")
            << QVariantMap{{"intro_seen", true}, {"acc_setup", true}, {"legal_accept_version", kLegalEdition}} << false << "root";
        QTest::newRow("set up, older terms")
            << QVariantMap{{"intro_seen", true}, {"acc_setup", true}, {"legal_accept_version", "2025-01-01"}} << false << "legal";
        QTest::newRow("set up, no terms stored") << QVariantMap{{"intro_seen", "true"}, {"acc_setup", "1"}} << false << "legal";
        QTest::newRow("password") << QVariantMap{{"intro_seen", true}, {"acc_setup", true}, {"legal_accept_version", kLegalEdition}}
                                  << true << "lock";
        QTest::newRow("corrupted flags count as missing") << QVariantMap{{"intro_seen", "purple"}} << false << "intro";
    }
    void gateFromPreferences()
    {
        QFETCH(QVariantMap, prefs);
        QFETCH(bool, password);
        QFETCH(QString, phase);
        for (auto it = prefs.begin(); it != prefs.end(); ++it)
            Prefs::instance().setValue(it.key(), it.value());
        if (password)
            m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("{\"hash\":\"x\"}"));
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, phase);
    }

    void aPageThatCannotBeBuiltShowsTheErrorPage()
    {
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("intro"));
        gate.pageFailed(QStringLiteral("IntroPhase.qml:3 module is not installed"));
        QCOMPARE(gate.phase(), QStringLiteral("error"));
        QVERIFY(gate.errorText().contains(QStringLiteral("Экран приложения не загрузился")));
        QVERIFY(!gate.databaseError());
    }

    void unreadableKeyringKeepsTheLockClosed()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        m_env->secureStore().setUnavailable(true);
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("lock"));
    }

    void bootScreenStaysAtLeastItsMinimum()
    {
        readyChain();
        QElapsedTimer t;
        t.start();
        AppGateState gate;
        gate.setMinimumBootMs(300);
        QCOMPARE(gate.phase(), QStringLiteral("loading"));
        waitForPhase(gate, QStringLiteral("intro"));
        QVERIFY2(t.elapsed() >= 290, qPrintable(QString::number(t.elapsed())));
    }

    void gateWaitsForASlowChain()
    {
        QStringList log;
        auto run = ServicesReady::instance().startServices({recorded(&log, "slow", true, 400)});
        QElapsedTimer t;
        t.start();
        AppGateState gate;
        gate.setMinimumBootMs(50);
        waitForPhase(gate, QStringLiteral("intro"));
        QVERIFY(t.elapsed() >= 380);
        await(std::move(run));
    }

    void firstRunWalksIntroSetupRoot()
    {
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("intro"));
        gate.markIntroSeen();
        QCOMPARE(gate.phase(), QStringLiteral("setup"));
        QVERIFY(Prefs::instance().boolean(QStringLiteral("intro_seen")));
        SetupInput input;
        input.login = QStringLiteral("anna");
        input.name = QStringLiteral("Анна");
        input.consentGiven = true;
        await(createLocalProfile(input));
        await(gate.setupCompletedTask());
        // No legal notice right after the setup in which the terms were accepted.
        QCOMPARE(gate.phase(), QStringLiteral("root"));
        QVERIFY(Prefs::instance().boolean(QStringLiteral("tutorial_pending")));
    }

    void passwordSetDuringSetupLocksAtOnce()
    {
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("intro"));
        gate.markIntroSeen();
        recordLegalAcceptance();
        m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("record"));
        await(gate.setupCompletedTask());
        QCOMPARE(gate.phase(), QStringLiteral("lock"));
        gate.unlock();
        QCOMPARE(gate.phase(), QStringLiteral("root"));
    }

    void hidingTheWindowLocksWhenAPasswordIsSet()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("record"));
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("lock"));
        gate.unlock();
        Lifecycle::instance().report(Lifecycle::Inactive); // focus loss is not hiding
        QCOMPARE(gate.phase(), QStringLiteral("root"));
        QVERIFY(gate.foreground());
        Lifecycle::instance().report(Lifecycle::Hidden);
        QVERIFY(!gate.foreground());
        QCOMPARE(gate.phase(), QStringLiteral("lock"));
    }

    void hidingWithoutPasswordChangesNothing()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("root"));
        Lifecycle::instance().report(Lifecycle::Hidden);
        QCOMPARE(gate.phase(), QStringLiteral("root"));
    }

    void theScreensaverHidesNotificationNamesUntilWoken()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("root"));
        QSignalSpy changed(&gate, &AppGateState::screensaverShownChanged);
        // The phase stays: a phase signal would rebuild the shell under the screensaver.
        QSignalSpy phase(&gate, &AppGateState::phaseChanged);
        gate.setScreensaverShown(true);
        QVERIFY(gate.screensaverShown());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(phase.size(), 0);
        QVERIFY(ScreenLock::instance().locked());
        gate.wakeFromIdle();
        QVERIFY(!gate.screensaverShown());
        QVERIFY(!ScreenLock::instance().locked());
    }

    void failedChainShowsTheErrorPageAndRetries()
    {
        QStringList log;
        int attempts = 0;
        StartupStep flaky{QStringLiteral("openDatabase"), true, [&attempts]() -> QCoro::Task<void> {
                              if (++attempts == 1)
                                  throw AppError(QStringLiteral("db_open_failed"), QStringLiteral("file is not a database"));
                              co_return;
                          }};
        readyChain({recorded(&log, "before", true), flaky, recorded(&log, "after", true)});
        QVERIFY(ServicesReady::instance().failed());
        QVERIFY(!log.contains(QStringLiteral("after:start"))); // the chain ends at the failing step
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("error"));
        QVERIFY(gate.databaseError());
        QVERIFY(gate.errorText().contains(QStringLiteral("file is not a database")));
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("запуск не завершился")));

        gate.retry();
        waitForPhase(gate, QStringLiteral("intro"));
        QCOMPARE(attempts, 2);
        QCOMPARE(log.count(QStringLiteral("before:start")), 1); // goes on from the failed step
        QVERIFY(log.contains(QStringLiteral("after:end")));
    }

    void gateCheckFailureIsNotALoadingForever()
    {
        LogService::instance().openLogFile();
        readyChain({{QStringLiteral("loadTeamWorkspace"), true, []() -> QCoro::Task<void> {
                         throw std::runtime_error("preferences store failed");
                         co_return;
                     }}});
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("error"));
        QVERIFY(!gate.databaseError());
        QVERIFY(!gate.logPath().isNull());
    }

    void chainOrderAndDetachedSteps()
    {
        QStringList log;
        readyChain({recorded(&log, "a", true, 20), recorded(&log, "b", false, 50), recorded(&log, "c", true, 10),
                    {QStringLiteral("later"), false, {}}});
        QVERIFY(ServicesReady::instance().done());
        // b is started, not awaited: c runs before b ends.
        QCOMPARE(log.mid(0, 5), (QStringList{"a:start", "a:end", "b:start", "c:start", "c:end"}));
        QTRY_VERIFY(log.contains(QStringLiteral("b:end")));
    }

    void detachedErrorIsLoggedOnceAndTheChainGoesOn()
    {
        QStringList log;
        readyChain({{QStringLiteral("boom"), false, []() -> QCoro::Task<void> {
                         co_await sleepMs(5);
                         throw std::runtime_error("late failure");
                     }},
                    recorded(&log, "next", true)});
        QVERIFY(ServicesReady::instance().done());
        QTRY_VERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("необработанная ошибка")));
        QCOMPARE(LogService::instance().lines().filter(QStringLiteral("[platform] необработанная ошибка")).size(), 1);
    }

    // The start's signals read every order and payment: the chain starts
    // them, but they are filed once the main screen has drawn its figures (or
    // at the latest a while later, when it never does); a step of a chain
    // reset meanwhile files none.
    void signalsWaitForTheMainScreen_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("the main screen is shown") << "shown";
        QTest::newRow("it never is") << "never";
        QTest::newRow("the chain was reset before it") << "reset";
    }
    void signalsWaitForTheMainScreen()
    {
        QFETCH(QString, then);
        const QDateTime now = QDateTime::currentDateTime();
        await(insertNote({{QStringLiteral("type"), kOrderType},
                          {QStringLiteral("title"), QStringLiteral("Логотип")},
                          {QStringLiteral("status"), QStringLiteral("В работе")},
                          {QStringLiteral("deadline"), toIsoLocal(now.addDays(-2))},
                          {QStringLiteral("body"), QString()},
                          {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-10))}}));
        auto db = openDb();
        ImportantEventsService::instance().resetForTest();
        ImportantEventsService::instance().ensureImportantEventsTable(db);
        const auto filed = [&] {
            return firstValue(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM important_events")), QStringLiteral("n")).toInt();
        };
        QList<StartupStep> steps;
        for (const StartupStep &s : defaultStartupSteps())
            if (s.name == QLatin1String("generateSignals"))
                steps << s;
        QCOMPARE(steps.size(), 1);
        QVERIFY(!steps.first().awaited);
        QElapsedTimer started;
        started.start();
        readyChain(steps);
        QVERIFY(ServicesReady::instance().done());
        ServicesReady::instance().noteShellShown();
        QTest::qWait(500);
        QCOMPARE(filed(), 0);
        if (then == QLatin1String("reset")) {
            ServicesReady::instance().resetForTest();
            ServicesReady::instance().noteMainScreenShown();
            QTest::qWait(kSignalsLatestMs);
            QCOMPARE(filed(), 0);
            return;
        }
        if (then == QLatin1String("shown")) {
            ServicesReady::instance().noteMainScreenShown();
            QTRY_VERIFY_WITH_TIMEOUT(filed() > 0, 3000);
            QVERIFY(started.elapsed() < kSignalsLatestMs);
            return;
        }
        // Not before a good while (a coarse timer may fire a little early).
        QTest::qWait(kSignalsLatestMs / 2);
        QCOMPARE(filed(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(filed() > 0, kSignalsLatestMs + 5000);
    }

    void defaultChainNamesItsWaitingSteps()
    {
        const QList<StartupStep> steps = defaultStartupSteps();
        QStringList names;
        for (const auto &s : steps)
            names << s.name;
        QCOMPARE(names.first(), QStringLiteral("loadCachedRemoteConfig"));
        QVERIFY(names.indexOf(QStringLiteral("autoEncryptDatabase")) < names.indexOf(QStringLiteral("openDatabase")));
        QVERIFY(names.indexOf(QStringLiteral("initTelemetry")) < names.indexOf(QStringLiteral("checkUncleanExit")));
        QCOMPARE(names.last(), QStringLiteral("startTrackerIfEnabled"));
        QVERIFY(names.indexOf(QStringLiteral("initBackend")) < names.indexOf(QStringLiteral("initTelemetry")));
        QVERIFY(names.indexOf(QStringLiteral("startConnectivityWatch")) < names.indexOf(QStringLiteral("startSync")));
        QVERIFY(names.indexOf(QStringLiteral("loadPayloadKey")) < names.indexOf(QStringLiteral("initBackend")));
        QVERIFY(names.indexOf(QStringLiteral("loadTeamWorkspace")) < names.indexOf(QStringLiteral("startSync")));
        for (const char *filled : {"loadPayloadKey", "startSync", "openDatabase", "loadCachedRemoteConfig", "initBackend", "startConnectivityWatch", "refreshRemoteConfig",
                                   "loadPomodoroConfig", "generateSignals", "startDesktopReminders", "loadTeamWorkspace"})
            QVERIFY2(!pendingStartupSteps(steps).contains(QLatin1String(filled)), filled);
    }

    // The chain's pomodoro step reads the stored durations into the service.
    void chainLoadsThePomodoroDurations()
    {
        PomodoroService::instance().resetForTest();
        Prefs::instance().setValue(kPomodoroWorkKey, 50);
        Prefs::instance().setValue(kPomodoroSeriesKey, 2);
        for (const StartupStep &s : defaultStartupSteps())
            if (s.name == QLatin1String("loadPomodoroConfig")) {
                QVERIFY(s.awaited);
                await(s.run());
            }
        QCOMPARE(PomodoroService::instance().config().workMinutes, 50);
        QCOMPARE(PomodoroService::instance().config().series, 2);
        QCOMPARE(PomodoroService::instance().config().shortBreakMinutes, 5);
        PomodoroService::instance().resetForTest();
    }

    void defaultChainOpensTheDatabase()
    {
        readyChain(defaultStartupSteps());
        QVERIFY2(ServicesReady::instance().done(), qPrintable(ServicesReady::instance().errorText()));
        QVERIFY(ServicesReady::instance().databaseOpen());
    }

    void unreadableDatabaseEndsTheChainAsADatabaseFailure()
    {
        QFile f(DatabaseService::instance().databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x')); // not a database, and no key opens it
        f.close();
        readyChain(defaultStartupSteps());
        QVERIFY(ServicesReady::instance().failed());
        QVERIFY(ServicesReady::instance().databaseFailed());
        BootStatus status;
        QCOMPARE(tarvolen::bootRows(status.facts()).at(1).status, QStringLiteral("не открылась"));
    }

    void restoredFileThatDoesNotOpenIsPutBackAndTheErrorPageSaysSo()
    {
        const QString live = DatabaseService::instance().databasePath();
        {
            auto before = DatabaseService::openConnection(live + QStringLiteral(".pre-import"), {});
            before->rawInsert(QStringLiteral("INSERT INTO notes (body, createdAt) VALUES ('до восстановления', '2026-01-01T10:00:00.000')"));
        }
        QFile marker(live + DatabaseService::kRestoredMarkerSuffix);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QFile f(live);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x')); // the restored file, as the next start finds it
        f.close();

        readyChain(defaultStartupSteps());
        QVERIFY(ServicesReady::instance().databaseFailed());
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("error"));
        QVERIFY(gate.databaseError());
        QVERIFY2(gate.errorText().contains(DatabaseService::kRestoreUndoneText), qPrintable(gate.errorText()));
        QVERIFY(LogService::instance().lines().join('\n').contains(QStringLiteral("возвращена база до восстановления")));

        gate.retry();
        waitForPhase(gate, QStringLiteral("intro"));
        auto db = openDb();
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT body FROM notes")).value(0).value(QStringLiteral("body")).toString(),
                 QStringLiteral("до восстановления"));
    }

    // The tables other parts add to the same file pass a restore's check in
    // the shape their owners give them.
    void backupOfAFileEveryPartHasWrittenRestores()
    {
        TelemetryService::instance().resetForTest();
        await(TelemetryService::instance().initTelemetry());
        QVERIFY(await(ImportantEventsService::instance().addImportantEvent(QStringLiteral("test"), QStringLiteral("Событие"), {}, {}, 0, {})));
        auto db = openDb();
        QVERIFY(!db->rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'telemetry_queue'")).isEmpty());
        QVERIFY(!db->rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'important_events'")).isEmpty());
        db->rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString copy = m_env->filePath(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(DatabaseService::instance().databasePath(), copy));
        const std::optional<QString> answer = await(BackupService::instance().restoreFromFile(copy));
        QVERIFY2(!answer, qPrintable(answer.value_or(QString())));
    }

    void bootRows_data()
    {
        QTest::addColumn<int>("db");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("payloadKey");
        QTest::addColumn<bool>("backend");
        QTest::addColumn<int>("cipher");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("cipherOk");
        QTest::addColumn<QString>("notice");
        using C = BootFacts::Cipher;
        QTest::newRow("offline, plain by choice, no password")
            << int(BootFacts::Db::Open) << false << false << false << int(C::Plain) << int(PlainCause::SwitchedOff)
            << QStringList{"готов", "подключена", "база не зашифрована", "сессия", "офлайн-режим", "ожидает сети", "без пароля", "локальный"}
            << true << QString();
        QTest::newRow("encrypted, key and backend, password")
            << int(BootFacts::Db::Open) << true << true << true << int(C::Encrypted) << int(PlainCause::None)
            << QStringList{"готов", "подключена", "ключ в связке ключей", "проверены", "сессия", "на связи", "включена", "локальный"}
            << true << QString();
        QTest::newRow("database failed")
            << int(BootFacts::Db::Failed) << false << false << false << int(C::Checking) << int(PlainCause::None)
            << QStringList{"готов", "не открылась", "проверяется", "сессия", "офлайн-режим", "ожидает сети", "без пароля", "локальный"}
            << true << QString();
        QTest::newRow("no key store")
            << int(BootFacts::Db::Open) << false << false << false << int(C::Plain) << int(PlainCause::NoKeyStore)
            << QStringList{"готов", "подключена", "база не зашифрована", "сессия", "офлайн-режим", "ожидает сети", "без пароля", "локальный"}
            << false << QStringLiteral("нет хранилища ключей");
        QTest::newRow("keyring dialog dismissed")
            << int(BootFacts::Db::Open) << false << false << false << int(C::Plain) << int(PlainCause::NoKeyring)
            << QStringList{"готов", "подключена", "база не зашифрована", "сессия", "офлайн-режим", "ожидает сети", "без пароля", "локальный"}
            << false << QStringLiteral("связка ключей не создана");
        QTest::newRow("keyring about to be asked for")
            << int(BootFacts::Db::Opening) << false << false << false << int(C::Asking) << int(PlainCause::None)
            << QStringList{"готов", "подключается", "ждёт связку ключей", "сессия", "офлайн-режим", "ожидает сети", "без пароля", "локальный"}
            << true << QStringLiteral("Сейчас система попросит придумать пароль для новой связки ключей");
    }
    void bootRows()
    {
        QFETCH(int, db);
        QFETCH(bool, password);
        QFETCH(bool, payloadKey);
        QFETCH(bool, backend);
        QFETCH(int, cipher);
        QFETCH(int, cause);
        QFETCH(QStringList, statuses);
        QFETCH(bool, cipherOk);
        QFETCH(QString, notice);
        BootFacts f;
        f.logToFile = true;
        f.database = BootFacts::Db(db);
        f.passwordKnown = true;
        f.passwordSet = password;
        f.payloadKeyLoaded = payloadKey;
        f.cipher = BootFacts::Cipher(cipher);
        f.plainCause = PlainCause(cause);
        f.keyPlace = keyPlaceText(QStringLiteral("Secret Service (QtKeychain)"));
        f.backendInitialised = backend;
        QStringList got;
        for (const BootRow &r : tarvolen::bootRows(f))
            got << r.status;
        QCOMPARE(got, statuses);
        QCOMPARE(tarvolen::bootRows(f).at(2).ok, cipherOk);
        const QString said = bootNotice(f);
        if (notice.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable(said));
        else
            QVERIFY2(said.contains(notice), qPrintable(said));
        // Whenever the file stays plain for want of a key store, the way to encrypt later is named.
        if (!cipherOk)
            QVERIFY2(said.contains(QStringLiteral("«Безопасность входа»")), qPrintable(said));
    }

    void bootStatusFollowsTheChain()
    {
        m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("record"));
        BootStatus status;
        QVERIFY(!status.servicesDone());
        QTRY_COMPARE(tarvolen::bootRows(status.facts()).at(6).status, QStringLiteral("включена"));
        readyChain(defaultStartupSteps());
        QVERIFY(status.servicesDone());
        QCOMPARE(tarvolen::bootRows(status.facts()).at(1).status, QStringLiteral("подключена"));
    }

    void taglinesNeverRepeatInARow()
    {
        QCOMPARE(taglines().size(), 74);
        QCOMPARE(taglines().first(), QStringLiteral("Сделано в России"));
        QString line = taglines().first();
        for (int i = 0; i < 300; ++i) {
            const QString next = pickNextTagline(line);
            QVERIFY(next != line);
            line = next;
        }
    }

    void lifecycleMovesTheSessionFlag()
    {
        installLifecycleWatcher();
        Lifecycle::instance().report(Lifecycle::Hidden);
        QVERIFY(!Prefs::instance().boolean(QString::fromLatin1(kSessionRunningKey), true));
        Lifecycle::instance().report(Lifecycle::Resumed);
        QVERIFY(Prefs::instance().boolean(QString::fromLatin1(kSessionRunningKey), false));
        Lifecycle::instance().report(Lifecycle::Inactive);
        QVERIFY(Prefs::instance().boolean(QString::fromLatin1(kSessionRunningKey), false));
    }

    // The window's first resume writes the flag before the start-up chain
    // reads it: the read still sees what the last run left.
    void firstResumeKeepsTheLastRunsFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("unclean");
        QTest::newRow("first run") << QVariant() << false;
        QTest::newRow("after a clean close") << QVariant(false) << false;
        QTest::newRow("killed in the foreground") << QVariant(true) << true;
    }
    void firstResumeKeepsTheLastRunsFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, unclean);
        resetSessionFlagForTest();
        if (stored.isValid())
            Prefs::instance().setValue(QString::fromLatin1(kSessionRunningKey), stored);
        installLifecycleWatcher();
        // As the window watcher reports a window shown and then activated.
        Lifecycle::instance().report(Lifecycle::Inactive);
        Lifecycle::instance().report(Lifecycle::Resumed);
        QCOMPARE(await(checkUncleanExit()), unclean);
        QVERIFY(Prefs::instance().boolean(QString::fromLatin1(kSessionRunningKey), false));
        resetSessionFlagForTest();
    }

    void autoLockAfterIdle()
    {
        Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
        Prefs::instance().setValue(QStringLiteral("acc_setup"), true);
        Prefs::instance().setValue(QStringLiteral("legal_accept_version"), kLegalEdition);
        Prefs::instance().setValue(QStringLiteral("auto_lock_minutes"), 2);
        m_env->secureStore().values().insert(kLockRecordKey, QStringLiteral("record"));
        auto *clock = tarvolen::test::installFakeClock();
        readyChain();
        AppGateState gate;
        gate.setMinimumBootMs(0);
        waitForPhase(gate, QStringLiteral("lock"));
        gate.unlock();
        clock->advanceMs(90'000);
        gate.checkIdle();
        QCOMPARE(gate.phase(), QStringLiteral("root"));
        gate.noteActivity();
        clock->advanceMs(119'000);
        gate.checkIdle();
        QCOMPARE(gate.phase(), QStringLiteral("root"));
        clock->advanceMs(2'000);
        gate.checkIdle();
        QCOMPARE(gate.phase(), QStringLiteral("lock"));
    }
};

TARVOLEN_TEST_MAIN(TestStart)
#include "tst_start.moc"
