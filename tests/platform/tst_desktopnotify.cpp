// The D-Bus notifier and the screen-lock watch against the desktop stand-in,
// on a private bus of this process.
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "common/desktopbusfixture.h"
#include "../common/loglines.h"
#include "common/testpaths.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/dbusnotifier.h"
#include "platform/screenlock.h"
#include "platform/timersource.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tarvolen;

namespace {

const QString kPrivateTitle = QStringLiteral("ТАРВОЛЕН");
const QString kPrivateBody = QStringLiteral("Напоминание — подробности в приложении");

DesktopNotification note(const QString &kind, const QString &slot, const QString &channel, const QString &title,
                         const QString &body = QStringLiteral("Срок сдачи сегодня"))
{
    DesktopNotification n;
    n.key.record = 42;
    n.key.kind = kind;
    n.key.slot = slot;
    n.key.id = 1000042;
    n.channel = channel;
    n.title = title;
    n.body = body;
    return n;
}

DesktopNotification alarm(const QString &slot = QStringLiteral("ship"))
{
    return note(QStringLiteral("deadline"), slot, QStringLiteral("alarm_channel"), QStringLiteral("Сдача: Иванов"));
}

DesktopNotification nextUp()
{
    DesktopNotification n = note(QStringLiteral("next_up"), {}, QStringLiteral("next_up_channel"),
                                 QStringLiteral("Ближайшая задача"), QStringLiteral("Сдача: Иванов, 14:00"));
    n.key.record = 0;
    return n;
}


} // namespace

class TestDesktopNotify : public QObject
{
    Q_OBJECT

    test::DesktopBusFixture bus;
    FakeClock *clock = nullptr; // the process clock owns it
    FakeTimerSource *timer = nullptr;
    std::unique_ptr<ScreenLock> lock;
    std::unique_ptr<DbusNotifier> notifier;
    QTemporaryDir runtime;

    QString recordPath() const { return runtime.filePath(QStringLiteral("resident.json")); }
    // A timer of its own each time: the notifier takes it over.
    std::unique_ptr<DbusNotifier> makeNotifier()
    {
        timer = new FakeTimerSource(*clock);
        DbusNotifier::Options options;
        options.timer = timer;
        options.screenLock = lock.get();
        options.callTimeoutMs = 400;
        options.residentRecordPath = recordPath();
        return std::make_unique<DbusNotifier>(options);
    }

    bool show(const DesktopNotification &n) { return QCoro::waitFor(notifier->show(n)); }
    void cancel(const NotificationKey &key) { QCoro::waitFor(notifier->cancel(key)); }
    QVariantMap lastNotify()
    {
        const QList<QVariantMap> calls = bus.calls(QStringLiteral("Notify"));
        return calls.isEmpty() ? QVariantMap() : calls.last();
    }

    // The stand-in back to a well-behaved server.
    void heal()
    {
        bus.control(QStringLiteral("StartNotifications"));
        bus.control(QStringLiteral("SetCapabilities"),
                    {QStringList{"actions", "body", "body-markup", "persistence"}});
        bus.control(QStringLiteral("SetNotifyDelay"), {0});
        bus.control(QStringLiteral("SetZeroIds"), {false});
        bus.control(QStringLiteral("SetNotifyError"), {QString()});
        bus.control(QStringLiteral("SetLocked"), {false});
        bus.control(QStringLiteral("SetScreenSaverActive"), {false});
        bus.control(QStringLiteral("SetInhibited"), {false});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(bus.start(test::besideExecutable(TARVOLEN_DESKTOPBUS_EXE), &error), qPrintable(error));
    }

    void init()
    {
        LogService::instance().resetForTest();
        heal();
        bus.clearCalls();

        clock = &test::useClock(QDateTime(QDate(2026, 5, 12), QTime(9, 0)));
        lock = std::make_unique<ScreenLock>();
        lock->start();
        QFile::remove(recordPath());
        notifier = makeNotifier();
        // The watchers have asked for their first state.
        QTRY_VERIFY(!bus.calls(QStringLiteral("GetSession")).isEmpty());
    }

    void cleanup()
    {
        notifier.reset();
        lock.reset();
        Clock::setInstance(nullptr);
        clock = nullptr;
    }

    void hintsPerChannel_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<int>("urgency");
        QTest::addColumn<bool>("resident");
        QTest::addColumn<int>("expire");
        QTest::newRow("alarm") << "alarm_channel" << 2 << false << -1;
        QTest::newRow("tasks") << "tasks_channel" << 1 << false << -1;
        QTest::newRow("important") << "important_channel" << 1 << false << -1;
        QTest::newRow("next up") << "next_up_channel" << 0 << true << 0;
    }

    void hintsPerChannel()
    {
        QFETCH(QString, channel);
        QFETCH(int, urgency);
        QFETCH(bool, resident);
        QFETCH(int, expire);
        QVERIFY(show(note(QStringLiteral("deadline"), QStringLiteral("ship"), channel, QStringLiteral("Сдача: Иванов"))));
        const QVariantMap call = lastNotify();
        QCOMPARE(call.value("app_name").toString(), QStringLiteral("ТАРВОЛЕН"));
        QCOMPARE(call.value("summary").toString(), QStringLiteral("Сдача: Иванов"));
        QCOMPARE(call.value("expire_timeout").toInt(), expire);
        QCOMPARE(call.value("actions").toStringList(), (QStringList{"default", "Открыть"}));
        const QVariantMap hints = call.value("hints").toMap();
        const QVariantMap types = call.value("hint_types").toMap();
        // The desktop finds the app's entry and icon by its id.
        QCOMPARE(hints.value("desktop-entry").toString(), QStringLiteral(TARVOLEN_APP_ID));
        QCOMPARE(call.value("app_icon").toString(), QStringLiteral(TARVOLEN_APP_ID));
        QCOMPARE(hints.value("urgency").toInt(), urgency);
        QCOMPARE(types.value("urgency").toString(), QStringLiteral("uchar")); // a byte, as the protocol says
        QCOMPARE(hints.contains("resident"), resident);
        if (resident)
            QCOMPARE(types.value("resident").toString(), QStringLiteral("bool"));
    }

    void texts_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sentTitle");
        QTest::addColumn<QString>("sentBody");
        QTest::addColumn<QStringList>("sentActions");

        const QStringList markup{"actions", "body", "body-markup"};
        const QStringList plain{"body"};
        const QStringList open{"default", "Открыть"};
        QTest::newRow("markup server: body escaped, summary plain as it is")
            << markup << "Ромашка & <Ко>" << "Иванов & <b>Ко</b>" << "Ромашка & <Ко>"
            << "Иванов &amp; &lt;b&gt;Ко&lt;/b&gt;" << open;
        QTest::newRow("plain server: nothing escaped, no action without the capability")
            << plain << "Ромашка & <Ко>" << "Иванов & <b>Ко</b>" << "Ромашка & <Ко>" << "Иванов & <b>Ко</b>"
            << QStringList{};
        QTest::newRow("control characters: breaks become spaces, the rest go")
            << markup << QString::fromUtf8("Срок:\tзаказ\n№5\x07") << QString::fromUtf8("a\x1b" "b\x7f" "c\r\nd")
            << "Срок: заказ №5" << "abc  d" << open;
        QTest::newRow("title at its limit stays")
            << markup << QString(200, QChar(0x44F)) << "x" << QString(200, QChar(0x44F)) << "x" << open;
        QTest::newRow("title over its limit is cut to 200 with an ellipsis")
            << markup << QString(250, QChar(0x44F)) << "x" << QString(199, QChar(0x44F)) + QChar(0x2026) << "x"
            << open;
        QTest::newRow("body over 1000: cut first, escaped after")
            << markup << "t" << QString(1200, QLatin1Char('&')) << "t"
            << QStringLiteral("&amp;").repeated(999) + QChar(0x2026) << open;
        QTest::newRow("a cut never splits a surrogate pair")
            << markup << QString(198, QLatin1Char('a')) + QString::fromUtf8("😀b") << "x"
            << QString(198, QLatin1Char('a')) + QChar(0x2026) << "x" << open;
    }

    void texts()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, sentTitle);
        QFETCH(QString, sentBody);
        QFETCH(QStringList, sentActions);
        bus.control(QStringLiteral("SetCapabilities"), {capabilities});
        QVERIFY(show(note(QStringLiteral("lead"), {}, QStringLiteral("important_channel"), title, body)));
        const QVariantMap call = lastNotify();
        QCOMPARE(call.value("summary").toString(), sentTitle);
        QCOMPARE(call.value("body").toString(), sentBody);
        QCOMPARE(call.value("actions").toStringList(), sentActions);
    }

    void replacesOnlyItsOwnKey()
    {
        QVERIFY(show(alarm()));
        const uint first = lastNotify().value("id").toUInt();
        QVERIFY(first != 0);
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), 0u);
        QVERIFY(show(alarm()));
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), first);
        QCOMPARE(notifier->serverId(alarm().key), first);

        // The same application id under another key is another notification.
        DesktopNotification other = alarm(QStringLiteral("ship-1d"));
        QCOMPARE(other.key.id, alarm().key.id);
        QVERIFY(show(other));
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), 0u);
        QVERIFY(notifier->serverId(other.key) != first);
        QCOMPARE(notifier->serverId(alarm().key), first);
    }

    void cancelClosesWhatShowsAndDropsWhatWaits()
    {
        QVERIFY(show(alarm()));
        const uint id = notifier->serverId(alarm().key);
        QVERIFY(notifier->schedule(alarm(QStringLiteral("due")), clock->now().addSecs(600)));
        QCOMPARE(notifier->pendingCount(), 1);

        cancel(alarm().key);
        cancel(alarm(QStringLiteral("due")).key);
        cancel(alarm(QStringLiteral("never-shown")).key);
        const QList<QVariantMap> closes = bus.calls(QStringLiteral("CloseNotification"));
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.at(0).value("id").toUInt(), id);
        QCOMPARE(notifier->serverId(alarm().key), 0u);
        QCOMPARE(notifier->pendingCount(), 0);
        QVERIFY(!timer->armed());
        // The server confirms the close with NotificationClosed: expected, not a stranger's id.
        QTest::qWait(200);
        QCOMPARE(test::countLogLines(QStringLiteral("неизвестный номер")), 0);
    }

    void aCancelWhileShowingClosesWhatTheShowOpened()
    {
        QVERIFY(show(nextUp())); // what the server can do is known
        bus.control(QStringLiteral("SetNotifyDelay"), {150});
        bus.clearCalls();
        QCoro::Task<bool> showing = notifier->show(alarm());
        cancel(alarm().key);
        QCoro::waitFor(std::move(showing));
        const QList<QVariantMap> opened = bus.calls(QStringLiteral("Notify"));
        QList<uint> closed;
        for (const QVariantMap &c : bus.calls(QStringLiteral("CloseNotification")))
            closed << c.value("id").toUInt();
        for (const QVariantMap &o : opened)
            QVERIFY2(closed.contains(o.value("id").toUInt()), "a cancelled alarm stays on the screen");
        QCOMPARE(notifier->serverId(alarm().key), 0u);
    }

    void closedByTheServerForgetsTheId()
    {
        QVERIFY(show(alarm()));
        const uint id = notifier->serverId(alarm().key);
        bus.control(QStringLiteral("CloseFromServer"), {id, 2u});
        QTRY_COMPARE(notifier->serverId(alarm().key), 0u);
        QVERIFY(show(alarm()));
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), 0u);
    }

    void aNewOwnerEmptiesTheMap()
    {
        QVERIFY(show(alarm()));
        QVERIFY(show(nextUp()));
        QVERIFY(notifier->serverId(alarm().key) != 0);
        bus.control(QStringLiteral("RestartNotifications"));
        QTRY_COMPARE(notifier->serverId(alarm().key), 0u);
        QCOMPARE(notifier->serverId(nextUp().key), 0u);
        bus.clearCalls();
        // The new server numbers from 1 again; id 1 is someone else's now.
        QVERIFY(show(nextUp()));
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), 0u);
        QVERIFY(show(alarm()));
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), 0u);
        // What the old server could do is asked again.
        QCOMPARE(bus.calls(QStringLiteral("GetCapabilities")).size(), 1);
    }

    void clickShowsTheWindowAndHandsOverThePayload()
    {
        QStringList taps;
        int raised = 0;
        notifier->setTapHandler([&taps](const QString &payload) { taps << payload; });
        notifier->setShowWindow([&raised] { ++raised; });
        DesktopNotification plan = note(QStringLiteral("digest"), {}, QStringLiteral("tasks_channel"),
                                        QStringLiteral("ТАРВОЛЕН: план на день"));
        plan.payload = QStringLiteral("digest");
        QVERIFY(show(plan));
        QVERIFY(show(alarm()));
        bus.control(QStringLiteral("InvokeAction"), {notifier->serverId(plan.key), QStringLiteral("default")});
        QTRY_COMPARE(taps, QStringList{"digest"});
        QCOMPARE(raised, 1);

        // Another application's notification: nothing happens, said once.
        bus.control(QStringLiteral("InvokeAction"), {9999u, QStringLiteral("default")});
        bus.control(QStringLiteral("InvokeAction"), {9998u, QStringLiteral("default")});
        bus.control(QStringLiteral("CloseFromServer"), {9997u, 2u});
        QTRY_COMPARE(test::countLogLines(QStringLiteral("неизвестный номер")), 1);
        QTest::qWait(150);
        QCOMPARE(test::countLogLines(QStringLiteral("неизвестный номер")), 1);
        QCOMPARE(taps, QStringList{"digest"});
        QCOMPARE(raised, 1);
    }

    void wakingFromSleepRechecksTheQueue()
    {
        QVERIFY(notifier->schedule(alarm(), clock->now().addSecs(600)));
        // Suspended across the moment; the timer has not spoken yet.
        clock->set(clock->now().addSecs(1800));
        bus.control(QStringLiteral("Sleep"), {true});
        QTest::qWait(150);
        QVERIFY(bus.calls(QStringLiteral("Notify")).isEmpty());
        bus.control(QStringLiteral("Sleep"), {false});
        QTRY_COMPARE(bus.calls(QStringLiteral("Notify")).size(), 1);
        QCOMPARE(lastNotify().value("summary").toString(), QStringLiteral("Сдача: Иванов"));
        QCOMPARE(notifier->pendingCount(), 0);
    }

    void lockHidesNamesAndRestoresTheLine_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("session locked") << "session";
        QTest::newRow("desktop screensaver") << "screensaver";
        QTest::newRow("the application's screensaver") << "app";
    }

    void lockHidesNamesAndRestoresTheLine()
    {
        QFETCH(QString, source);
        auto raise = [&](bool on) {
            if (source == QLatin1String("session"))
                bus.control(QStringLiteral("SetLocked"), {on});
            else if (source == QLatin1String("screensaver"))
                bus.control(QStringLiteral("SetScreenSaverActive"), {on});
            else
                lock->setAppScreensaver(on);
        };
        QVERIFY(show(nextUp()));
        const uint line = notifier->serverId(nextUp().key);
        bus.clearCalls();

        raise(true);
        QTRY_VERIFY(lock->locked());
        QTRY_COMPARE(bus.calls(QStringLiteral("Notify")).size(), 1);
        QVariantMap call = lastNotify();
        QCOMPARE(call.value("replaces_id").toUInt(), line);
        QCOMPARE(call.value("summary").toString(), kPrivateTitle);
        QCOMPARE(call.value("body").toString(), kPrivateBody);
        QVERIFY(call.value("hints").toMap().value("resident").toBool());

        // Shown at once and fired from the queue while locked: no names either.
        QVERIFY(show(alarm()));
        QCOMPARE(lastNotify().value("summary").toString(), kPrivateTitle);
        QCOMPARE(lastNotify().value("body").toString(), kPrivateBody);
        QVERIFY(notifier->schedule(alarm(QStringLiteral("due")), clock->now().addSecs(60)));
        timer->sleepTo(clock->now().addSecs(60));
        QTRY_COMPARE(bus.calls(QStringLiteral("Notify")).size(), 3);
        QCOMPARE(lastNotify().value("summary").toString(), kPrivateTitle);
        QCOMPARE(lastNotify().value("body").toString(), kPrivateBody);

        bus.clearCalls();
        raise(false);
        QTRY_VERIFY(!lock->locked());
        QTRY_COMPARE(bus.calls(QStringLiteral("Notify")).size(), 1);
        call = lastNotify();
        QCOMPARE(call.value("replaces_id").toUInt(), line);
        QCOMPARE(call.value("summary").toString(), QStringLiteral("Ближайшая задача"));
        QCOMPARE(call.value("body").toString(), QStringLiteral("Сдача: Иванов, 14:00"));
        // Only the resident line comes back; the alarms rang and are done.
        QTest::qWait(150);
        QCOMPARE(bus.calls(QStringLiteral("Notify")).size(), 1);
    }

    void aHiddenLineStaysHiddenOnUnlock()
    {
        QVERIFY(show(nextUp()));
        cancel(nextUp().key);
        bus.clearCalls();
        lock->setAppScreensaver(true);
        lock->setAppScreensaver(false);
        QTest::qWait(150);
        QVERIFY(bus.calls(QStringLiteral("Notify")).isEmpty());
    }

    void failuresAreSaidOncePerKind_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("warning");
        QTest::newRow("error") << "SetNotifyError" << QVariant(QStringLiteral("org.freedesktop.DBus.Error.Failed"))
                               << "ответила ошибкой";
        QTest::newRow("id 0") << "SetZeroIds" << QVariant(true) << "номер 0";
        QTest::newRow("no answer in time") << "SetNotifyDelay" << QVariant(1500) << "не ответила";
        QTest::newRow("no service") << "StopNotifications" << QVariant() << "службы уведомлений нет";
    }

    void failuresAreSaidOncePerKind()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, value);
        QFETCH(QString, warning);
        QVERIFY(show(nextUp())); // capabilities known before the trouble starts
        bus.control(control, value.isValid() ? QVariantList{value} : QVariantList{});
        QVERIFY(!show(alarm()));
        QVERIFY(!show(alarm(QStringLiteral("due"))));
        QCOMPARE(notifier->serverId(alarm().key), 0u);
        QCOMPARE(test::countLogLines(warning), 1);

        // The queue runs on through failing calls and delivers once the server is fine.
        QVERIFY(notifier->schedule(alarm(QStringLiteral("due-nag0")), clock->now().addSecs(60)));
        QVERIFY(notifier->schedule(alarm(QStringLiteral("due-nag1")), clock->now().addSecs(120)));
        timer->sleepTo(clock->now().addSecs(60));
        QTRY_VERIFY_WITH_TIMEOUT(!notifier->queue().busy(), 5000);
        QCOMPARE(notifier->pendingCount(), 1);
        heal();
        QTRY_VERIFY(show(alarm()));
        QVERIFY(notifier->serverId(alarm().key) != 0);
        QCOMPARE(test::countLogLines(warning), 1);
    }

    void theSameLineIsNotSentAgain()
    {
        QVERIFY(show(nextUp()));
        const uint line = notifier->serverId(nextUp().key);
        QVERIFY(show(nextUp()));
        QVERIFY(show(nextUp()));
        QCOMPARE(bus.calls(QStringLiteral("Notify")).size(), 1);

        DesktopNotification changed = nextUp();
        changed.body = QStringLiteral("Сдача: Петров, 16:00");
        QVERIFY(show(changed));
        QCOMPARE(bus.calls(QStringLiteral("Notify")).size(), 2);
        QCOMPARE(lastNotify().value("replaces_id").toUInt(), line);
        QCOMPARE(lastNotify().value("body").toString(), changed.body);

        // Closed by the user: the same text is a line to show again.
        bus.control(QStringLiteral("CloseFromServer"), {line, 2u});
        QTRY_COMPARE(notifier->serverId(nextUp().key), 0u);
        QVERIFY(show(changed));
        QCOMPARE(bus.calls(QStringLiteral("Notify")).size(), 3);
    }

    void aQuitClosesTheLine()
    {
        QVERIFY(show(nextUp()));
        QVERIFY(show(alarm()));
        const uint line = notifier->serverId(nextUp().key);
        QVERIFY(QFile::exists(recordPath()));
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        const QList<QVariantMap> closes = bus.calls(QStringLiteral("CloseNotification"));
        QCOMPARE(closes.size(), 1); // the alarm is the server's to expire
        QCOMPARE(closes.at(0).value("id").toUInt(), line);
        QVERIFY(!QFile::exists(recordPath()));
        QCOMPARE(notifier->serverId(nextUp().key), 0u);
    }

    // A run that ended without its quit (killed, crashed) left its line up.
    void aLeftoverLineIsTakenOver_data()
    {
        QTest::addColumn<bool>("shownAgain");
        QTest::addColumn<bool>("serverRestarted");
        QTest::newRow("shown again replaces it") << true << false;
        QTest::newRow("hidden closes it") << false << false;
        QTest::newRow("another server's number is left alone") << true << true;
    }
    void aLeftoverLineIsTakenOver()
    {
        QFETCH(bool, shownAgain);
        QFETCH(bool, serverRestarted);
        QVERIFY(show(alarm()));
        QVERIFY(show(nextUp()));
        const uint line = notifier->serverId(nextUp().key);
        notifier.reset();
        if (serverRestarted)
            bus.control(QStringLiteral("RestartNotifications"));
        bus.clearCalls();

        notifier = makeNotifier();
        if (shownAgain) {
            QVERIFY(show(nextUp()));
            QCOMPARE(lastNotify().value("replaces_id").toUInt(), serverRestarted ? 0u : line);
            QVERIFY(bus.calls(QStringLiteral("CloseNotification")).isEmpty());
        } else {
            cancel(nextUp().key);
            const QList<QVariantMap> closes = bus.calls(QStringLiteral("CloseNotification"));
            QCOMPARE(closes.size(), 1);
            QCOMPARE(closes.at(0).value("id").toUInt(), line);
            QVERIFY(!QFile::exists(recordPath()));
        }
    }

    void doNotDisturbIsRead()
    {
        QVERIFY(!QCoro::waitFor(notifier->queryStatus()).inhibited);
        QSignalSpy changes(&NotifierEvents::instance(), &NotifierEvents::inhibitedChanged);
        bus.control(QStringLiteral("SetInhibited"), {true});
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QVERIFY(QCoro::waitFor(notifier->queryStatus()).inhibited);
        bus.control(QStringLiteral("SetInhibited"), {false});
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QVERIFY(!QCoro::waitFor(notifier->queryStatus()).inhibited);
    }

    void statusSaysWhoAnswers()
    {
        NotifierStatus status = QCoro::waitFor(notifier->queryStatus());
        QVERIFY(status.allowed);
        QCOMPARE(status.serverName, QStringLiteral("desktopbus"));
        QCOMPARE(status.vendor, QStringLiteral("tarvolen"));
        QCOMPARE(status.specVersion, QStringLiteral("1.2"));
        QVERIFY(status.capabilities.contains(QStringLiteral("actions")));

        bus.control(QStringLiteral("StopNotifications"));
        QTRY_VERIFY(!QCoro::waitFor(notifier->queryStatus()).allowed);

        // Nobody owns the name, but the bus would start a server for it.
        QVERIFY(bus.makeActivatable(QStringLiteral("org.freedesktop.Notifications")));
        status = QCoro::waitFor(notifier->queryStatus());
        QVERIFY(bus.removeActivatable(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(status.allowed);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestDesktopNotify)
#include "tst_desktopnotify.moc"
