#include "../common/testenv.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/dailyplan.h"
#include "reminders/notificationservice.h"

#include <QCoreApplication>
#include <ctime>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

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
        Prefs::instance().setValue(QStringLiteral("notif_digest"), true);
    }
    ~Fixture()
    {
        Clock::setInstance(nullptr);
        Notifier::setInstance(new FakeNotifier);
        NotificationService::instance().resetForTest();
    }
    void setNow(const QDateTime &t)
    {
        clock->set(t);
        notifier->now = t;
    }
    void addOrder(const QString &title, const QString &deadline, const QString &fee, const QDateTime &created)
    {
        await(insertNote(Row{{QStringLiteral("type"), kOrderType},
                             {QStringLiteral("title"), title},
                             {QStringLiteral("status"), QStringLiteral("В работе")},
                             {QStringLiteral("deadline"), deadline},
                             {QStringLiteral("fee"), fee},
                             {QStringLiteral("body"), QString()},
                             {QStringLiteral("createdAt"), toIsoLocal(created)}}));
    }
    std::optional<FakeNotifier::Scheduled> plan() const
    {
        const auto it = notifier->pending.constFind(NotificationService::dailyPlanKey());
        if (it == notifier->pending.cend())
            return std::nullopt;
        return *it;
    }
};

} // namespace

class TestDailyPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The next 09:00 by the calendar: 23 or 25 hours away across a change of summer time.
    void nextMorningByTheCalendar_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QTime nine(9, 0);
        QTest::newRow("08:59 plans today") << QDateTime(QDate(2026, 3, 14), QTime(8, 59)) << QDateTime(QDate(2026, 3, 14), nine);
        QTest::newRow("09:00 plans tomorrow") << QDateTime(QDate(2026, 3, 14), nine) << QDateTime(QDate(2026, 3, 15), nine);
        QTest::newRow("10:00 plans tomorrow") << QDateTime(QDate(2026, 3, 14), QTime(10, 0)) << QDateTime(QDate(2026, 3, 15), nine);
        QTest::newRow("spring change: 23 h") << QDateTime(QDate(2026, 3, 28), QTime(9, 0)) << QDateTime(QDate(2026, 3, 29), nine);
        QTest::newRow("autumn change: 25 h") << QDateTime(QDate(2026, 10, 24), QTime(9, 0)) << QDateTime(QDate(2026, 10, 25), nine);
        QTest::newRow("year end") << QDateTime(QDate(2026, 12, 31), QTime(23, 0)) << QDateTime(QDate(2027, 1, 1), nine);
    }
    void nextMorningByTheCalendar()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        const QDateTime at = DailyPlan::nextPlanMoment(now);
        QCOMPARE(at, expected);
        QCOMPARE(at.time(), QTime(9, 0));
    }

    // Planned at 10:00, the plan carries the next morning's figures, and a running app plans the day after.
    void planIsWrittenAsItFires()
    {
        Fixture f;
        await(DailyPlan::planDailyDigest());
        const auto planned = f.plan();
        QVERIFY(planned);
        QCOMPARE(planned->when, QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        QVERIFY(planned->notification.composeAtFire);

        // Written after planning: an order due that morning and one created on the planning day.
        f.addOrder(QStringLiteral("Логотип"), toIsoLocal(QDateTime(QDate(2026, 3, 15), QTime(18, 0))),
                   QStringLiteral("5000"), QDateTime(QDate(2026, 3, 14), QTime(11, 0)));
        f.addOrder(QStringLiteral("Старый"), QString(), QStringLiteral("7000"), QDateTime(QDate(2026, 3, 13), QTime(11, 0)));

        f.setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        await(f.notifier->fireDue(f.clock->now()));
        QCOMPARE(f.notifier->shown.size(), 1);
        const DesktopNotification shown = f.notifier->shown.first();
        QCOMPARE(shown.title, QStringLiteral("ТАРВОЛЕН: план на день"));
        QCOMPARE(shown.payload, QStringLiteral("digest"));
        // Yesterday is the day before the morning it fires (5 000), not the day it was planned (7 000).
        QCOMPARE(shown.body, QStringLiteral("1) Сдача · Логотип · в работе: 2 · доход за вчера: 5 000 ₽"));

        QTRY_VERIFY(f.plan().has_value());
        QCOMPARE(f.plan()->when, QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
    }

    void switchedOffPlansNothing()
    {
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("notif_digest"), false);
        await(DailyPlan::planDailyDigest());
        QVERIFY(!f.plan());
        QCOMPARE(f.notifier->cancelled.value(0), NotificationService::dailyPlanKey());
    }

    void emptyBusinessReadsTheCalmLine()
    {
        Fixture f;
        const QString text = await(DailyPlan::composeDailyPlanText(f.clock->now()));
        QCOMPARE(text, QStringLiteral("Пока заказов нет — самое время завести первый"));
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    TestDailyPlan test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dailyplan.moc"
