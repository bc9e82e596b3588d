#include "../common/fakeclock.h"
#include "../common/desktopbusfixture.h"
#include "../common/testmain.h"
#include "../common/testpaths.h"
#include "platform/clock.h"
#include "platform/sleepwatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace tarvolen;

class TestSleepWatch : public QObject
{
    Q_OBJECT

    test::DesktopBusFixture bus;

private Q_SLOTS:
    // The stand-in owns org.freedesktop.login1 on a private bus that is this
    // process's system bus too; it must stand before the first connection.
    void initTestCase()
    {
        QString error;
        QVERIFY2(bus.start(test::besideExecutable(TARVOLEN_DESKTOPBUS_EXE), &error), qPrintable(error));
    }

    // The real watcher, told by logind's signal.
    void followsLogind()
    {
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 14), QTime(18, 42)));
        SleepWatch watch;
        QVERIFY(watch.listen());
        QVERIFY(watch.listen()); // asking again is harmless
        QSignalSpy sleeping(&watch, &SleepWatch::aboutToSleep);
        QSignalSpy resumed(&watch, &SleepWatch::resumed);
        bus.control(QStringLiteral("Sleep"), {true});
        QVERIFY(sleeping.wait(3000));
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
        bus.control(QStringLiteral("Sleep"), {false});
        QVERIFY(resumed.wait(3000));
        QCOMPARE(resumed.first().first().toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(18, 42)));

        // The same signal from someone who is not logind is not a sleep.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("impostor"));
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"),
                                                    QStringLiteral("PrepareForSleep"));
        m << true;
        QVERIFY(other.send(m));
        QVERIFY(!sleeping.wait(300));
        QCOMPARE(sleeping.count(), 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
        Clock::setInstance(nullptr);
    }

    void withoutABusTheCheckAlone()
    {
        SleepWatch watch;
        QVERIFY(!watch.listen(QDBusConnection(QStringLiteral("never-connected"))));
        QVERIFY(!watch.listening());
    }

    // Boot time grows through a sleep, monotonic time does not.
    void clockCheck_data()
    {
        QTest::addColumn<qint64>("awakeMs");
        QTest::addColumn<qint64>("asleepMs");
        QTest::addColumn<bool>("slept");
        QTest::newRow("a minute awake") << qint64(60'000) << qint64(0) << false;
        QTest::newRow("a stall under a minute") << qint64(10'000) << qint64(59'000) << false;
        QTest::newRow("just over a minute asleep") << qint64(1'000) << qint64(60'001) << true;
        QTest::newRow("a night") << qint64(0) << qint64(10 * 3'600'000) << true;
    }
    void clockCheck()
    {
        QFETCH(qint64, awakeMs);
        QFETCH(qint64, asleepMs);
        QFETCH(bool, slept);
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        qint64 boot = 5'000, mono = 4'000;
        SleepWatch watch;
        watch.setClocks([&] { return std::pair{boot, mono}; });
        QSignalSpy resumed(&watch, &SleepWatch::resumed);
        QVERIFY(!watch.checkForSleep()); // the first check only takes the mark
        boot += awakeMs + asleepMs;
        mono += awakeMs;
        clock.advanceMs(awakeMs + asleepMs);
        QCOMPARE(watch.checkForSleep(), slept);
        QCOMPARE(resumed.count(), slept ? 1 : 0);
        if (slept) // the last moment seen awake
            QCOMPARE(resumed.first().first().toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        // Told once.
        QVERIFY(!watch.checkForSleep());
        Clock::setInstance(nullptr);
    }

    void theSignalAndTheCheckTellOneSleepOnce()
    {
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        qint64 boot = 0, mono = 0;
        SleepWatch watch;
        watch.setClocks([&] { return std::pair{boot, mono}; });
        QSignalSpy resumed(&watch, &SleepWatch::resumed);
        watch.checkForSleep();
        clock.advanceMs(20'000);
        QMetaObject::invokeMethod(&watch, "onPrepareForSleep", Q_ARG(bool, true));
        boot += 3'600'000;
        clock.advanceMs(3'600'000);
        // The tick after waking runs before logind's signal is read.
        QVERIFY(watch.checkForSleep());
        QMetaObject::invokeMethod(&watch, "onPrepareForSleep", Q_ARG(bool, false));
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(resumed.first().first().toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(9, 30, 20)));
        // And the other way round.
        QMetaObject::invokeMethod(&watch, "onPrepareForSleep", Q_ARG(bool, true));
        boot += 3'600'000;
        QMetaObject::invokeMethod(&watch, "onPrepareForSleep", Q_ARG(bool, false));
        QVERIFY(!watch.checkForSleep());
        QCOMPARE(resumed.count(), 2);
        Clock::setInstance(nullptr);
    }

    void realClocksMove()
    {
        const auto [boot, mono] = SleepWatch::systemClocks();
        QVERIFY(boot > 0);
        QVERIFY(mono > 0);
        QVERIFY(boot >= mono);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSleepWatch)
#include "tst_sleepwatch.moc"
