#include "../common/testmain.h"
#include "timefixture.h"

#include "platform/isotime.h"
#include "platform/sleepwatch.h"
#include "time/timerwatch.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Boot time and monotonic time the test moves by hand.
struct FakeClocks
{
    qint64 boot = 1'000'000;
    qint64 mono = 1'000'000;
    void awake(qint64 ms) { boot += ms; mono += ms; }
    void asleep(qint64 ms) { boot += ms; }
};

struct WatchFixture : TimeFixture
{
    FakeClocks clocks;
    SleepWatch *sleep = new SleepWatch;
    QList<TimerStopNotice> told;
    WatchFixture()
    {
        SleepWatch::setInstance(sleep);
        sleep->setClocks([this] { return std::pair{clocks.boot, clocks.mono}; });
        WorkTimerWatch::instance().resetForTest();
        WorkTimerWatch::instance().setTell([this](TimerStopNotice n) -> QCoro::Task<void> {
            told.append(n);
            co_return;
        });
        addOrder(5, QStringLiteral("Логотип для кофейни"));
        addOrder(6, QString());
    }
    ~WatchFixture()
    {
        WorkTimerWatch::instance().resetForTest();
        SleepWatch::setInstance(nullptr);
    }
    void moveTo(const QString &isoLocal) { clock->set(parseIsoDateTime(isoLocal)); }
    void prepareForSleep(bool starting)
    {
        QMetaObject::invokeMethod(sleep, "onPrepareForSleep", Q_ARG(bool, starting));
    }
    // The close after a wake runs detached; it is told once written.
    void waitForClose() { QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 2000); }
};

} // namespace

class TestTimerWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // How the run ended, the heartbeat, and the moment the close comes →
    // the stored end, the seconds and what the user is told.
    void closesAtTheHeartbeat_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("order");
        QTest::addColumn<QString>("endedAt");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString logo = QStringLiteral("Таймер остановлен: «Логотип для кофейни»");
        QTest::newRow("crash, restart the same day")
            << "crash" << qint64(5) << at(10, 30) << qint64(5400) << logo
            << "Приложение закрылось в 10:30 — после этого время не считалось. Записано 1 ч 30 мин. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("crash, restart another day")
            << "crash next day" << qint64(6) << at(10, 30) << qint64(5400)
            << QStringLiteral("Таймер остановлен: «Заказ»")
            << "Приложение закрылось в 14.03 в 10:30 — после этого время не считалось. Записано 1 ч 30 мин. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("clean exit")
            << "exit" << qint64(5) << at(11, 15) << qint64(8100) << logo
            << "Приложение закрылось в 11:15 — после этого время не считалось. Записано 2 ч 15 мин. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("sleep told by logind")
            << "sleep" << qint64(5) << at(10, 0) << qint64(3600) << logo
            << "Компьютер уснул в 10:00 — после этого время не считалось. Записано 1 ч. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("sleep found by the boot-time gap")
            << "gap" << qint64(5) << at(9, 30) << qint64(1800) << logo
            << "Компьютер уснул в 09:30 — после этого время не считалось. Записано 30 мин. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("asleep, then the run died")
            << "asleep crash" << qint64(5) << at(10, 0) << qint64(3600) << logo
            << "Компьютер уснул в 10:00 — после этого время не считалось. Записано 1 ч. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("no heartbeat")
            << "no heartbeat" << qint64(5) << at(9, 0) << qint64(0) << logo
            << "Когда таймер перестал идти, неизвестно, поэтому время не записано. Впишите часы в карточке заказа.";
        QTest::newRow("heartbeat before the start")
            << "heartbeat before start" << qint64(5) << at(9, 0) << qint64(0) << logo
            << "Приложение закрылось в 09:00 — после этого время не считалось. Записано 0 сек. "
               "Если работали дальше, впишите часы в карточке заказа.";
        QTest::newRow("ended elsewhere") << "elsewhere" << qint64(5) << at(9, 45) << qint64(2700) << QString() << QString();
    }
    void closesAtTheHeartbeat()
    {
        QFETCH(QString, how);
        QFETCH(qint64, order);
        QFETCH(QString, endedAt);
        QFETCH(qint64, seconds);
        QFETCH(QString, title);
        QFETCH(QString, body);
        WatchFixture f;
        WorkTimerWatch &w = WorkTimerWatch::instance();
        f.moveTo(at(9, 0));
        w.start(*f.sleep);
        const qint64 id = await(startWorkTimer(order, QString(), std::nullopt, QString()));

        if (how.startsWith(QLatin1String("crash"))) {
            f.moveTo(at(10, 30));
            f.clocks.awake(90 * 60'000);
            await(w.beat());
            f.moveTo(how.endsWith(QLatin1String("next day")) ? at(8, 0, 0, 15) : at(17, 0));
            w.stop(); // the process died; the next one starts here
            await(w.closeLeftRunning());
        } else if (how == QLatin1String("exit")) {
            f.moveTo(at(11, 15));
            f.clocks.awake(135 * 60'000);
            w.closeOnExit();
            QVERIFY(f.told.isEmpty()); // nothing is shown on the way out
            w.stop();
            f.moveTo(at(9, 0, 0, 15));
            await(w.closeLeftRunning());
        } else if (how == QLatin1String("sleep")) {
            f.moveTo(at(10, 0));
            f.prepareForSleep(true);
            f.moveTo(at(14, 0));
            f.clocks.asleep(4 * 3'600'000);
            f.prepareForSleep(false);
            f.waitForClose();
            // The next beat does not find the same sleep again.
            f.clocks.awake(60'000);
            await(w.beat());
        } else if (how == QLatin1String("gap")) {
            f.moveTo(at(9, 30));
            f.clocks.awake(30 * 60'000);
            await(w.beat());
            f.moveTo(at(12, 31));
            f.clocks.asleep(3 * 3'600'000);
            f.clocks.awake(60'000);
            await(w.beat());
            f.waitForClose();
        } else if (how == QLatin1String("asleep crash")) {
            f.moveTo(at(10, 0));
            f.prepareForSleep(true);
            w.stop();
            f.moveTo(at(15, 0));
            await(w.closeLeftRunning());
        } else if (how == QLatin1String("no heartbeat")) {
            Prefs::instance().remove(kRunningHeartbeatKey);
            w.stop();
            f.moveTo(at(12, 0));
            await(w.closeLeftRunning());
        } else if (how == QLatin1String("heartbeat before start")) {
            Prefs::instance().setValue(kRunningHeartbeatKey, at(8, 0));
            w.stop();
            await(w.closeLeftRunning());
        } else if (how == QLatin1String("elsewhere")) {
            f.db->rawUpdate(QStringLiteral("UPDATE work_sessions SET endedAt = ?, seconds = 2700 WHERE id = ?"), {at(9, 45), id});
            f.moveTo(at(12, 0));
            w.stop();
            await(w.closeLeftRunning());
        }

        const Row r = f.row(id);
        QCOMPARE(r.value("endedAt").toString(), endedAt);
        QCOMPARE(r.value("seconds").toLongLong(), seconds);
        QCOMPARE(keptRunningSessionId(), qint64(0));
        QVERIFY(!Prefs::instance().contains(kRunningHeartbeatKey));
        QVERIFY(!Prefs::instance().contains(kTimerAsleepKey));
        if (title.isEmpty()) {
            QVERIFY(f.told.isEmpty());
        } else {
            QCOMPARE(f.told.size(), 1);
            QCOMPARE(f.told.first().title, title);
            QCOMPARE(f.told.first().body, body);
            QCOMPARE(f.told.first().taskId, order);
            QCOMPARE(f.told.first().dedupKey(), QStringLiteral("timer-stop-") + QString::number(id));
        }
        // Told once: a later start has nothing left to close or tell.
        QVERIFY(WorkTimerWatch::pendingNotices().isEmpty());
        await(w.closeLeftRunning());
        QCOMPARE(f.told.size(), title.isEmpty() ? 0 : 1);
        QCOMPARE(f.row(id).value("endedAt").toString(), endedAt);
    }

    void beatsMoveTheHeartbeatOnlyWhileRunning()
    {
        WatchFixture f;
        WorkTimerWatch &w = WorkTimerWatch::instance();
        w.start(*f.sleep);
        QVERIFY(w.started());
        f.clock->advanceMs(60'000);
        f.clocks.awake(60'000);
        await(w.beat());
        QVERIFY(!Prefs::instance().contains(kRunningHeartbeatKey));
        await(startWorkTimer(5, QString(), std::nullopt, QString()));
        QCOMPARE(Prefs::instance().string(kRunningHeartbeatKey), iso(kNoon.addSecs(60)));
        f.clock->advanceMs(60'000);
        f.clocks.awake(60'000);
        await(w.beat());
        QCOMPARE(Prefs::instance().string(kRunningHeartbeatKey), iso(kNoon.addSecs(120)));
        // A short stall of the loop is no sleep.
        f.clock->advanceMs(90'000);
        f.clocks.awake(30'000);
        f.clocks.asleep(50'000);
        await(w.beat());
        QCOMPARE(Prefs::instance().string(kRunningHeartbeatKey), iso(kNoon.addSecs(210)));
        QVERIFY(await(runningWorkSession()).has_value());
    }

    void aStopWhileTheSleepCloseWaitsIsNotCountedTwice()
    {
        WatchFixture f;
        WorkTimerWatch &w = WorkTimerWatch::instance();
        f.moveTo(at(9, 0));
        w.start(*f.sleep);
        const qint64 id = await(startWorkTimer(5, QString(), std::nullopt, QString()));
        f.moveTo(at(10, 0));
        f.prepareForSleep(true);
        f.moveTo(at(13, 0));
        // The card's stop is already queued when the wake arrives.
        QCoro::Task<bool> stopping = stopWorkSession(id);
        f.prepareForSleep(false);
        QVERIFY(await(std::move(stopping)));
        QTest::qWait(50);
        // The stop won the queue: it closed at now, the wake found nothing to close.
        QCOMPARE(f.row(id).value("seconds").toLongLong(), 4 * 3600);
        QVERIFY(f.told.isEmpty());
        QVERIFY(!Prefs::instance().contains(kTimerAsleepKey));
        QCOMPARE(keptRunningSessionId(), qint64(0));
    }

    void exitWithoutAnOpenDatabaseLeavesItToTheNextStart()
    {
        WatchFixture f;
        WorkTimerWatch &w = WorkTimerWatch::instance();
        f.moveTo(at(9, 0));
        const qint64 id = await(startWorkTimer(5, QString(), std::nullopt, QString()));
        f.db.reset();
        DatabaseService::instance().resetForTest();
        f.moveTo(at(9, 20));
        w.closeOnExit();
        f.db = openDb();
        QVERIFY(f.row(id).value("endedAt").isNull());
        await(w.closeLeftRunning());
        QCOMPARE(f.row(id).value("endedAt").toString(), at(9, 0));
        QCOMPARE(f.row(id).value("seconds").toLongLong(), 0);
        QCOMPARE(f.told.size(), 1);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTimerWatch)
#include "tst_timerwatch.moc"
