#include "../common/testenv.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationids.h"
#include "reminders/notificationservice.h"
#include "reminders/notifyswitches.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <ctime>
#include <stdexcept>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Europe/Berlin (set in main): 14 March 2026, a Saturday, before the spring change on 29 March.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 5, 27));

QString at(int month, int day, int hour = 0, int minute = 0)
{
    return toIsoLocal(QDateTime(QDate(2026, month, day), QTime(hour, minute)));
}

QString stepsJson(const QList<QVariantMap> &steps)
{
    QJsonArray list;
    for (const QVariantMap &s : steps)
        list.append(QJsonObject::fromVariantMap(s));
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QVariantMap step(const QString &title, const QString &datetime, bool done = false)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("datetime"), datetime}, {QStringLiteral("done"), done}};
}

// Throws from the Nth schedule call on: a pass that breaks half-way.
class BreakingNotifier final : public Notifier
{
public:
    int allowed = 0;
    FakeNotifier inner;
    QCoro::Task<bool> show(const DesktopNotification &n) override { return inner.show(n); }
    bool schedule(const DesktopNotification &n, const QDateTime &when) override
    {
        if (allowed-- <= 0)
            throw std::runtime_error("очередь сломалась");
        return inner.schedule(n, when);
    }
    QCoro::Task<void> cancel(const NotificationKey &key) override { return inner.cancel(key); }
    int pendingCount() const override { return inner.pendingCount(); }
    QCoro::Task<NotifierStatus> queryStatus() override { return inner.queryStatus(); }
};

struct Planner
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNow);
    FakeNotifier *notifier = nullptr;

    explicit Planner(const QDateTime &now = kNow)
    {
        clock->set(now);
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        freshProcess();
    }
    ~Planner()
    {
        AlarmPlanner::resetForTest();
        Clock::setInstance(nullptr);
        Notifier::setInstance(new FakeNotifier);
        NotificationService::instance().resetForTest();
    }
    // What a new start on the same profile begins with: an empty queue and no memory of earlier passes.
    void freshProcess()
    {
        notifier = new FakeNotifier;
        notifier->now = clock->now();
        Notifier::setInstance(notifier);
        NotificationService::instance().resetForTest();
        AlarmPlanner::resetForTest();
    }
    void setNow(const QDateTime &t)
    {
        clock->set(t);
        notifier->now = t;
    }
    qint64 add(const QString &title, const QString &datetime, const QString &deadline = {},
               const QString &checklist = {}, const QString &status = QStringLiteral("В работе"),
               std::optional<qint64> id = std::nullopt)
    {
        Row r{{QStringLiteral("type"), kOrderType},      {QStringLiteral("title"), title},
              {QStringLiteral("datetime"), datetime},    {QStringLiteral("deadline"), deadline},
              {QStringLiteral("checklist"), checklist},  {QStringLiteral("status"), status},
              {QStringLiteral("body"), QString()},       {QStringLiteral("createdAt"), toIsoLocal(clock->now())}};
        if (id)
            r.insert(QStringLiteral("id"), *id);
        return await(insertNote(r));
    }
    void update(qint64 id, const QString &column, const QVariant &value)
    {
        Row r;
        r.insert(column, value);
        await(updateNote(id, r));
    }
    void resync(AlarmPlanner::Resync mode = AlarmPlanner::Resync::IfChanged)
    {
        await(AlarmPlanner::resyncAllAlarms(mode));
    }
    // "slot@moment" of what waits for the record, sorted.
    QStringList pending(qint64 record) const
    {
        QStringList out;
        for (auto it = notifier->pending.cbegin(); it != notifier->pending.cend(); ++it)
            if (it.key().record == record && it.key().kind != u"next_up")
                out << it.key().slot + QLatin1Char('@') + it->when.toString(QStringLiteral("MM-dd HH:mm"));
        std::sort(out.begin(), out.end());
        return out;
    }
    QStringList pendingSlots(qint64 record) const
    {
        QStringList out;
        for (auto it = notifier->pending.cbegin(); it != notifier->pending.cend(); ++it)
            if (it.key().record == record)
                out << it.key().slot;
        std::sort(out.begin(), out.end());
        return out;
    }
    int logged(const QString &needle) const { return int(LogService::instance().lines().filter(needle).size()); }
    int passes() const { return logged(QStringLiteral("перевешено при старте")) + logged(QStringLiteral("перевешивание не нужно")); }
    // Every entry ever queued has a valid moment not before the clock.
    bool allQueuedValid() const
    {
        for (const auto &s : notifier->scheduled)
            if (!s.when.isValid() || s.when < clock->now())
                return false;
        return true;
    }
    QString nextUpShown() const
    {
        for (auto it = notifier->shown.crbegin(); it != notifier->shown.crend(); ++it)
            if (it->key == NotificationService::nextUpKey())
                return it->title + QStringLiteral(" | ") + it->body;
        return {};
    }
    bool nextUpHidden() const
    {
        return !notifier->cancelled.isEmpty() && notifier->cancelled.last() == NotificationService::nextUpKey();
    }
};

} // namespace

class TestAlarmPlanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The planner's table: moments, the midnight rule, exact 24 h, past moments skipped.
    void momentsOfOneRow_data()
    {
        QTest::addColumn<QString>("datetime");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("checklist");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("deadline at 00:00 rings at 10:00")
            << QString() << QStringLiteral("2026-03-20") << QString()
            << QStringList{"ship-1d@03-19 10:00", "ship-nag0@03-20 10:10", "ship-nag1@03-20 10:20", "ship@03-20 10:00"};
        QTest::newRow("start at 00:00 rings at 00:00")
            << at(3, 20) << QString() << QString()
            << QStringList{"due-1d@03-19 00:00", "due-nag0@03-20 00:10", "due-nag1@03-20 00:20", "due@03-20 00:00"};
        QTest::newRow("deadline 20 h away: no day-before")
            << QString() << at(3, 15, 5, 5) << QString()
            << QStringList{"ship-nag0@03-15 05:15", "ship-nag1@03-15 05:25", "ship@03-15 05:05"};
        QTest::newRow("day-before is 24 h, not a calendar day, over the spring change")
            << at(3, 29, 12) << QString() << QString()
            << QStringList{"due-1d@03-28 11:00", "due-nag0@03-29 12:10", "due-nag1@03-29 12:20", "due@03-29 12:00"};
        QTest::newRow("past start, nags still ahead")
            << at(3, 14, 9, 0) << QString() << QString() << QStringList{"due-nag0@03-14 09:10", "due-nag1@03-14 09:20"};
        QTest::newRow("steps: 00:00 moves to 10:00, 14:30 stays, day-before at 10:00")
            << QString() << QString()
            << stepsJson({step(QStringLiteral("Эскиз"), at(3, 20)), step(QStringLiteral("Монтаж"), at(3, 21, 14, 30))})
            << QStringList{"stage0-1d@03-19 10:00", "stage0@03-20 10:00", "stage1-1d@03-20 10:00", "stage1@03-21 14:30"};
        QTest::newRow("step by offset from the deadline, done step keeps its slot")
            << QString() << at(3, 25, 18)
            << stepsJson({step(QStringLiteral("Готово"), at(3, 20), true),
                          QVariantMap{{QStringLiteral("title"), QStringLiteral("Черновик")}, {QStringLiteral("offsetDays"), 3}}})
            << QStringList{"ship-1d@03-24 18:00", "ship-nag0@03-25 18:10", "ship-nag1@03-25 18:20", "ship@03-25 18:00",
                           "stage1-1d@03-21 10:00", "stage1@03-22 10:00"};
        QTest::newRow("step by its text's suffix, against the deadline's year")
            << QString() << at(3, 25, 18)
            << stepsJson({QVariantMap{{QStringLiteral("text"), QStringLiteral("Смонтировать ролик — до 18.03")}}})
            << QStringList{"ship-1d@03-24 18:00", "ship-nag0@03-25 18:10", "ship-nag1@03-25 18:20", "ship@03-25 18:00",
                           "stage0-1d@03-17 10:00", "stage0@03-18 10:00"};
    }
    void momentsOfOneRow()
    {
        QFETCH(QString, datetime);
        QFETCH(QString, deadline);
        QFETCH(QString, checklist);
        QFETCH(QStringList, expected);
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), datetime, deadline, checklist);
        p.resync();
        QCOMPARE(p.pending(id), expected);
        QVERIFY(p.allQueuedValid());
    }

    void textsAndChannels()
    {
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12), at(3, 22, 18),
                                stepsJson({QVariantMap{{QStringLiteral("text"), QStringLiteral("❗ Эскиз — до 18.03")}}}));
        p.update(id, QStringLiteral("location"), QStringLiteral("  Студия  "));
        p.resync();
        const auto n = [&](const NotificationKey &k) { return p.notifier->pending.value(k).notification; };
        QCOMPARE(n(startAlarmKey(id)).title, QStringLiteral("Срок: Логотип"));
        QCOMPARE(n(startAlarmKey(id)).body, QStringLiteral("Локация: Студия"));
        QCOMPARE(n(startAlarmKey(id)).channel, QStringLiteral("alarm_channel"));
        QCOMPARE(n(startDayBeforeKey(id)).channel, QStringLiteral("tasks_channel"));
        QCOMPARE(n(startNagKey(id, 1)).body, QStringLiteral("Срок прошёл 20 минут назад. Открой ТАРВОЛЕН"));
        QCOMPARE(n(deadlineAlarmKey(id)).title, QStringLiteral("Сдача: Логотип"));
        QCOMPARE(n(deadlineNagKey(id, 0)).title, QStringLiteral("Всё ещё ждёт: Логотип"));
        QCOMPARE(n(deadlineDayBeforeKey(id)).title, QStringLiteral("Завтра сдача: Логотип"));
        QCOMPARE(n(stageAlarmKey(id, 0)).title, QStringLiteral("Этап: Эскиз"));
        QCOMPARE(n(stageAlarmKey(id, 0)).body, QStringLiteral("Проект «Логотип»"));
        QCOMPARE(n(stageAlarmKey(id, 0)).channel, QStringLiteral("tasks_channel"));
        QCOMPARE(n(stageDayBeforeKey(id, 0)).body, QStringLiteral("Проект «Логотип» — подготовься"));
        QCOMPARE(n(stageAlarmKey(id, 0)).key.id, stageAlarmId(id, 0));
        QVERIFY(n(startAlarmKey(id)).payload.isEmpty());
    }

    void onlyTwentyStepSlotsRing()
    {
        Planner p;
        QList<QVariantMap> steps;
        for (int i = 0; i < 25; ++i)
            steps << step(QStringLiteral("Этап %1").arg(i), at(3, 20, 11, i), i == 1);
        const qint64 id = p.add(QStringLiteral("Клип"), QString(), QString(), stepsJson(steps));
        p.resync();
        QStringList expected;
        for (int j = 0; j < 20; ++j)
            if (j != 1)
                expected << QStringLiteral("stage%1").arg(j) << QStringLiteral("stage%1-1d").arg(j);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(p.pendingSlots(id), expected);
        QCOMPARE(p.logged(QStringLiteral("перевешено при старте: сроков 0, этапов 24")), 1);
    }

    void nextUpNamesTheNearestMoment()
    {
        Planner p;
        p.add(QStringLiteral("Позже"), at(3, 21, 14));
        p.add(QStringLiteral("Первый"), at(3, 20, 14), at(3, 20, 14));
        p.add(QStringLiteral("Второй"), at(3, 20, 14));
        p.add(QStringLiteral("Прошлое"), at(3, 1, 14));
        p.resync();
        QCOMPARE(p.nextUpShown(), QStringLiteral("Срок: Первый | 20 марта 2026, 14:00"));
        QCOMPARE(AlarmPlanner::nextUpAt(), QDateTime(QDate(2026, 3, 20), QTime(14, 0)));
    }

    void nextUpHiddenWhenOffOrNothingAhead()
    {
        Planner p;
        p.add(QStringLiteral("Прошлое"), at(3, 1, 14));
        p.resync();
        QVERIFY(p.nextUpHidden());
        QVERIFY(p.nextUpShown().isEmpty());

        p.add(QStringLiteral("Впереди"), at(3, 20, 14));
        Prefs::instance().setValue(QStringLiteral("notif_next_up"), false);
        p.resync();
        QVERIFY(p.nextUpHidden());
        QVERIFY(p.nextUpShown().isEmpty());
    }

    // A restart on the same day with unchanged rows: the queue of the new process is empty, so it plans again.
    void freshProcessOnTheSameProfilePlansAgain()
    {
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12));
        p.resync();
        QCOMPARE(p.pendingSlots(id).size(), 4);
        QVERIFY(!Prefs::instance().string(AlarmPlanner::kFingerprintKey).isEmpty());
        p.resync();
        QCOMPARE(p.logged(QStringLiteral("перевешивание не нужно: данные не менялись")), 1);

        p.freshProcess();
        QVERIFY(p.pendingSlots(id).isEmpty());
        p.resync();
        QCOMPARE(p.pendingSlots(id).size(), 4);
        QCOMPARE(p.logged(QStringLiteral("перевешивание не нужно: данные не менялись")), 1);
    }

    void brokenPassIsNotRemembered()
    {
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12));
        auto *breaking = new BreakingNotifier;
        breaking->inner.now = p.clock->now();
        breaking->allowed = 2;
        Notifier::setInstance(breaking);
        p.resync();
        QCOMPARE(p.logged(QStringLiteral("перевешивание будильников сорвалось")), 1);
        QVERIFY(Prefs::instance().string(AlarmPlanner::kFingerprintKey).isEmpty());

        p.freshProcess();
        // Same rows, same day: the broken pass must not count as done.
        p.resync();
        QCOMPARE(p.pendingSlots(id).size(), 4);
        QCOMPARE(p.logged(QStringLiteral("перевешивание не нужно")), 0);
    }

    void oneResyncAtATimeAndOneMoreQueued()
    {
        Planner p;
        const qint64 first = p.add(QStringLiteral("Первый"), at(3, 20, 12));
        auto running = AlarmPlanner::resyncAllAlarms();
        QVERIFY(AlarmPlanner::resyncRunning());
        // Written after the running pass read its rows: only a queued pass sees it.
        const qint64 second = p.add(QStringLiteral("Второй"), at(3, 21, 12));
        auto queued = AlarmPlanner::resyncAllAlarms();
        auto alsoQueued = AlarmPlanner::resyncAllAlarms();
        await(std::move(alsoQueued));
        QCOMPARE(p.pendingSlots(second).size(), 4);
        await(std::move(queued));
        await(std::move(running));
        QVERIFY(!AlarmPlanner::resyncRunning());
        QCOMPARE(p.passes(), 2);
        QCOMPARE(p.pendingSlots(first).size(), 4);
    }

    // Whatever a pass does not plan is cancelled: finished rows, trash, cleared dates, old step slots.
    void whatLeftThePlanLeavesNoEntry_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("left");
        const QStringList none;
        QTest::newRow("Завершено") << "status" << QVariant(QStringLiteral("Завершено")) << none;
        QTest::newRow("Отменено") << "status" << QVariant(QStringLiteral("Отменено")) << none;
        QTest::newRow("ticked выполнено") << "status" << QVariant(QStringLiteral("выполнено")) << none;
        QTest::newRow("Готово") << "status" << QVariant(QStringLiteral("Готово")) << none;
        QTest::newRow("trashed") << "deletedAt" << QVariant(at(3, 14, 9)) << none;
        QTest::newRow("start cleared")
            << "datetime" << QVariant(QString())
            << QStringList{"ship", "ship-1d", "ship-nag0", "ship-nag1", "stage0", "stage0-1d", "stage1", "stage1-1d"};
        QTest::newRow("deadline cleared")
            << "deadline" << QVariant()
            << QStringList{"due", "due-1d", "due-nag0", "due-nag1", "stage0", "stage0-1d", "stage1", "stage1-1d"};
        QTest::newRow("step removed")
            << "checklist" << QVariant(stepsJson({step(QStringLiteral("Монтаж"), at(3, 22, 12))}))
            << QStringList{"due", "due-1d", "due-nag0", "due-nag1", "ship", "ship-1d", "ship-nag0", "ship-nag1", "stage0", "stage0-1d"};
        QTest::newRow("step done")
            << "checklist"
            << QVariant(stepsJson({step(QStringLiteral("Эскиз"), at(3, 21, 12)), step(QStringLiteral("Монтаж"), at(3, 22, 12), true)}))
            << QStringList{"due", "due-1d", "due-nag0", "due-nag1", "ship", "ship-1d", "ship-nag0", "ship-nag1", "stage0", "stage0-1d"};
        QTest::newRow("still open") << "status" << QVariant(QStringLiteral("Новые"))
                                    << QStringList{"due", "due-1d", "due-nag0", "due-nag1", "ship", "ship-1d", "ship-nag0",
                                                   "ship-nag1", "stage0", "stage0-1d", "stage1", "stage1-1d"};
    }
    void whatLeftThePlanLeavesNoEntry()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QStringList, left);
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12), at(3, 25, 18),
                                stepsJson({step(QStringLiteral("Эскиз"), at(3, 21, 12)), step(QStringLiteral("Монтаж"), at(3, 22, 12))}));
        const qint64 other = p.add(QStringLiteral("Соседний"), at(3, 20, 12));
        p.resync();
        QCOMPARE(p.pendingSlots(id).size(), 12);
        p.update(id, column, value);
        p.resync();
        QCOMPARE(p.pendingSlots(id), left);
        QCOMPARE(p.pendingSlots(other).size(), 4);
    }

    // An alarm that already rang stays wanted: a resync for another row does not close it.
    void rungAlarmIsNotClosedByAnotherRowsChange()
    {
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 14, 9, 30));
        p.resync();
        p.setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 31)));
        await(p.notifier->fireDue(p.clock->now()));
        p.add(QStringLiteral("Новый"), at(3, 20, 12));
        p.resync();
        QVERIFY(!p.notifier->cancelled.contains(startAlarmKey(id)));
        QCOMPARE(p.pendingSlots(id), (QStringList{"due-nag0", "due-nag1"}));
    }

    void dataChangeResyncsAfterAQuietSpell()
    {
        Planner p;
        AlarmPlanner::watchDataChanges();
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12));
        p.resync();
        p.update(id, QStringLiteral("status"), QStringLiteral("Завершено"));
        notifyDataChanged();
        QTest::qWait(500);
        notifyDataChanged(); // a burst counts once, from its last change
        QTest::qWait(1000);
        QCOMPARE(p.pendingSlots(id).size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(p.pendingSlots(id).isEmpty(), 5000);
        QCOMPARE(p.passes(), 2);
    }

    // A switch's resync plans again over unchanged rows.
    void switchResyncIgnoresTheFingerprint()
    {
        Planner p;
        Prefs::instance().setValue(QStringLiteral("notif_next_up"), false);
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12));
        p.resync();
        QVERIFY(p.nextUpShown().isEmpty());

        Prefs::instance().setValue(QStringLiteral("notif_next_up"), true);
        p.resync(AlarmPlanner::Resync::Always);
        QCOMPARE(p.nextUpShown(), QStringLiteral("Срок: Логотип | 20 марта 2026, 12:00"));

        Prefs::instance().setValue(QStringLiteral("notif_escalation"), false);
        p.resync(AlarmPlanner::Resync::Always);
        QCOMPARE(p.pendingSlots(id), (QStringList{"due", "due-1d"}));
        QCOMPARE(p.logged(QStringLiteral("перевешивание не нужно")), 0);
    }

    void switchesOffPlanNothingOfTheirKind_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("slots");
        QTest::newRow("deadlines off") << "notif_deadlines" << QStringList{"stage0", "stage0-1d"};
        QTest::newRow("stages off") << "notif_stages"
                                    << QStringList{"due", "due-1d", "due-nag0", "due-nag1", "ship", "ship-1d", "ship-nag0", "ship-nag1"};
    }
    void switchesOffPlanNothingOfTheirKind()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, slots);
        Planner p;
        Prefs::instance().setValue(key, false);
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12), at(3, 25, 18),
                                stepsJson({step(QStringLiteral("Эскиз"), at(3, 21, 12))}));
        p.resync();
        QCOMPARE(p.pendingSlots(id), slots);
    }

    // A switch acts on what is already planned, with no data change after it.
    void switchingOffTakesDownWhatIsPlanned_data() { switchesOffPlanNothingOfTheirKind_data(); }
    void switchingOffTakesDownWhatIsPlanned()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, slots);
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12), at(3, 25, 18),
                                stepsJson({step(QStringLiteral("Эскиз"), at(3, 21, 12))}));
        p.resync();
        const QStringList all = p.pendingSlots(id);
        QCOMPARE(all.size(), 10);
        await(applyNotifySwitch(key, false));
        QCOMPARE(p.pendingSlots(id), slots);
        await(applyNotifySwitch(key, true));
        QCOMPARE(p.pendingSlots(id), all);
    }

    // Two records whose numbers are equal both keep their alarm.
    void collidingPairKeepsBoth()
    {
        Planner p;
        const qint64 a = p.add(QStringLiteral("Шаги"), QString(), QString(),
                               stepsJson({step(QStringLiteral("0"), QString()), step(QStringLiteral("1"), QString()),
                                          step(QStringLiteral("2"), QString()), step(QStringLiteral("3"), at(3, 20, 12))}),
                               QStringLiteral("В работе"), 1900000001000025);
        const qint64 b = p.add(QStringLiteral("Сдача"), QString(), at(3, 21, 12), QString(), QStringLiteral("В работе"),
                               1900000000184533);
        QCOMPARE(stageAlarmId(a, 3), deadlineAlarmId(b));
        p.resync();
        QVERIFY(p.notifier->isPending(stageAlarmKey(a, 3)));
        QVERIFY(p.notifier->isPending(deadlineAlarmKey(b)));
        QCOMPARE(p.notifier->pending.value(stageAlarmKey(a, 3)).notification.title, QStringLiteral("Этап: 3"));
        QCOMPARE(p.notifier->pending.value(deadlineAlarmKey(b)).notification.title, QStringLiteral("Сдача: Сдача"));
    }

    // Planned just after midnight, a step at 00:00 today still rings at 10:00.
    void midnightStepPlannedAfterMidnight()
    {
        Planner p(QDateTime(QDate(2026, 3, 14), QTime(1, 0)));
        const qint64 id = p.add(QStringLiteral("Клип"), QString(), QString(), stepsJson({step(QStringLiteral("Эскиз"), at(3, 14))}));
        p.resync();
        QCOMPARE(p.pending(id), QStringList{"stage0@03-14 10:00"});
        QCOMPARE(p.nextUpShown(), QStringLiteral("Этап: Эскиз | 14 марта 2026, 10:00"));

        const QList<QVariantMap> steps{step(QStringLiteral("Эскиз"), at(3, 14))};
        await(NotificationService::instance().cancelOrderAlarms(id));
        QVERIFY(await(AlarmPlanner::scheduleOrderStepAlarms(id, QStringLiteral("Клип"), QString(), steps)));
        QCOMPARE(p.pending(id), QStringList{"stage0@03-14 10:00"});
    }

    void savedDeadlineMovesOnlyItsAlarms()
    {
        Planner p;
        const qint64 id = p.add(QStringLiteral("Логотип"), at(3, 20, 12), at(3, 25, 18));
        p.resync();
        p.notifier->cancelled.clear();
        p.update(id, QStringLiteral("deadline"), QString());
        QVERIFY(!await(AlarmPlanner::saveOrderDeadline(id, QStringLiteral("Логотип"), QString(), {})));
        QSet<NotificationKey> cancelled(p.notifier->cancelled.begin(), p.notifier->cancelled.end());
        for (const NotificationKey &k : deadlineAlarmKeys(id))
            QVERIFY2(cancelled.contains(k), qPrintable(k.text()));
        QCOMPARE(p.pendingSlots(id), (QStringList{"due", "due-1d", "due-nag0", "due-nag1"}));

        p.update(id, QStringLiteral("deadline"), at(3, 26, 18));
        QVERIFY(await(AlarmPlanner::saveOrderDeadline(id, QStringLiteral("Логотип"), at(3, 26, 18), {})));
        QTRY_VERIFY(!AlarmPlanner::resyncRunning());
        QCOMPARE(p.notifier->pending.value(deadlineAlarmKey(id)).when, QDateTime(QDate(2026, 3, 26), QTime(18, 0)));
    }

    void personalTaskReminder()
    {
        Planner p;
        QVERIFY(await(AlarmPlanner::schedulePersonalTaskReminder(77, QStringLiteral("Позвонить"), at(3, 20, 12))));
        QCOMPARE(p.notifier->pending.value(startAlarmKey(77)).notification.body, QStringLiteral("Пора заняться заказом"));
        p.notifier->cancelled.clear();
        QVERIFY(!await(AlarmPlanner::schedulePersonalTaskReminder(77, QStringLiteral("Позвонить"), QString())));
        const QList<NotificationKey> all = orderAlarmKeys(77);
        QCOMPARE(QSet<NotificationKey>(p.notifier->cancelled.begin(), p.notifier->cancelled.end()),
                 QSet<NotificationKey>(all.begin(), all.end()));
        QVERIFY(p.pendingSlots(77).isEmpty());
        // Switched off: nothing set, and the answer says so.
        Prefs::instance().setValue(QStringLiteral("notif_deadlines"), false);
        QVERIFY(!await(AlarmPlanner::schedulePersonalTaskReminder(77, QStringLiteral("Позвонить"), at(3, 20, 12))));
    }

    // Junk in the rows and preferences: nothing invalid is queued, nothing crashes, the pass completes.
    void badInput_data()
    {
        QTest::addColumn<QString>("datetime");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("checklist");
        QTest::addColumn<int>("stepSlots");
        const QString future = at(3, 20, 12);
        QTest::newRow("checklist not JSON") << QString() << QString() << QStringLiteral("[{\"title\":") << 0;
        QTest::newRow("checklist an object") << QString() << QString() << QStringLiteral("{\"title\":\"x\"}") << 0;
        QTest::newRow("non-objects dropped before numbering")
            << QString() << QString()
            << QStringLiteral("[1,\"x\",null,{\"title\":\"Эскиз\",\"datetime\":\"%1\"}]").arg(future) << 2;
        QTest::newRow("done as text stays open")
            << QString() << QString() << QStringLiteral("[{\"title\":\"Эскиз\",\"done\":\"true\",\"datetime\":\"%1\"}]").arg(future) << 2;
        QTest::newRow("offsetDays junk")
            << QString() << at(3, 25, 18)
            << QStringLiteral("[{\"title\":\"a\",\"offsetDays\":\"x\"},{\"title\":\"b\",\"offsetDays\":3.5},"
                              "{\"title\":\"c\",\"offsetDays\":1000000000},{\"title\":\"d\",\"offsetDays\":[]}]")
            << -1;
        QTest::newRow("junk dates") << QStringLiteral("завтра") << QStringLiteral("2026-13-45") << QStringLiteral("[{\"datetime\":\"31.02\"}]") << 0;
        QTest::newRow("blank dates") << QStringLiteral("   ") << QStringLiteral("\t") << QString() << 0;
        QTest::newRow("far years") << QStringLiteral("99999-01-01") << QStringLiteral("0000-01-01") << QString() << 0;
        QTest::newRow("control characters") << future + QChar(0x0007) << QString() << QString() << 0;
        QString many = QStringLiteral("[");
        for (int i = 0; i < 1000; ++i)
            many += (i ? QStringLiteral(",") : QString()) + QStringLiteral("{\"title\":\"s%1\",\"datetime\":\"%2\"}").arg(i).arg(future);
        many += QLatin1Char(']');
        QTest::newRow("1000 steps") << QString() << QString() << many << 40;
    }
    void badInput()
    {
        QFETCH(QString, datetime);
        QFETCH(QString, deadline);
        QFETCH(QString, checklist);
        QFETCH(int, stepSlots);
        Planner p;
        Prefs::instance().setValue(QStringLiteral("notif_stages"), QStringLiteral("мусор"));
        Prefs::instance().setValue(AlarmPlanner::kFingerprintKey, QStringLiteral("\x01\x02"));
        const qint64 id = p.add(QStringLiteral("Логотип"), datetime, deadline, checklist);
        p.resync();
        QVERIFY(p.allQueuedValid());
        QCOMPARE(p.logged(QStringLiteral("сорвалось")), 0);
        QCOMPARE(p.logged(QStringLiteral("перевешено при старте")), 1);
        int steps = 0;
        for (const QString &slot : p.pendingSlots(id))
            steps += slot.startsWith(u"stage");
        if (stepSlots >= 0)
            QCOMPARE(steps, stepSlots);
        QVERIFY(steps <= 40);
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    TestAlarmPlanner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmplanner.moc"
