#include "../common/fakeclock.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "app/screens.h"
#include "app/startupchain.h"
#include "platform/exithooks.h"
#include "platform/isotime.h"
#include "platform/sleepwatch.h"
#include "time/pomodoro.h"
#include "time/timerwatch.h"
#include "time/worksessions.h"
#include "ui/overlayhost.h"

using namespace tarvolen;
using namespace tarvolen::test;

// The timer a killed run left going, as the next start meets it.
class TestTimerStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileTimingStopsAtTheHeartbeatAndSaysSo()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        ServicesReady::instance().resetForTest();
        ExitHooks::instance().resetForTest();
        WorkTimerWatch::instance().resetForTest();
        SleepWatch::setInstance(nullptr);
        OverlayHost::instance().hideSnack();
        registerScreens();

        auto db = openDb();
        db->rawInsert(QStringLiteral("INSERT INTO notes (id, type, title, body, createdAt) "
                                     "VALUES (5, 'задача', 'Свадьба', '', '2026-03-01T10:00:00.000')"));
        const qint64 id = await(startWorkTimer(5, QString(), std::nullopt, QString()));
        Prefs::instance().setValue(kRunningHeartbeatKey, QStringLiteral("2026-03-14T18:42:10.000"));
        db.reset();
        DatabaseService::instance().resetForTest(); // the process died here

        clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        await(ServicesReady::instance().startServices(defaultStartupSteps()));
        QVERIFY2(ServicesReady::instance().done(), qPrintable(ServicesReady::instance().errorText()));
        db = openDb();
        const Row row = db->rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE id = ?"), {id}).first();
        QCOMPARE(row.value("endedAt").toString(), QStringLiteral("2026-03-14T18:42:10.000"));
        QCOMPARE(row.value("seconds").toLongLong(), 9 * 3600 + 42 * 60 + 10);

        // The chain's feed generator files its own signals (this order is silent); the timer's is a reminder.
        const Rows events = db->rawQuery(QStringLiteral("SELECT * FROM important_events WHERE type = 'reminder'"));
        QCOMPARE(events.size(), 1);
        const Row e = events.first();
        QCOMPARE(e.value("type").toString(), QStringLiteral("reminder"));
        QCOMPARE(e.value("refType").toString(), QStringLiteral("task"));
        QCOMPARE(e.value("refId").toLongLong(), 5);
        QCOMPARE(e.value("dedupKey").toString(), QStringLiteral("timer-stop-") + QString::number(id));
        QCOMPARE(e.value("title").toString(), QStringLiteral("Таймер остановлен: «Свадьба»"));
        QCOMPARE(e.value("body").toString(),
                 QStringLiteral("Приложение закрылось в 14.03 в 18:42 — после этого время не считалось. Записано 9 ч 42 мин. "
                                "Если работали дальше, впишите часы в карточке заказа."));

        // The snack bar waits for the shell's overlay.
        QTest::qWait(20);
        QVERIFY(!OverlayHost::instance().snackVisible());
        ServicesReady::instance().noteShellShown();
        QTRY_VERIFY(OverlayHost::instance().snackVisible());
        QVERIFY(OverlayHost::instance().snackText().startsWith(QStringLiteral("Таймер остановлен: «Свадьба»\nПриложение закрылось")));

        // From now on the clean exit closes a running timer at once.
        QVERIFY(WorkTimerWatch::instance().started());
        const qint64 next = await(startWorkTimer(5, QString(), std::nullopt, QString()));
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 25)));
        ExitHooks::instance().runOnce();
        const Row closed = db->rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE id = ?"), {next}).first();
        QCOMPARE(closed.value("seconds").toLongLong(), 25 * 60);
        QCOMPARE(WorkTimerWatch::pendingNotices().size(), 1);

        // The chain also points the pomodoro at the sleep watch: a work phase
        // slept through ends where the sleep began.
        PomodoroService::instance().setPomodoroTarget(5, QStringLiteral("Свадьба"));
        PomodoroService::instance().startPomodoro(PomodoroPhase::Work);
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 32)));
        QMetaObject::invokeMethod(&SleepWatch::instance(), "onPrepareForSleep", Q_ARG(bool, true));
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(13, 0)));
        QMetaObject::invokeMethod(&SleepWatch::instance(), "onPrepareForSleep", Q_ARG(bool, false));
        QTRY_COMPARE(PomodoroService::instance().state().phase, PomodoroPhase::Idle);
        const Rows focus = db->rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE note LIKE 'focus%'"));
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().value("endedAt").toString(), QStringLiteral("2026-03-15T10:32:00.000"));
        QCOMPARE(focus.first().value("seconds").toLongLong(), 7 * 60);

        PomodoroService::instance().resetForTest();
        WorkTimerWatch::instance().resetForTest();
        ExitHooks::instance().resetForTest();
        OverlayHost::instance().hideSnack();
        Clock::setInstance(nullptr);
    }
};

TARVOLEN_TEST_MAIN(TestTimerStart)
#include "tst_timerstart.moc"
