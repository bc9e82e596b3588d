// The app hands the agenda of the live orders to the money pulse and to the
// shell's urgent badge.
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "../orders/orderrows.h"
#include "app/screens.h"
#include "money/moneypulse.h"
#include "shell/shelldata.h"
#include "reminders/importantevents.h"
#include "reminders/notifyswitches.h"
#include "reminders/signalnotifier.h"

#include <QGuiApplication>

using namespace tarvolen;
using namespace tarvolen::test;

class TestAgendaWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agendaReachesPulseAndBadge()
    {
        TestEnv env;
        auto *clock = new FakeClock(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        const auto add = [](const QString &title, const QString &status, const QVariantMap &extra) {
            return await(insertNote(order(title, status, extra)));
        };
        add(QStringLiteral("Вчерашний"), QStringLiteral("В работе"), {{"deadline", "2026-03-13T18:00:00.000"}});
        add(QStringLiteral("Сегодняшний"), QStringLiteral("Новые"), {{"deadline", "2026-03-14"}});
        add(QStringLiteral("Сданный"), QStringLiteral("Завершено"), {{"deadline", "2026-03-14"}});
        add(QStringLiteral("Неделя"), QStringLiteral("В работе"), {{"datetime", "2026-03-18T09:00:00.000"}});
        add(QStringLiteral("Удалённый"), QStringLiteral("В работе"),
            {{"deadline", "2026-03-14"}, {"deletedAt", "2026-03-10T10:00:00.000"}});

        registerScreens();

        QCOMPARE(await(ShellData::instance().countUrgent()), 2);

        const MoneyPulse pulse = await(computeMoneyPulse());
        QCOMPARE(pulse.urgentAgendaCount, 2);
        QStringList got;
        for (const QVariant &v : pulse.agenda) {
            const QVariantMap m = v.toMap();
            got << m.value(QStringLiteral("label")).toString() + u'|' + m.value(QStringLiteral("bucket")).toString();
        }
        QCOMPARE(got, (QStringList{"Сдача · Вчерашний|overdue", "Сдача · Сегодняшний|today", "Начало · Неделя|soon"}));

        ShellData::reset();
        setAgendaSource({});
        Clock::setInstance(nullptr);
    }

    // The notification settings' check shows an in-app card and files nothing.
    void settingsCheckShowsACard()
    {
        TestEnv env;
        registerScreens();
        SignalNotifier &cards = SignalNotifier::instance();
        cards.resetForTest();
        cards.overlayMounted();
        QVERIFY(NotifyHooks::instance().deliverTestSignal);
        await(NotifyHooks::instance().deliverTestSignal(QStringLiteral("Проверка связи"), QStringLiteral("Так выглядит напоминание ТАРВОЛЕНА.")));
        QCOMPARE(cards.count(), 1);
        QCOMPARE(cards.signalOf(cards.cardIds().first()).kind, NotifyKind::system);
        auto db = openDb();
        ImportantEventsService::instance().ensureImportantEventsTable(db);
        QCOMPARE(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM important_events")).value(0).value(QStringLiteral("c")).toInt(), 0);
        cards.resetForTest();
    }
};

TARVOLEN_TEST_MAIN(TestAgendaWiring)
#include "tst_agendawiring.moc"
