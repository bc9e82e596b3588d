#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "diagnostics/log/logservice.h"
#include "../common/loglines.h"
#include "platform/clock.h"
#include "platform/notificationqueue.h"
#include "platform/timersource.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace tarvolen;

namespace {

DesktopNotification entry(const QString &slot)
{
    DesktopNotification n;
    n.key.record = 7;
    n.key.kind = QStringLiteral("deadline");
    n.key.slot = slot;
    n.title = QStringLiteral("Сдача: ") + slot;
    return n;
}


const QString kLateLine = QStringLiteral("опоздавших больше чем на сутки");

// The queue on a fake clock, with what it showed in order.
struct Rig
{
    explicit Rig(const QDateTime &start)
        : clock(test::useClock(start))
    {
        timer = new FakeTimerSource(clock);
        queue = std::make_unique<NotificationQueue>(timer);
        queue->setDeliver([this](DesktopNotification n) -> QCoro::Task<void> {
            shown.append(n);
            co_return;
        });
    }
    ~Rig()
    {
        queue.reset(); // its timer reads the clock
        Clock::setInstance(nullptr);
    }

    QStringList shownSlots() const
    {
        QStringList out;
        for (const DesktopNotification &n : shown)
            out << n.key.slot;
        return out;
    }

    FakeClock &clock; // the process clock owns it
    FakeTimerSource *timer = nullptr;
    std::unique_ptr<NotificationQueue> queue;
    QList<DesktopNotification> shown;
};

} // namespace

class TestNotificationQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Zone changes are tested on Berlin's; the queue itself counts real time.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void init() { LogService::instance().resetForTest(); }

    void scenarios_data();
    void scenarios();
    void composesAsItFires();
    void slowComposeDoesNotLoseLaterEntries();
    void realTimerFiresOnTime();
};

// Each step: "q <slot> <minutes>" queues (must be taken), "x <slot> <minutes>"
// must be refused, "cancel <slot>", "sleep <minutes>" moves the clock forward
// as a suspend does (the timer fires when reached), "clock <minutes>" sets the
// clock (ECANCELED on the timer), "drift <minutes>" moves the clock with no
// timer event and "wake" is the re-check after resume. Moments are minutes
// from the row's start in real time ("h" after a number: hours), or a local
// wall-clock time such as 2026-10-25T12:20.
void TestNotificationQueue::scenarios_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expectShown");
    QTest::addColumn<int>("expectPending");
    QTest::addColumn<QString>("expectArmed"); // minutes from start, or "" for nothing armed
    QTest::addColumn<bool>("expectLateLog");

    const QDateTime day(QDate(2026, 5, 12), QTime(9, 0));
    QTest::newRow("fires at its moment, not before") << day << QStringList{"q due 10", "sleep 9"} << QStringList{}
                                                     << 1 << "10" << false;
    QTest::newRow("fires once the moment is reached")
        << day << QStringList{"q due 10", "sleep 9", "sleep 10"} << QStringList{"due"} << 0 << "" << false;
    QTest::newRow("a long sleep fires each missed entry once, in time order")
        << day << QStringList{"q ship 30", "q due 10", "q due-nag0 20", "q later 300", "sleep 120"}
        << QStringList{"due", "due-nag0", "ship"} << 1 << "300" << false;
    QTest::newRow("the earliest entry is armed, whatever the order of queueing")
        << day << QStringList{"q b 50", "q a 20", "q c 90"} << QStringList{} << 3 << "20" << false;
    QTest::newRow("clock set back: nothing fires, the timer is armed again")
        << day << QStringList{"q due 60", "clock -30"} << QStringList{} << 1 << "60" << false;
    QTest::newRow("clock set back, then time reaches the moment")
        << day << QStringList{"q due 60", "clock -30", "sleep 60"} << QStringList{"due"} << 0 << "" << false;
    QTest::newRow("clock set forward past the moment fires at once")
        << day << QStringList{"q due 60", "clock 90"} << QStringList{"due"} << 0 << "" << false;
    QTest::newRow("a fired pair re-queued after the clock went back does not ring twice")
        << day << QStringList{"q due 10", "sleep 10", "clock 5", "x due 10", "sleep 30"} << QStringList{"due"} << 0
        << "" << false;
    QTest::newRow("the same key at a new moment rings again")
        << day << QStringList{"q due 10", "sleep 10", "q due 30", "sleep 30"} << QStringList{"due", "due"} << 0 << ""
        << false;
    QTest::newRow("a fired pair is forgotten after a day")
        << day << QStringList{"q due 10", "sleep 10", "clock 25h", "clock 5", "q due 10", "sleep 10"}
        << QStringList{"due", "due"} << 0 << "" << false;
    QTest::newRow("over a day late is dropped and logged; the rest fires")
        << day << QStringList{"q due 10", "q ship 1450", "q next 2000", "sleep 1451"} << QStringList{"ship"} << 1
        << "2000" << true;
    QTest::newRow("exactly a day late still fires")
        << day << QStringList{"q due 10", "sleep 1450"} << QStringList{"due"} << 0 << "" << false;
    QTest::newRow("no timer event over the sleep: the wake re-check fires it")
        << day << QStringList{"q due 10", "drift 40", "wake"} << QStringList{"due"} << 0 << "" << false;
    QTest::newRow("cancel drops the entry and re-arms on the next")
        << day << QStringList{"q due 10", "q ship 20", "cancel due", "sleep 30"} << QStringList{"ship"} << 0 << ""
        << false;
    QTest::newRow("the armed key queued again later: the next earliest is armed")
        << day << QStringList{"q a 10", "q b 20", "q c 40", "q a 30"} << QStringList{} << 3 << "20" << false;
    QTest::newRow("a later key queued again earlier takes the timer")
        << day << QStringList{"q a 10", "q b 30", "q b 5"} << QStringList{} << 2 << "5" << false;
    QTest::newRow("cancelling a later entry leaves the armed one")
        << day << QStringList{"q a 10", "q b 20", "cancel b"} << QStringList{} << 1 << "10" << false;
    QTest::newRow("queueing the key again replaces its moment")
        << day << QStringList{"q due 10", "q due 20", "sleep 15"} << QStringList{} << 1 << "20" << false;
    QTest::newRow("a moment already past is refused")
        << day << QStringList{"x due -1", "q now 0"} << QStringList{} << 1 << "0" << false;
    // 25 Oct 2026 the clocks go back an hour: a day by the wall clock is 25 h.
    QTest::newRow("autumn change: 23 h 50 min by the wall clock is 24 h 50 min late")
        << QDateTime(QDate(2026, 10, 24), QTime(12, 0))
        << QStringList{"q due 2026-10-24T12:30", "sleep 2026-10-25T12:20"} << QStringList{} << 0 << "" << true;
    // 29 Mar 2026 they go forward: a day by the wall clock is 23 h.
    QTest::newRow("spring change: 24 h 20 min by the wall clock is 23 h 20 min late")
        << QDateTime(QDate(2026, 3, 28), QTime(12, 0))
        << QStringList{"q due 2026-03-28T12:30", "sleep 2026-03-29T12:50"} << QStringList{"due"} << 0 << "" << false;
}

void TestNotificationQueue::scenarios()
{
    QFETCH(QDateTime, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expectShown);
    QFETCH(int, expectPending);
    QFETCH(QString, expectArmed);
    QFETCH(bool, expectLateLog);

    Rig rig(start);
    auto at = [&](const QString &text) {
        if (text.contains(QLatin1Char('T')))
            return QDateTime::fromString(text, Qt::ISODate);
        qint64 minutes = 0;
        if (text.endsWith(QLatin1Char('h')))
            minutes = text.chopped(1).toLongLong() * 60;
        else
            minutes = text.toLongLong();
        return start.addSecs(minutes * 60);
    };
    for (const QString &step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        const QString verb = w.at(0);
        if (verb == QLatin1String("q"))
            QVERIFY2(rig.queue->schedule(entry(w.at(1)), at(w.at(2))), qPrintable(step));
        else if (verb == QLatin1String("x"))
            QVERIFY2(!rig.queue->schedule(entry(w.at(1)), at(w.at(2))), qPrintable(step));
        else if (verb == QLatin1String("cancel"))
            QVERIFY(rig.queue->cancel(entry(w.at(1)).key));
        else if (verb == QLatin1String("sleep"))
            rig.timer->sleepTo(at(w.at(1)));
        else if (verb == QLatin1String("clock"))
            rig.timer->changeClockTo(at(w.at(1)));
        else if (verb == QLatin1String("drift"))
            rig.clock.set(at(w.at(1)));
        else if (verb == QLatin1String("wake"))
            rig.queue->recheck();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        QTRY_VERIFY(!rig.queue->busy());
    }
    QCOMPARE(rig.shownSlots(), expectShown);
    QCOMPARE(rig.queue->pendingCount(), expectPending);
    // What the timer is armed on is what the queue believes is armed.
    QCOMPARE(rig.timer->armed(), rig.queue->armedAt());
    if (expectArmed.isEmpty())
        QVERIFY(!rig.timer->armed());
    else
        QCOMPARE(rig.timer->armed().value_or(-1), at(expectArmed).toMSecsSinceEpoch());
    QCOMPARE(test::countLogLines(kLateLine), expectLateLog ? 1 : 0);
}

void TestNotificationQueue::composesAsItFires()
{
    const QDateTime start(QDate(2026, 5, 12), QTime(22, 0));
    Rig rig(start);
    DesktopNotification plan = entry(QStringLiteral("digest"));
    plan.body = QStringLiteral("written when queued");
    int calls = 0;
    plan.composeAtFire = [&rig, &calls](DesktopNotification n) -> QCoro::Task<DesktopNotification> {
        ++calls;
        n.body = QStringLiteral("written at ") + rig.clock.now().toString(QStringLiteral("HH:mm"));
        co_return n;
    };
    const QDateTime nine(QDate(2026, 5, 13), QTime(9, 0));
    QVERIFY(rig.queue->schedule(plan, nine));
    QCOMPARE(calls, 0);
    rig.timer->sleepTo(nine.addSecs(120)); // woke a little late
    QTRY_COMPARE(rig.shown.size(), 1);
    QCOMPARE(calls, 1);
    QCOMPARE(rig.shown.at(0).body, QStringLiteral("written at 09:02"));
}

void TestNotificationQueue::slowComposeDoesNotLoseLaterEntries()
{
    const QDateTime start(QDate(2026, 5, 12), QTime(9, 0));
    Rig rig(start);
    DesktopNotification slow = entry(QStringLiteral("digest"));
    slow.composeAtFire = [](DesktopNotification n) -> QCoro::Task<DesktopNotification> {
        QTimer t;
        t.setSingleShot(true);
        t.start(30);
        co_await t;
        n.body = QStringLiteral("composed");
        co_return n;
    };
    QVERIFY(rig.queue->schedule(slow, start.addSecs(60)));
    QVERIFY(rig.queue->schedule(entry(QStringLiteral("due")), start.addSecs(120)));
    rig.timer->sleepTo(start.addSecs(60));
    QVERIFY(rig.queue->busy());
    // Due while the first is still being written; the timer event meanwhile is not lost.
    rig.clock.set(start.addSecs(120));
    rig.queue->recheck();
    QTRY_COMPARE(rig.shownSlots(), (QStringList{"digest", "due"}));
    QCOMPARE(rig.shown.at(0).body, QStringLiteral("composed"));
    QTRY_VERIFY(!rig.queue->busy());
    QCOMPARE(rig.queue->pendingCount(), 0);
}

void TestNotificationQueue::realTimerFiresOnTime()
{
    Clock::setInstance(nullptr);
    NotificationQueue queue; // timerfd on the real clock
    QDateTime firedAt;
    queue.setDeliver([&firedAt](DesktopNotification) -> QCoro::Task<void> {
        firedAt = QDateTime::currentDateTime();
        co_return;
    });
    const QDateTime when = QDateTime::currentDateTime().addSecs(2);
    QVERIFY(queue.schedule(entry(QStringLiteral("due")), when));
    QCOMPARE(queue.pendingCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(firedAt.isValid(), 6000);
    QVERIFY2(firedAt >= when, qPrintable(firedAt.toString(Qt::ISODateWithMs)));
    QVERIFY2(firedAt.msecsTo(when) > -1500, "fired far too late");
    QCOMPARE(queue.pendingCount(), 0);
}

TARVOLEN_TEST_GUILESS_MAIN(TestNotificationQueue)
#include "tst_notificationqueue.moc"
