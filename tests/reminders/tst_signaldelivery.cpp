#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "platform/notifier.h"
#include "platform/screenlock.h"
#include "platform/signalsound.h"
#include "platform/windowcontrol.h"
#include "reminders/importantevents.h"
#include "reminders/notificationservice.h"
#include "reminders/signaldelivery.h"
#include "reminders/signalnotifier.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock;
    FakeWindowControl *window = new FakeWindowControl;
    FakeSignalSound *sound = new FakeSignalSound;
    bool compact = false;
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        Notifier::setInstance(new FakeNotifier);
        WindowControl::setInstance(window);
        SignalSound::setInstance(sound);
        ImportantEventsService::instance().resetForTest();
        NotificationService::instance().resetForTest();
        SignalNotifier::instance().resetForTest();
        SignalNotifier::instance().overlayMounted();
        BargeIn::instance().resetForTest();
        BargeIn::instance().setHoldMsForTest(150);
        ScreenLock::instance().setAppScreensaver(false);
        SignalHooks::instance().compactMode = [this] { return compact; };
        SignalHooks::instance().platformName = [] { return QStringLiteral("xcb"); };
    }
    ~Fixture()
    {
        BargeIn::instance().resetForTest();
        SignalNotifier::instance().resetForTest();
        ScreenLock::instance().setAppScreensaver(false);
        SignalHooks::instance() = SignalHooks{};
        WindowControl::setInstance(nullptr);
        SignalSound::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
    static NotifySignal signal(const QString &title, bool loud = false)
    {
        return NotifySignal{title, QStringLiteral("Пора заняться заказом"), NotifyKind::deadline, loud, {}};
    }
    void deliver(const NotifySignal &s, const QString &key = {}) { await(deliverSignal(s, key, QStringLiteral("task"), 7)); }
    Rows feed()
    {
        auto db = openDb();
        ImportantEventsService::instance().ensureImportantEventsTable(db);
        return db->rawQuery(QStringLiteral("SELECT * FROM important_events ORDER BY createdAt, id"));
    }
    int cards() const { return SignalNotifier::instance().count(); }
    void set(const char *key, bool on) { Prefs::instance().setValue(QString::fromLatin1(key), on); }
};

} // namespace

class TestSignalDelivery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Never-stored switches: card and sound on, barge off.
    void defaultsShowAndSound()
    {
        Fixture f;
        f.deliver(Fixture::signal(QStringLiteral("Срок: логотип"), true));
        QCOMPARE(f.cards(), 1);
        QCOMPARE(f.sound->plays, 1);
        QCOMPARE(f.window->focusCount, 0);
        QCOMPARE(countLogLines(QStringLiteral("доставлено: Срок: логотип")), 1);
        QVERIFY(f.feed().isEmpty());
    }

    void switchesOffStillFileAndLog()
    {
        Fixture f;
        f.set("notify_popup", false);
        f.set("notify_sound", false);
        f.set("notify_barge", false);
        QStringList nagged;
        SignalHooks::instance().mascotNag = [&](const QString &t) { nagged << t; };
        f.deliver(Fixture::signal(QStringLiteral("Срок: логотип"), true), QStringLiteral("rem-due-7-2026-03-14T09:05"));
        QCOMPARE(f.cards(), 0);
        QCOMPARE(f.sound->plays, 0);
        QCOMPARE(f.window->focusCount, 0);
        QCOMPARE(f.window->onTopChanges, 0);
        const Rows rows = f.feed();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("type")).toString(), QStringLiteral("reminder"));
        QCOMPARE(rows.first().value(QStringLiteral("title")).toString(), QStringLiteral("Срок: логотип"));
        QCOMPARE(rows.first().value(QStringLiteral("body")).toString(), QStringLiteral("Пора заняться заказом"));
        QCOMPARE(rows.first().value(QStringLiteral("refId")).toLongLong(), 7);
        QCOMPARE(nagged, QStringList{QStringLiteral("Срок: логотип")});
        QCOMPARE(countLogLines(QStringLiteral("доставлено: Срок: логотип")), 1);
    }

    void repeatedKeyOneRowTwoCards()
    {
        Fixture f;
        const QString key = QStringLiteral("rem-ship-7-2026-03-14T10:00");
        f.deliver(Fixture::signal(QStringLiteral("Сдача: логотип")), key);
        f.deliver(Fixture::signal(QStringLiteral("Сдача: логотип")), key);
        QCOMPARE(f.feed().size(), 1);
        QCOMPARE(f.cards(), 2);
    }

    void loudOrQuietWithBargeOn_data()
    {
        QTest::addColumn<bool>("loud");
        QTest::newRow("quiet") << false;
        QTest::newRow("loud") << true;
    }
    void loudOrQuietWithBargeOn()
    {
        QFETCH(bool, loud);
        Fixture f;
        f.set("notify_barge", true);
        f.window->minimized = true;
        f.deliver(Fixture::signal(QStringLiteral("Срок"), loud));
        QCOMPARE(f.window->focusCount, loud ? 1 : 0);
        QCOMPARE(f.window->minimized, !loud);
        QCOMPARE(f.window->onTop, loud);
        if (loud) {
            QTRY_VERIFY_WITH_TIMEOUT(!f.window->onTop, 1000);
            QCOMPARE(f.window->onTopChanges, 2);
        }
    }

    // Two loud signals 100 ms apart share one hold that ends a full hold after the second.
    void overlappingBargesShareOneHold()
    {
        Fixture f;
        f.set("notify_barge", true);
        f.deliver(Fixture::signal(QStringLiteral("первый"), true));
        QTest::qWait(100);
        f.deliver(Fixture::signal(QStringLiteral("второй"), true));
        QTest::qWait(100); // 200 ms after the first: its own hold would be over
        QVERIFY(f.window->onTop);
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->onTop, 1000);
        QCOMPARE(f.window->onTopChanges, 2);
        QCOMPARE(f.window->focusCount, 2);
    }

    // A window on top before the barge stays on top after it.
    void onTopBeforeComesBack()
    {
        Fixture f;
        f.set("notify_barge", true);
        f.window->onTop = true;
        f.deliver(Fixture::signal(QStringLiteral("Срок"), true));
        QTest::qWait(300);
        QVERIFY(f.window->onTop);
        QCOMPARE(f.window->onTopChanges, 0);
    }

    void compactModeOnlyRaises()
    {
        Fixture f;
        f.set("notify_barge", true);
        f.compact = true;
        f.window->onTop = true;
        f.deliver(Fixture::signal(QStringLiteral("Срок"), true));
        QCOMPARE(f.window->focusCount, 1);
        QVERIFY(!BargeIn::instance().holding());
        QTest::qWait(300);
        QVERIFY(f.window->onTop);
        QCOMPARE(f.window->onTopChanges, 0);
    }

    // The compact panel entered during a hold keeps its always-on-top when the hold ends.
    void compactEnteredDuringHoldStaysOnTop()
    {
        Fixture f;
        f.set("notify_barge", true);
        f.deliver(Fixture::signal(QStringLiteral("Срок"), true));
        QVERIFY(BargeIn::instance().holding());
        f.compact = true;
        f.window->setAlwaysOnTop(true);
        QTRY_VERIFY_WITH_TIMEOUT(!BargeIn::instance().holding(), 1000);
        QVERIFY(f.window->onTop);
    }

    void refusedFocusAsksForAttention()
    {
        Fixture f;
        f.set("notify_barge", true);
        f.window->grantsFocus = false;
        f.deliver(Fixture::signal(QStringLiteral("Срок"), true));
        QTRY_COMPARE_WITH_TIMEOUT(f.window->alertCount, 1, 2000);
    }

    void grantedFocusNoAttention()
    {
        Fixture f;
        f.set("notify_barge", true);
        f.deliver(Fixture::signal(QStringLiteral("Срок"), true));
        QTest::qWait(BargeIn::kFocusCheckMs + 100);
        QCOMPARE(f.window->alertCount, 0);
    }

    void waylandOnlyAlerts()
    {
        Fixture f;
        f.set("notify_barge", true);
        SignalHooks::instance().platformName = [] { return QStringLiteral("wayland"); };
        f.deliver(Fixture::signal(QStringLiteral("Срок"), true));
        QCOMPARE(f.window->alertCount, 1);
        QCOMPARE(f.window->focusCount, 0);
        QCOMPARE(f.window->onTopChanges, 0);
    }

    // Someone else may be looking: no card and no window movement; the feed,
    // the sound and the log line stay.
    void lockedScreenShowsNothing()
    {
        Fixture f;
        f.set("notify_barge", true);
        ScreenLock::instance().setAppScreensaver(true);
        f.deliver(Fixture::signal(QStringLiteral("Срок: логотип"), true), QStringLiteral("rem-due-7-x"));
        QCOMPARE(f.cards(), 0);
        QCOMPARE(f.window->focusCount, 0);
        QCOMPARE(f.window->onTopChanges, 0);
        QCOMPARE(f.sound->plays, 1);
        QCOMPARE(f.feed().size(), 1);
        QCOMPARE(countLogLines(QStringLiteral("доставлено: Срок: логотип")), 1);
    }

    // Early in the start there is no overlay yet: the signal is still filed and logged.
    void noOverlayYetStillFiles()
    {
        Fixture f;
        SignalNotifier::instance().overlayUnmounted();
        f.deliver(Fixture::signal(QStringLiteral("Срок")), QStringLiteral("rem-due-7-y"));
        QCOMPARE(f.cards(), 0);
        QCOMPARE(f.feed().size(), 1);
        QCOMPARE(countLogLines(QStringLiteral("доставлено: Срок")), 1);
        SignalNotifier::instance().overlayMounted();
        f.deliver(Fixture::signal(QStringLiteral("Срок")));
        QCOMPARE(f.cards(), 1);
    }

    // The missed ones' burst at start comes before the shell mounts its
    // overlay: the newest three wait and show, newest on top, once it mounts.
    void startBurstWaitsForTheFirstOverlay()
    {
        Fixture f;
        SignalNotifier &n = SignalNotifier::instance();
        n.resetForTest();
        for (const char *t : {"один", "два", "три", "И ещё 2 напоминания"})
            f.deliver(Fixture::signal(QString::fromUtf8(t)));
        QCOMPARE(f.cards(), 0);
        n.overlayMounted();
        QStringList titles;
        for (int id : n.cardIds())
            titles << n.signalOf(id).title;
        QCOMPARE(titles, (QStringList{QStringLiteral("И ещё 2 напоминания"), QStringLiteral("три"), QStringLiteral("два")}));
        // Held only for the first overlay: after it went away nothing waits.
        n.overlayUnmounted();
        f.deliver(Fixture::signal(QStringLiteral("позже")));
        n.overlayMounted();
        QCOMPARE(f.cards(), 0);
    }

    void fourthSignalPushesOutTheFirst()
    {
        Fixture f;
        SignalNotifier &n = SignalNotifier::instance();
        n.setDismissMs(200);
        for (const char *t : {"один", "два", "три", "четыре"})
            f.deliver(Fixture::signal(QString::fromUtf8(t)));
        QCOMPARE(n.count(), 3);
        QStringList titles;
        for (int id : n.cardIds())
            titles << n.signalOf(id).title;
        QCOMPARE(titles, (QStringList{QStringLiteral("четыре"), QStringLiteral("три"), QStringLiteral("два")}));
        // Each goes by itself; the pushed-out one fires no late dismissal of another.
        QTRY_COMPARE_WITH_TIMEOUT(n.count(), 0, 1000);
    }

    void closeAndTapRemoveTheCard()
    {
        Fixture f;
        SignalNotifier &n = SignalNotifier::instance();
        int opened = 0;
        NotifySignal withAction = Fixture::signal(QStringLiteral("Разработчик ответил"));
        withAction.action = [&] { ++opened; };
        n.showSignalPopup(Fixture::signal(QStringLiteral("первый")));
        n.showSignalPopup(withAction);
        const QList<int> ids = n.cardIds();
        n.activate(ids.at(0));
        QCOMPARE(opened, 1);
        QCOMPARE(n.count(), 1);
        n.dismissSignalPopup(ids.at(1));
        QCOMPARE(n.count(), 0);
        n.dismissSignalPopup(ids.at(1)); // gone already: nothing
        QVERIFY(!n.shown());
    }

    void readSwitchDefaults()
    {
        Fixture f;
        QCOMPARE(readSignalSwitch(QStringLiteral("notify_barge"), false), false);
        QCOMPARE(readSignalSwitch(QStringLiteral("notify_popup"), true), true);
        f.set("notify_popup", false);
        QCOMPARE(readSignalSwitch(QStringLiteral("notify_popup"), true), false);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSignalDelivery)
#include "tst_signaldelivery.moc"
