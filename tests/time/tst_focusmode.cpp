#include "../common/testenv.h"

#include "../common/testmain.h"
#include "data/databaseservice.h"
#include "platform/exithooks.h"
#include "platform/lifecycle.h"
#include "platform/sleepwatch.h"
#include "time/focusmode.h"
#include "time/ui/focusmodestate.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 0));
constexpr qint64 kOrder = 7001;

qint64 focusMinutesOn(const QString &day)
{
    const Rows rows = await(DatabaseService::instance().getDatabase())
                          ->query(QStringLiteral("life_days"), {}, QStringLiteral("date = ?"), {day});
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("focusMinutes")).toLongLong();
}

Rows sessions()
{
    return await(DatabaseService::instance().getDatabase())->query(QStringLiteral("work_sessions"));
}
} // namespace

class TestFocusMode : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;

    void after(qint64 ms) { m_clock->set(kStart.addMSecs(ms)); }
    std::unique_ptr<FocusModeState> focusOnOrder()
    {
        auto f = std::make_unique<FocusModeState>();
        f->setOrderId(kOrder);
        f->setOrderTitle(QStringLiteral("Логотип"));
        f->setStageIndex(1);
        f->setStageTitle(QStringLiteral("Эскизы"));
        f->setMemberName(QStringLiteral("Анна"));
        return f;
    }
    // Runs what a button or a tick started and lets it finish.
    void settle() { QTest::qWait(50); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = new FakeClock(kStart);
        Clock::setInstance(std::unique_ptr<Clock>(m_clock));
        Lifecycle::instance().report(Lifecycle::Resumed);
        ExitHooks::instance().resetForTest();
    }
    void cleanup() { m_env.reset(); }

    void clock_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("25 minutes") << qint64(25 * 60'000) << "25:00";
        QTest::newRow("59.6 s") << qint64(59'600) << "00:59";
        QTest::newRow("nothing left") << qint64(0) << "00:00";
        QTest::newRow("never negative") << qint64(-4000) << "00:00";
    }
    void clock()
    {
        QFETCH(qint64, ms);
        QTEST(formatFocusClock(ms), "text");
    }

    // How it ends decides what is written: the nominal length when it ran
    // out, the measured whole seconds for an early end.
    void endings_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("onOrder");
        QTest::addColumn<qint64>("stopAfterMs"); // -1: runs out
        QTest::addColumn<qint64>("credited");
        QTest::addColumn<qint64>("seconds"); // 0: no session row
        QTest::newRow("15 minutes run out") << 15 << true << qint64(-1) << qint64(15) << qint64(900);
        QTest::newRow("stopped at 10:59") << 25 << true << qint64(659'400) << qint64(10) << qint64(659);
        QTest::newRow("stopped at 40 s") << 25 << true << qint64(40'000) << qint64(0) << qint64(40);
        QTest::newRow("40 s without an order") << 25 << false << qint64(40'000) << qint64(0) << qint64(0);
        QTest::newRow("personal focus runs out") << 45 << false << qint64(-1) << qint64(45) << qint64(0);
    }
    void endings()
    {
        QFETCH(int, minutes);
        QFETCH(bool, onOrder);
        QFETCH(qint64, stopAfterMs);
        auto f = onOrder ? focusOnOrder() : std::make_unique<FocusModeState>();
        QSignalSpy finished(f.get(), &FocusModeState::finished);
        f->chooseMinutes(minutes);
        QCOMPARE(f->clockText(), QStringLiteral("%1:00").arg(minutes));
        f->primaryAction();
        QVERIFY(f->running());
        if (stopAfterMs < 0) {
            after(qint64(minutes) * 60'000 - 500);
            f->tick();
            QVERIFY(f->running()); // half a second is still time
            after(qint64(minutes) * 60'000 + 200);
            f->tick();
            f->tick(); // a second tick while the first writes finishes nothing more
        } else {
            after(stopAfterMs);
            f->primaryAction();
        }
        settle();
        QCOMPARE(finished.count(), 1);
        QFETCH(qint64, credited);
        QCOMPARE(finished.at(0).at(0).toLongLong(), credited);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), credited > 0 ? credited : -1);
        QFETCH(qint64, seconds);
        const Rows rows = sessions();
        QCOMPARE(rows.size(), seconds > 0 ? 1 : 0);
        if (seconds > 0) {
            const Row &r = rows.first();
            QCOMPARE(r.value("seconds").toLongLong(), seconds);
            QCOMPARE(r.value("taskId").toLongLong(), kOrder);
            QCOMPARE(r.value("note").toString(), QStringLiteral("focus"));
            QCOMPARE(r.value("stageIndex").toInt(), 1);
            QCOMPARE(r.value("stageTitle").toString(), QStringLiteral("Эскизы"));
            QCOMPARE(r.value("memberName").toString(), QStringLiteral("Анна"));
        }
    }

    void closeBeforeStartWritesNothing()
    {
        auto f = focusOnOrder();
        QSignalSpy finished(f.get(), &FocusModeState::finished);
        QSignalSpy left(f.get(), &FocusModeState::leftWithoutResult);
        f->backAction();
        QCOMPARE(left.count(), 1);
        QCOMPARE(finished.count(), 0);
        f->closeAction();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QVERIFY(sessions().isEmpty());
    }

    // Leaving the application (hidden or minimised) and coming back is one
    // interruption; losing focus is none, and nothing counts before the start.
    void interruptions()
    {
        auto f = focusOnOrder();
        Lifecycle &life = Lifecycle::instance();
        life.report(Lifecycle::Hidden);
        life.report(Lifecycle::Resumed);
        f->startFocus();
        QCOMPARE(f->interruptions(), 0);
        QCOMPARE(f->statusText(), QStringLiteral("Глубокая работа. Не отвлекайтесь."));
        life.report(Lifecycle::Inactive);
        life.report(Lifecycle::Resumed);
        QCOMPARE(f->interruptions(), 0);
        life.report(Lifecycle::Hidden);
        life.report(Lifecycle::Paused); // a second pause keeps the first time
        life.report(Lifecycle::Resumed);
        after(120'000);
        life.report(Lifecycle::Paused);
        life.report(Lifecycle::Resumed);
        QCOMPARE(f->interruptions(), 2);
        QCOMPARE(f->interruptedText(), QStringLiteral("Фокус прерывался: 2"));
        QCOMPARE(f->statusText(), QStringLiteral("Вернитесь в глубину"));
        after(300'000);
        f->primaryAction();
        settle();
        QCOMPARE(sessions().first().value("note").toString(), QStringLiteral("focus·прерван×2"));
        QCOMPARE(sessions().first().value("seconds").toLongLong(), 300);
    }

    void creditGoesToTheDayItEnds()
    {
        m_clock->set(QDateTime(QDate(2026, 3, 14), QTime(23, 50)));
        auto f = std::make_unique<FocusModeState>();
        f->startFocus();
        m_clock->set(QDateTime(QDate(2026, 3, 15), QTime(0, 15, 1)));
        f->tick();
        settle();
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-15")), 25);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), -1);
    }

    // The page goes while the focus runs (the lock replacing the shell), or
    // the application exits cleanly: the time is kept as "Завершить", once,
    // written at once on the open handle.
    void goneWhileRunning_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("page disposed") << false;
        QTest::newRow("clean exit, then disposed") << true;
    }
    void goneWhileRunning()
    {
        QFETCH(bool, byExit);
        await(DatabaseService::instance().getDatabase());
        auto f = focusOnOrder();
        f->startFocus();
        after(12 * 60'000 + 30'000);
        if (byExit) {
            ExitHooks::instance().runOnce();
            QVERIFY(!f->running());
            QCOMPARE(sessions().size(), 1);
        }
        f.reset();
        ExitHooks::instance().runOnce();
        const Rows rows = sessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("seconds").toLongLong(), 750);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 12);
    }

    void disposedAfterItEndedWritesNothingMore()
    {
        await(DatabaseService::instance().getDatabase());
        auto f = focusOnOrder();
        f->startFocus();
        after(60'000);
        f->primaryAction();
        settle();
        f.reset();
        ExitHooks::instance().runOnce();
        QCOMPARE(sessions().size(), 1);
        QCOMPARE(focusMinutesOn(QStringLiteral("2026-03-14")), 1);
    }

    // A focus slept through ends early at the moment of sleep.
    void sleepEndsItAtTheMomentOfSleep()
    {
        await(DatabaseService::instance().getDatabase());
        auto f = focusOnOrder();
        QSignalSpy finished(f.get(), &FocusModeState::finished);
        f->chooseMinutes(45);
        f->startFocus();
        after(4 * 3600 * 1000);
        f->stopForSleep(kStart.addSecs(20 * 60 + 5));
        QVERIFY(!f->running());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 20);
        const Rows rows = sessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("seconds").toLongLong(), 1205);
        QCOMPARE(rows.first().value("endedAt").toString(), QStringLiteral("2026-03-14T09:20:05.000"));
        f->tick();
        settle();
        QCOMPARE(sessions().size(), 1);
    }

    // The same, told by the app's sleep watch (logind's signal).
    void theSleepWatchEndsIt()
    {
        await(DatabaseService::instance().getDatabase());
        SleepWatch::setInstance(new SleepWatch);
        auto f = focusOnOrder();
        f->chooseMinutes(45);
        f->startFocus();
        after(20 * 60'000 + 5'000);
        QMetaObject::invokeMethod(&SleepWatch::instance(), "onPrepareForSleep", Q_ARG(bool, true));
        after(4 * 3600 * 1000);
        QMetaObject::invokeMethod(&SleepWatch::instance(), "onPrepareForSleep", Q_ARG(bool, false));
        QVERIFY(!f->running());
        const Rows rows = sessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("endedAt").toString(), QStringLiteral("2026-03-14T09:20:05.000"));
        SleepWatch::setInstance(nullptr);
    }
};

TARVOLEN_TEST_MAIN(TestFocusMode)
#include "tst_focusmode.moc"
