// The notifier and the screen-lock watch on a machine with no bus at all
// (a container, CI): nothing is shown, the queue runs on, each trouble is
// logged once.
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "diagnostics/log/logservice.h"
#include "../common/loglines.h"
#include "platform/clock.h"
#include "platform/dbusnotifier.h"
#include "platform/screenlock.h"
#include "platform/timersource.h"

#include <QCoroTask>
#include <QTest>

using namespace tarvolen;

namespace {

DesktopNotification alarm(const QString &slot)
{
    DesktopNotification n;
    n.key.record = 5;
    n.key.kind = QStringLiteral("start");
    n.key.slot = slot;
    n.channel = QStringLiteral("alarm_channel");
    n.title = QStringLiteral("Срок: Иванов");
    return n;
}

} // namespace

class TestNotifyNoBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything opens a bus: both addresses lead nowhere.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvolen-test-bus");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarvolen-test-bus");
        LogService::instance().resetForTest();
    }

    void queueRunsOnAndEachTroubleIsSaidOnce()
    {
        FakeClock &clock = test::useClock(QDateTime(QDate(2026, 5, 12), QTime(9, 0)));
        auto *timer = new FakeTimerSource(clock);
        ScreenLock lock;
        lock.start();
        DbusNotifier::Options options;
        options.timer = timer;
        options.screenLock = &lock;
        DbusNotifier notifier(options);
        ScreenLock second;
        second.start(); // a second watcher says nothing new

        QVERIFY(!QCoro::waitFor(notifier.queryStatus()).allowed);
        QVERIFY(!QCoro::waitFor(notifier.show(alarm(QStringLiteral("due")))));
        QVERIFY(notifier.schedule(alarm(QStringLiteral("due-nag0")), clock.now().addSecs(600)));
        QVERIFY(notifier.schedule(alarm(QStringLiteral("due-nag1")), clock.now().addSecs(1200)));
        QCOMPARE(notifier.pendingCount(), 2);
        timer->sleepTo(clock.now().addSecs(900));
        QTRY_VERIFY(!notifier.queue().busy());
        QCOMPARE(notifier.pendingCount(), 1);
        timer->sleepTo(clock.now().addSecs(1200));
        QTRY_VERIFY(!notifier.queue().busy());
        QCOMPARE(notifier.pendingCount(), 0);
        QVERIFY(!lock.locked());

        QCOMPARE(test::countLogLines(QStringLiteral("системной шины нет")), 1);
        QCOMPARE(test::countLogLines(QStringLiteral("сессионной шины нет")), 1);
        Clock::setInstance(nullptr);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestNotifyNoBus)
#include "tst_notifynobus.moc"
