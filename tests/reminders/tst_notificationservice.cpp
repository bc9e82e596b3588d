#include "../common/testenv.h"
#include "../common/testmain.h"
#include "diagnostics/telemetry.h"
#include "platform/notifier.h"
#include "reminders/notificationids.h"
#include "reminders/notificationservice.h"

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Refuses the first `refusals` schedule calls, then queues like the fake.
class RefusingNotifier final : public Notifier
{
public:
    int refusals = 0;
    int calls = 0;
    FakeNotifier inner;
    QCoro::Task<bool> show(const DesktopNotification &n) override { return inner.show(n); }
    bool schedule(const DesktopNotification &n, const QDateTime &when) override
    {
        ++calls;
        if (refusals > 0) {
            --refusals;
            return false;
        }
        return inner.schedule(n, when);
    }
    QCoro::Task<void> cancel(const NotificationKey &key) override { return inner.cancel(key); }
    int pendingCount() const override { return inner.pendingCount(); }
    QCoro::Task<NotifierStatus> queryStatus() override { return inner.queryStatus(); }
    void tap(const QString &payload) { tapped(payload); }
};

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    FakeNotifier *notifier = new FakeNotifier;
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        notifier->now = clock->now();
        Notifier::setInstance(notifier);
        NotificationService::instance().resetForTest();
        TelemetryService::instance().resetForTest();
    }
    ~Fixture()
    {
        TelemetryService::instance().resetForTest();
        Clock::setInstance(nullptr);
        Notifier::setInstance(new FakeNotifier);
    }
    NotificationService &svc() { return NotificationService::instance(); }
    QStringList logLines(const QString &needle) const { return LogService::instance().lines().filter(needle); }
    int queuedEvents(const QString &event)
    {
        return openDb()
            ->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM telemetry_queue WHERE event = ?"), {event})
            .value(0)
            .value(QStringLiteral("n"))
            .toInt();
    }
};

} // namespace

class TestNotificationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pastMomentsAreSkippedSilently_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<bool>("queued");
        QTest::newRow("a second ago") << -1 << false;
        QTest::newRow("now") << 0 << true;
        QTest::newRow("a minute ahead") << 60 << true;
    }
    void pastMomentsAreSkippedSilently()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(bool, queued);
        Fixture f;
        await(f.svc().initNotifications());
        const int linesBefore = LogService::instance().lines().size();
        const bool answer = await(f.svc().scheduleNotification(startAlarmKey(7), QStringLiteral("Срок: Логотип"),
                                                               QStringLiteral("тело"), f.clock->now().addSecs(offsetSeconds)));
        QCOMPARE(answer, queued);
        QCOMPARE(f.notifier->isPending(startAlarmKey(7)), queued);
        QCOMPARE(LogService::instance().lines().size(), linesBefore);
        if (queued) {
            const auto entry = f.notifier->pending.value(startAlarmKey(7));
            QCOMPARE(entry.notification.channel, QStringLiteral("tasks_channel"));
            QCOMPARE(entry.notification.key.id, 7);
        }
    }

    void invalidMomentQueuesNothing()
    {
        Fixture f;
        QVERIFY(!await(f.svc().scheduleNotification(startAlarmKey(7), QStringLiteral("т"), QStringLiteral("б"), QDateTime())));
        QVERIFY(f.notifier->scheduled.isEmpty());
    }

    void refusedScheduleIsTriedOnceMore_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("errors");
        QTest::newRow("taken at once") << 0 << true << 0;
        QTest::newRow("second request taken") << 1 << true << 0;
        QTest::newRow("both refused") << 2 << false << 1;
    }
    void refusedScheduleIsTriedOnceMore()
    {
        QFETCH(int, refusals);
        QFETCH(bool, queued);
        QFETCH(int, errors);
        Fixture f;
        auto *refusing = new RefusingNotifier;
        refusing->inner.now = f.clock->now();
        refusing->refusals = refusals;
        Notifier::setInstance(refusing);
        const NotificationKey key = deadlineAlarmKey(7);
        QCOMPARE(await(f.svc().scheduleNotification(key, QStringLiteral("Сдача: Логотип"), QStringLiteral("б"),
                                                    f.clock->now().addSecs(3600), {}, true)),
                 queued);
        QCOMPARE(refusing->calls, std::min(refusals, 1) + 1);
        const QString number = QString::number(key.id);
        QCOMPARE(f.logLines(QStringLiteral("точный будильник #") + number + QStringLiteral(" отклонён")).size(),
                 std::min(refusals, 1));
        QCOMPARE(f.logLines(QStringLiteral("будильник #") + number + QStringLiteral(" не поставлен")).size(), errors);
        QCOMPARE(refusing->inner.isPending(key), queued);
        QCOMPARE(f.svc().recordAlarmKeys(7).contains(key), queued);
        if (queued)
            QCOMPARE(refusing->inner.pending.value(key).notification.channel, QStringLiteral("alarm_channel"));
    }

    void tapOnThePlanCountsAsOpened_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("events");
        QTest::newRow("digest") << QStringLiteral("digest") << 1;
        QTest::newRow("alarm without payload") << QString() << 0;
        QTest::newRow("other") << QStringLiteral("digest2") << 0;
    }
    void tapOnThePlanCountsAsOpened()
    {
        QFETCH(QString, payload);
        QFETCH(int, events);
        Fixture f;
        await(TelemetryService::instance().initTelemetry());
        await(f.svc().initNotifications());
        f.notifier->tap(payload);
        // The event is queued without awaiting; let it land.
        QTest::qWait(50);
        QTRY_COMPARE(f.queuedEvents(QStringLiteral("digest_opened")), events);
    }

    void permissionsAskTheServiceAndKeepItsAnswer()
    {
        Fixture f;
        f.notifier->status.serverName = QStringLiteral("desktopbus");
        f.notifier->status.vendor = QStringLiteral("test");
        f.notifier->status.version = QStringLiteral("1.0");
        f.notifier->status.specVersion = QStringLiteral("1.2");
        f.notifier->status.capabilities = {QStringLiteral("actions"), QStringLiteral("body-markup")};
        await(f.svc().requestNotificationPermissions());
        QCOMPARE(f.svc().serverStatus().capabilities, f.notifier->status.capabilities);
        const QStringList lines = f.logLines(QStringLiteral("служба уведомлений: desktopbus"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("actions, body-markup")));
        QVERIFY(await(f.svc().areNotificationsAllowed()));
        QVERIFY(await(f.svc().canScheduleExactAlarms()));

        f.notifier->status = NotifierStatus();
        f.notifier->status.allowed = false;
        await(f.svc().requestNotificationPermissions());
        QCOMPARE(f.logLines(QStringLiteral("служба уведомлений не отвечает")).size(), 1);
        QVERIFY(!await(f.svc().areNotificationsAllowed()));
        QVERIFY(await(f.svc().canScheduleExactAlarms()));
    }

    void planIsQueuedOnlyWithItsSwitch()
    {
        Fixture f;
        const QDateTime at(QDate(2026, 3, 15), QTime(9, 0));
        await(f.svc().scheduleDailyDigest(at, QStringLiteral("текст")));
        QCOMPARE(f.notifier->cancelled.size(), 1);
        QCOMPARE(f.notifier->cancelled.first(), NotificationService::dailyPlanKey());
        QVERIFY(f.notifier->scheduled.isEmpty());

        Prefs::instance().setValue(QStringLiteral("notif_digest"), true);
        await(f.svc().scheduleDailyDigest(at, QStringLiteral("текст")));
        QVERIFY(f.notifier->isPending(NotificationService::dailyPlanKey()));
        const auto entry = f.notifier->pending.value(NotificationService::dailyPlanKey());
        QCOMPARE(entry.notification.title, QStringLiteral("ТАРВОЛЕН: план на день"));
        QCOMPARE(entry.notification.payload, QStringLiteral("digest"));
        QCOMPARE(entry.notification.key.id, 999000);
        QCOMPARE(entry.when, at);
    }

    void recordAlarmsAreTrackedUntilCancelled()
    {
        Fixture f;
        const QDateTime soon = f.clock->now().addSecs(3600);
        await(f.svc().scheduleNotification(startAlarmKey(7), QStringLiteral("т"), QStringLiteral("б"), soon));
        await(f.svc().scheduleNotification(NotificationService::dailyPlanKey(), QStringLiteral("т"), QStringLiteral("б"), soon));
        QCOMPARE(f.svc().recordAlarmKeys(7), QSet<NotificationKey>{startAlarmKey(7)});
        QCOMPARE(f.svc().recordsWithAlarms(), QList<qint64>{7});
        await(f.svc().cancelOrderAlarms(7));
        QVERIFY(f.svc().recordAlarmKeys(7).isEmpty());
        QVERIFY(f.svc().recordsWithAlarms().isEmpty());
        QVERIFY(!f.notifier->isPending(startAlarmKey(7)));
        QCOMPARE(f.notifier->cancelled.size(), 48);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"
