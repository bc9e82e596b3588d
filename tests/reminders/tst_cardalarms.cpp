// The order card's date, stage and trash actions, through the hook the app fills, on the alarms.
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "orders/orderstore.h"
#include "orders/orderalarmhook.h"
#include "orders/ui/ordercard.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationids.h"
#include "reminders/notificationservice.h"

#include <QSignalSpy>
#include <algorithm>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 0));

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNow);
    FakeNotifier *notifier = new FakeNotifier;
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        notifier->now = kNow;
        Notifier::setInstance(notifier);
        NotificationService::instance().resetForTest();
        AlarmPlanner::resetForTest();
        AlarmPlanner::installOrderAlarmHook();
    }
    ~Fixture()
    {
        // Let the resyncs the card set off end before the profile goes.
        QTRY_VERIFY(!AlarmPlanner::resyncRunning());
        OrderAlarmHook::instance() = OrderAlarmHook();
        AlarmPlanner::resetForTest();
        Clock::setInstance(nullptr);
        Notifier::setInstance(new FakeNotifier);
        NotificationService::instance().resetForTest();
    }
    qint64 addOrder(const QString &checklist = {})
    {
        return await(insertNote(Row{{QStringLiteral("type"), kOrderType},
                                    {QStringLiteral("title"), QStringLiteral("Логотип")},
                                    {QStringLiteral("status"), QStringLiteral("В работе")},
                                    {QStringLiteral("deadline"), toIsoLocal(QDateTime(QDate(2026, 3, 25), QTime(18, 0)))},
                                    {QStringLiteral("checklist"), checklist},
                                    {QStringLiteral("body"), QString()},
                                    {QStringLiteral("createdAt"), toIsoLocal(kNow)}}));
    }
    Row stored(qint64 id) { return openDb()->query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {id}).value(0); }
    QStringList slotsOf(qint64 id) const
    {
        QStringList out;
        for (auto it = notifier->pending.cbegin(); it != notifier->pending.cend(); ++it)
            if (it.key().record == id)
                out << it.key().slot;
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

class TestCardAlarms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startDateSavesAndSays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("deadlinesOn");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("startAlarms");
        QTest::newRow("ahead") << QDate(2026, 3, 20) << true << QStringLiteral("Дата начала сохранена, напоминание поставлено") << 4;
        QTest::newRow("past") << QDate(2026, 3, 1) << true << QStringLiteral("Дата начала сохранена — доход признаётся с неё") << 0;
        QTest::newRow("ahead, deadlines off: no promise") << QDate(2026, 3, 20) << false << QStringLiteral("Дата начала сохранена") << 0;
    }
    void startDateSavesAndSays()
    {
        QFETCH(QDate, day);
        QFETCH(bool, deadlinesOn);
        QFETCH(QString, snack);
        QFETCH(int, startAlarms);
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("notif_deadlines"), deadlinesOn);
        const qint64 id = f.addOrder();
        OrderCardState card;
        card.setInitialOrder(f.stored(id));
        QSignalSpy said(&card, &OrderCardState::snack);
        await(card.pickStartDate(day));
        QCOMPARE(f.stored(id).value(QStringLiteral("datetime")).toString(), toIsoLocal(QDateTime(day, QTime(12, 0))));
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().first().toString(), snack);
        int starts = 0;
        for (const QString &slot : f.slotsOf(id))
            starts += slot.startsWith(u"due");
        QCOMPARE(starts, startAlarms);
    }

    // The start time picked on the card is the moment the start alarm rings.
    void startTimeMovesTheStartAlarm()
    {
        Fixture f;
        const qint64 id = f.addOrder();
        OrderCardState card;
        card.setInitialOrder(f.stored(id));
        await(card.pickStartDate(QDate(2026, 3, 20)));
        QCOMPARE(f.notifier->pending.value(startAlarmKey(id)).when, QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
        await(card.pickStartTime(8, 45));
        QCOMPARE(f.stored(id).value(QStringLiteral("datetime")).toString(), QStringLiteral("2026-03-20T08:45:00.000"));
        QCOMPARE(f.notifier->pending.value(startAlarmKey(id)).when, QDateTime(QDate(2026, 3, 20), QTime(8, 45)));
        QCOMPARE(f.notifier->pending.value(startDayBeforeKey(id)).when, QDateTime(QDate(2026, 3, 19), QTime(8, 45)));
    }

    void clearedStartCancelsItsFour()
    {
        Fixture f;
        const qint64 id = f.addOrder();
        OrderCardState card;
        card.setInitialOrder(f.stored(id));
        await(card.pickStartDate(QDate(2026, 3, 20)));
        QVERIFY(f.notifier->isPending(startAlarmKey(id)));
        QSignalSpy said(&card, &OrderCardState::snack);
        f.notifier->cancelled.clear();
        await(card.clearStartDate());
        QCOMPARE(f.stored(id).value(QStringLiteral("datetime")).toString(), QString());
        QCOMPARE(said.first().first().toString(), QStringLiteral("Дата начала очищена"));
        for (const NotificationKey &k : startAlarmKeys(id)) {
            QVERIFY(f.notifier->cancelled.contains(k));
            QVERIFY(!f.notifier->isPending(k));
        }
    }

    void deadlineMovesItsAlarmsAndItsOffsetSteps()
    {
        Fixture f;
        const qint64 id = f.addOrder(QStringLiteral("[{\"title\":\"Черновик\",\"offsetDays\":2}]"));
        OrderCardState card;
        card.setInitialOrder(f.stored(id));
        card.deadlineSet(QDate(2026, 3, 28));
        QTRY_VERIFY(f.notifier->isPending(deadlineAlarmKey(id)));
        QTRY_COMPARE(f.notifier->pending.value(stageAlarmKey(id, 0)).when, QDateTime(QDate(2026, 3, 26), QTime(10, 0)));
        QCOMPARE(f.notifier->pending.value(deadlineAlarmKey(id)).when, QDateTime(QDate(2026, 3, 28), QTime(10, 0)));

        card.deadlineClear();
        QTRY_VERIFY(f.slotsOf(id).isEmpty());
    }

    void stageActionsMoveStepAlarms()
    {
        Fixture f;
        const qint64 id = f.addOrder();
        OrderCardState card;
        card.setInitialOrder(f.stored(id));
        QVERIFY(await(card.addStage(QStringLiteral("Эскиз"))));
        QVERIFY(await(card.rescheduleStage(0, QDate(2026, 3, 20))));
        QCOMPARE(f.notifier->pending.value(stageAlarmKey(id, 0)).notification.title, QStringLiteral("Этап: Эскиз"));
        QVERIFY(await(card.toggleStageDone(0)));
        QVERIFY(!f.notifier->isPending(stageAlarmKey(id, 0)));
        QVERIFY(await(card.toggleStageDone(0)));
        QVERIFY(f.notifier->isPending(stageAlarmKey(id, 0)));
        QVERIFY(await(card.removeStage(0)));
        QVERIFY(!f.notifier->isPending(stageAlarmKey(id, 0)));
        QVERIFY(!f.notifier->isPending(stageDayBeforeKey(id, 0)));
    }

    void trashCancelsAllFortyEight()
    {
        Fixture f;
        const qint64 id = f.addOrder();
        OrderCardState card;
        card.setInitialOrder(f.stored(id));
        await(card.pickStartDate(QDate(2026, 3, 20)));
        QVERIFY(!f.slotsOf(id).isEmpty());
        f.notifier->cancelled.clear();
        QVERIFY(await(card.trashOrder()));
        QVERIFY(f.slotsOf(id).isEmpty());
        const QList<NotificationKey> all = orderAlarmKeys(id);
        for (const NotificationKey &k : all)
            QVERIFY2(f.notifier->cancelled.contains(k), qPrintable(k.text()));
    }
};

TARVOLEN_TEST_MAIN(TestCardAlarms)
#include "tst_cardalarms.moc"
