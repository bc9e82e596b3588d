#include "../common/testenv.h"

#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "platform/exithooks.h"
#include "time/dayjournal.h"
#include "time/pomodoro.h"

#include <QTest>

Q_DECLARE_METATYPE(tarvolen::PomodoroConfig)

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 0));
constexpr qint64 kOrder = 4242;

qint64 focusMinutesOn(const QString &day)
{
    const Rows rows = await(DatabaseService::instance().getDatabase())
                          ->query(QStringLiteral("life_days"), {}, QStringLiteral("date = ?"), {day});
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("focusMinutes")).toLongLong();
}

Rows sessions()
{
    return await(DatabaseService::instance().getDatabase())
        ->query(QStringLiteral("work_sessions"), {}, {}, {}, QStringLiteral("startedAt"));
}

PomodoroState workFrom(const QDateTime &at, int minutes = 25)
{
    PomodoroConfig c;
    c.workMinutes = minutes;
    return startPhase({}, c, PomodoroPhase::Work, at);
}
} // namespace

class TestPomodoro : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;
    PomodoroService &svc() { return PomodoroService::instance(); }

    void at(const QDateTime &t) { m_clock->set(t); }
    void after(qint64 ms) { m_clock->set(kStart.addMSecs(ms)); }
    void openDb() { await(DatabaseService::instance().getDatabase()); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = new FakeClock(kStart);
        Clock::setInstance(std::unique_ptr<Clock>(m_clock));
        svc().resetForTest();
        ExitHooks::instance().resetForTest();
    }
    void cleanup()
    {
        svc().resetForTest();
        m_env.reset();
    }

    // Whole seconds: the remaining time is truncated before it is taken off.
    void elapsedOfAStop_data()
    {
        QTest::addColumn<qint64>("msAfterStart");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<double>("progress");
        QTest::newRow("15:00 left") << qint64(600'000) << qint64(600) << 0.4;
        QTest::newRow("1441.5 s left") << qint64(58'500) << qint64(59) << 59.0 / 1500;
        QTest::newRow("0.4 s in") << qint64(400) << qint64(1) << 1.0 / 1500;
        QTest::newRow("at the start") << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("past the end") << qint64(1'600'000) << qint64(1500) << 1.0;
    }
    void elapsedOfAStop()
    {
        QFETCH(qint64, msAfterStart);
        const PomodoroState s = workFrom(kStart);
        const QDateTime t = kStart.addMSecs(msAfterStart);
        QTEST(elapsedWorkSeconds(s, t), "elapsed");
        QFETCH(double, progress);
        QVERIFY(qAbs(phaseProgress(s, t) - progress) < 1e-9);
    }

    void phasesAdvance_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("nextPhase");
        QTest::addColumn<int>("nextCycle");
        QTest::newRow("first of four") << 4 << 0 << int(PomodoroPhase::ShortBreak) << 1;
        QTest::newRow("fourth of four") << 4 << 3 << int(PomodoroPhase::LongBreak) << 0;
        QTest::newRow("series of one") << 1 << 0 << int(PomodoroPhase::LongBreak) << 0;
        QTest::newRow("series of zero") << 0 << 0 << int(PomodoroPhase::LongBreak) << 0;
    }
    void phasesAdvance()
    {
        QFETCH(int, series);
        QFETCH(int, cycle);
        PomodoroConfig c;
        c.series = series;
        PomodoroState s = workFrom(kStart);
        s.cycle = cycle;
        s.completed = 7;
        const QDateTime end = kStart.addSecs(1500);
        const PomodoroState n = nextPhase(s, c, end);
        QTEST(int(n.phase), "nextPhase");
        QTEST(n.cycle, "nextCycle");
        QCOMPARE(n.completed, 8);
        const int breakMinutes = n.phase == PomodoroPhase::LongBreak ? 15 : 5;
        QCOMPARE(n.endsAt, end.addSecs(breakMinutes * 60));
        // The end of the break leaves ready for work, counters kept.
        const PomodoroState ready = nextPhase(n, c, n.endsAt);
        QVERIFY(ready.readyForWork());
        QCOMPARE(ready.completed, 8);
    }

    // A full work phase on a target: journal and session at its end, the
    // break at once, nothing at the break's end.
    void workPhaseRunsToItsEnd()
    {
        svc().setPomodoroTarget(kOrder, QStringLiteral("Логотип"));
        svc().startPomodoro(PomodoroPhase::Work);
        QVERIFY(svc().tickerRunning());
        after(60'000);
        await(svc().pomodoroTick());
        QCOMPARE(svc().tickCount(), 1);
        QVERIFY(sessions().isEmpty());
        after(1'500'000 + 300); // the tick comes a little after the end
        await(svc().pomodoroTick());
        PomodoroState s = svc().state();
        QCOMPARE(s.phase, PomodoroPhase::ShortBreak);
        QCOMPARE(s.endsAt, kStart.addMSecs(1'500'300).addSecs(300));
        QCOMPARE(s.completed, 1);
        QCOMPARE(s.cycle, 1);
        QVERIFY(svc().tickerRunning());
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 25);
        const Rows rows = sessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("taskId").toLongLong(), kOrder);
        QCOMPARE(rows[0].value("seconds").toLongLong(), 1500);
        QCOMPARE(rows[0].value("note").toString(), QStringLiteral("focus"));
        QVERIFY(rows[0].value("stageTitle").isNull());
        QVERIFY(rows[0].value("memberName").isNull());

        after(1'500'300 + 300'000);
        await(svc().pomodoroTick());
        QVERIFY(svc().state().readyForWork());
        QVERIFY(!svc().tickerRunning());
        QCOMPARE(sessions().size(), 1);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 25);
    }

    // Lengthening the work phase mid-way changes neither its end nor what it
    // books: the running phase keeps its starting length; the next one is longer.
    void lengthChangeWaitsForTheNextPhase_data()
    {
        QTest::addColumn<bool>("stopEarly");
        QTest::addColumn<qint64>("booked");
        QTest::newRow("runs to its end") << false << qint64(1500);
        QTest::newRow("stopped at minute 20") << true << qint64(1200);
    }
    void lengthChangeWaitsForTheNextPhase()
    {
        QFETCH(bool, stopEarly);
        svc().setPomodoroTarget(kOrder, QString());
        svc().startPomodoro(PomodoroPhase::Work);
        after(600'000);
        PomodoroConfig longer;
        longer.workMinutes = 40;
        await(svc().savePomodoroConfig(longer));
        QCOMPARE(svc().state().endsAt, kStart.addSecs(1500));
        QVERIFY(qAbs(phaseProgress(svc().state(), m_clock->now()) - 0.4) < 1e-9);
        if (stopEarly) {
            after(1'200'000);
            await(svc().stopPomodoro());
        } else {
            after(1'500'000);
            await(svc().pomodoroTick());
        }
        const Rows rows = sessions();
        QCOMPARE(rows.size(), 1);
        QTEST(rows[0].value("seconds").toLongLong(), "booked");
        if (!stopEarly) {
            // The break that follows, and then the next work phase, take the new durations.
            after(1'500'000 + 300'000);
            await(svc().pomodoroTick());
            svc().startPomodoro(svc().state().phase);
            QCOMPARE(svc().state().endsAt, m_clock->now().addSecs(40 * 60));
        }
    }

    // Stop, skip and the next tick may come while the ended phase is written:
    // the state has already moved on, so it is written once and a stop holds.
    void overlapsWhileWriting_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("stop during the write") << "stop";
        QTest::newRow("tick during the write") << "tick";
        QTest::newRow("skip during the write") << "skip";
    }
    void overlapsWhileWriting()
    {
        QFETCH(QString, second);
        svc().setPomodoroTarget(kOrder, QStringLiteral("Сайт"));
        svc().startPomodoro(PomodoroPhase::Work);
        after(1'500'000);
        // The database is not open yet: the write waits for the open.
        DatabaseService::instance().closeDatabase();
        QCoro::Task<void> ending = svc().pomodoroTick();
        QCOMPARE(svc().state().phase, PomodoroPhase::ShortBreak);
        QCoro::Task<void> other = second == "stop" ? svc().stopPomodoro()
                                  : second == "tick" ? svc().pomodoroTick()
                                                     : svc().skipPomodoroPhase();
        await(std::move(ending));
        await(std::move(other));
        QCOMPARE(sessions().size(), 1);
        QCOMPARE(sessions()[0].value("seconds").toLongLong(), 1500);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 25);
        const PomodoroState s = svc().state();
        QCOMPARE(s.completed, 1);
        if (second == "stop")
            QCOMPARE(s.phase, PomodoroPhase::Idle);
        else if (second == "skip")
            QVERIFY(s.readyForWork());
        else
            QCOMPARE(s.phase, PomodoroPhase::ShortBreak);
        QCOMPARE(svc().tickerRunning(), second == "tick");
    }

    // A tick that comes after a stop began writing finds nothing running.
    void tickAfterAStopDoesNothing()
    {
        svc().startPomodoro(PomodoroPhase::Work);
        after(900'000);
        DatabaseService::instance().closeDatabase();
        QCoro::Task<void> stopping = svc().stopPomodoro();
        after(1'500'000);
        await(svc().pomodoroTick());
        await(std::move(stopping));
        QCOMPARE(svc().state().phase, PomodoroPhase::Idle);
        QCOMPARE(svc().state().completed, 0);
        QVERIFY(!svc().tickerRunning());
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 15);
        QVERIFY(sessions().isEmpty()); // no target: the journal only
    }

    void breaksRecordNothing_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("stop during a break") << false;
        QTest::newRow("skip during a break") << true;
    }
    void breaksRecordNothing()
    {
        QFETCH(bool, skip);
        svc().setPomodoroTarget(kOrder, QString());
        svc().startPomodoro(PomodoroPhase::ShortBreak);
        after(120'000);
        if (skip)
            await(svc().skipPomodoroPhase());
        else
            await(svc().stopPomodoro());
        QVERIFY(skip ? svc().state().readyForWork() : svc().state().phase == PomodoroPhase::Idle);
        QVERIFY(!svc().tickerRunning());
        QVERIFY(sessions().isEmpty());
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), -1);
    }

    void zeroMinuteWorkCountsButBooksNothing()
    {
        Prefs::instance().setValue(kPomodoroWorkKey, 0);
        await(svc().loadPomodoroConfig());
        svc().setPomodoroTarget(kOrder, QString());
        svc().startPomodoro(PomodoroPhase::Work);
        await(svc().pomodoroTick());
        QCOMPARE(svc().state().completed, 1);
        QCOMPARE(svc().state().phase, PomodoroPhase::ShortBreak);
        QVERIFY(sessions().isEmpty());
    }

    void workAcrossMidnightBooksTheDayOfWriting()
    {
        at(QDateTime(QDate(2026, 3, 14), QTime(23, 50)));
        svc().startPomodoro(PomodoroPhase::Work);
        at(QDateTime(QDate(2026, 3, 15), QTime(0, 15, 0, 400)));
        await(svc().pomodoroTick());
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-15")), 25);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), -1);
    }

    // The clean exit writes a running work phase as a stop, at once, on the
    // open handle; a later run of the path writes nothing more.
    void exitWritesTheRunningWorkPhase()
    {
        openDb();
        svc().setPomodoroTarget(kOrder, QStringLiteral("Сайт"));
        svc().startPomodoro(PomodoroPhase::Work);
        after(610'500); // 889.5 s left count as 889: 611 s worked
        ExitHooks::instance().runOnce();
        QCOMPARE(svc().state().phase, PomodoroPhase::Idle);
        QVERIFY(!svc().tickerRunning());
        QCOMPARE(sessions().size(), 1);
        QCOMPARE(sessions()[0].value("seconds").toLongLong(), 611);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 10);
        ExitHooks::instance().runOnce();
        svc().stopOnExit();
        QCOMPARE(sessions().size(), 1);
    }

    void exitDuringABreakWritesNothing()
    {
        openDb();
        svc().setPomodoroTarget(kOrder, QString());
        svc().startPomodoro(PomodoroPhase::LongBreak);
        after(60'000);
        ExitHooks::instance().runOnce();
        QVERIFY(sessions().isEmpty());
        QCOMPARE(svc().state().phase, PomodoroPhase::LongBreak);
    }

    // A work phase slept through ends as a stop at the moment of sleep.
    void sleepEndsWorkAtTheMomentOfSleep()
    {
        svc().setPomodoroTarget(kOrder, QString());
        svc().startPomodoro(PomodoroPhase::Work);
        const QDateTime slept = kStart.addSecs(7 * 60);
        after(3 * 3600 * 1000); // woke three hours later
        await(svc().stopForSleep(slept));
        QCOMPARE(svc().state().phase, PomodoroPhase::Idle);
        QVERIFY(!svc().tickerRunning());
        const Rows rows = sessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("seconds").toLongLong(), 420);
        QCOMPARE(rows[0].value("endedAt").toString(), QStringLiteral("2026-03-14T09:07:00.000"));
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 7);
        // The next tick finds nothing to book.
        await(svc().pomodoroTick());
        QCOMPARE(sessions().size(), 1);
    }

    void sleepAfterThePhaseEndedLeavesItToTheTicker()
    {
        svc().startPomodoro(PomodoroPhase::Work);
        after(2 * 3600 * 1000);
        await(svc().stopForSleep(kStart.addSecs(30 * 60)));
        QCOMPARE(svc().state().phase, PomodoroPhase::Work);
        await(svc().pomodoroTick());
        QCOMPARE(svc().state().completed, 1);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 25);
    }

    void loadConfig_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<PomodoroConfig>("expected");
        QTest::newRow("nothing stored") << QVariantMap{} << PomodoroConfig{};
        QTest::newRow("all four") << QVariantMap{{kPomodoroWorkKey, 50}, {kPomodoroShortKey, 10},
                                                 {kPomodoroLongKey, 30}, {kPomodoroSeriesKey, 2}}
                                  << PomodoroConfig{50, 10, 30, 2};
        QTest::newRow("one missing keeps its default")
            << QVariantMap{{kPomodoroWorkKey, 40}} << PomodoroConfig{40, 5, 15, 4};
        QTest::newRow("a text keeps every duration")
            << QVariantMap{{kPomodoroWorkKey, 40}, {kPomodoroShortKey, QStringLiteral("пять")}} << PomodoroConfig{};
    }
    void loadConfig()
    {
        QFETCH(QVariantMap, stored);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            Prefs::instance().setValue(it.key(), it.value());
        await(svc().loadPomodoroConfig());
        QFETCH(PomodoroConfig, expected);
        QVERIFY(svc().config() == expected);
    }

    void activeOrdersForTime()
    {
        auto db = await(DatabaseService::instance().getDatabase());
        const auto note = [&](qint64 id, const QString &type, const QVariant &status, const QVariant &deletedAt) {
            db->insert(QStringLiteral("notes"), {{"id", id}, {"type", type}, {"title", QString("Заказ %1").arg(id)},
                                                 {"body", QStringLiteral("")}, {"status", status}, {"deletedAt", deletedAt},
                                                 {"createdAt", QStringLiteral("2026-03-01T10:00:00.000")}});
        };
        note(1, QStringLiteral("задача"), QVariant(), QVariant());
        note(2, QStringLiteral("задача"), QStringLiteral("Завершено"), QVariant());
        note(3, QStringLiteral("задача"), QStringLiteral("В работе"), QVariant());
        note(4, QStringLiteral("задача"), QStringLiteral("отменена"), QVariant());
        note(5, QStringLiteral("заметка"), QVariant(), QVariant());
        note(6, QStringLiteral("задача"), QVariant(), QStringLiteral("2026-03-02T10:00:00.000"));
        note(7, QStringLiteral("задача"), QStringLiteral("Новые"), QVariant());
        const Rows rows = await(svc().listActiveOrdersForTime());
        QList<qint64> ids;
        for (const Row &r : rows)
            ids << r.value("id").toLongLong();
        QCOMPARE(ids, (QList<qint64>{7, 3, 1}));
    }
};

TARVOLEN_TEST_MAIN(TestPomodoro)
#include "tst_pomodoro.moc"
