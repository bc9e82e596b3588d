#include "../common/loglines.h"
#include "../common/testenv.h"
#include "../common/testmain.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "platform/signalsound.h"
#include "platform/sleepwatch.h"
#include "reminders/importantevents.h"
#include "reminders/notificationservice.h"
#include "reminders/reminderengine.h"
#include "reminders/signaldelivery.h"
#include "reminders/signalnotifier.h"

#include <stdexcept>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

struct Delivered
{
    QString title;
    QString key;
    NotifyKind kind;
    bool loud;
};

// Records each delivery, then delivers for real (filing the key); throws at call `failAt`.
struct Recorder
{
    QList<Delivered> got;
    int calls = 0;
    int failAt = -1;
};

QCoro::Task<void> recordAndDeliver(Recorder *r, NotifySignal s, QString key, QString refType, qint64 refId)
{
    if (r->calls++ == r->failAt)
        throw std::runtime_error("delivery broke");
    r->got.append({s.title, key, s.kind, s.loud});
    QCoro::Task<void> delivery = deliverSignal(std::move(s), std::move(key), std::move(refType), refId);
    co_await std::move(delivery);
}

struct Fixture
{
    TestEnv env;
    FakeClock *clock = new FakeClock(kNow);
    Recorder rec;
    int newDays = 0;
    DesktopReminderEngine &engine = DesktopReminderEngine::instance();
    Fixture()
    {
        Clock::setInstance(std::unique_ptr<Clock>(clock));
        Notifier::setInstance(new FakeNotifier);
        SignalSound::setInstance(new FakeSignalSound);
        ImportantEventsService::instance().resetForTest();
        NotificationService::instance().resetForTest();
        SignalNotifier::instance().resetForTest();
        engine.resetForTest();
        engine.setDeliver([this](NotifySignal s, QString key, QString refType, qint64 refId) {
            return recordAndDeliver(&rec, std::move(s), std::move(key), std::move(refType), refId);
        });
        engine.setOnNewDay([this] { ++newDays; });
    }
    ~Fixture()
    {
        engine.resetForTest();
        SignalSound::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
    qint64 order(const QString &title, const QDateTime &deadline, const QString &checklist = {},
                 const QString &datetime = {})
    {
        return await(insertNote({{QStringLiteral("type"), kOrderType},
                                 {QStringLiteral("title"), title},
                                 {QStringLiteral("status"), QStringLiteral("В работе")},
                                 {QStringLiteral("deadline"), deadline.isValid() ? toIsoLocal(deadline) : QString()},
                                 {QStringLiteral("datetime"), datetime},
                                 {QStringLiteral("checklist"), checklist},
                                 {QStringLiteral("body"), QString()},
                                 {QStringLiteral("createdAt"), toIsoLocal(kNow.addDays(-30))}}));
    }
    void setCursor(const QString &text) { Prefs::instance().setValue(DesktopReminderEngine::kCursorKey, text); }
    void setCursor(const QDateTime &t) { setCursor(toIsoLocal(t)); }
    QString cursor() const { return Prefs::instance().string(DesktopReminderEngine::kCursorKey); }
    void pass() { await(engine.runReminderPass()); }
    QStringList titles() const
    {
        QStringList out;
        for (const Delivered &d : rec.got)
            out << d.title;
        return out;
    }
    QStringList feedKeys()
    {
        auto db = openDb();
        ImportantEventsService::instance().ensureImportantEventsTable(db);
        QStringList keys;
        for (const Row &r : db->rawQuery(QStringLiteral("SELECT dedupKey FROM important_events ORDER BY dedupKey")))
            keys << r.value(QStringLiteral("dedupKey")).toString();
        return keys;
    }
};

} // namespace

class TestReminderEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPassOnlyTakesTheCursor()
    {
        Fixture f;
        f.order(QStringLiteral("логотип"), kNow.addSecs(-600));
        const qint64 banner = f.order(QStringLiteral("баннер"), kNow.addSecs(30));
        f.pass();
        QVERIFY(f.rec.got.isEmpty());
        QCOMPARE(f.cursor(), toIsoLocal(kNow));
        f.clock->advanceMs(60'000);
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: баннер")});
        QCOMPARE(f.rec.got.first().key, QStringLiteral("rem-ship-%1-2026-03-14T12:00").arg(banner));
        QVERIFY(f.rec.got.first().loud);
        QCOMPARE(f.cursor(), toIsoLocal(kNow.addSecs(60)));
        QCOMPARE(countLogLines(QStringLiteral("сработало напоминаний: 1")), 1);
    }

    // Back after three days: only the last day counts.
    void absenceLooksBackOneDay()
    {
        Fixture f;
        f.order(QStringLiteral("давнее"), kNow.addDays(-2));
        f.order(QStringLiteral("вчерашнее"), kNow.addSecs(-12 * 3600));
        f.setCursor(kNow.addDays(-3));
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: вчерашнее")});
    }

    void itemAtTheCursorBelongsToThePreviousPass()
    {
        Fixture f;
        f.order(QStringLiteral("на курсоре"), kNow.addSecs(-60));
        f.order(QStringLiteral("сейчас"), kNow);
        f.setCursor(kNow.addSecs(-60));
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: сейчас")});
    }

    void manyDue_data()
    {
        QTest::addColumn<int>("due");
        QTest::addColumn<QString>("summary");
        QTest::newRow("4") << 4 << QStringLiteral("И ещё 1 напоминание");
        QTest::newRow("5") << 5 << QStringLiteral("И ещё 2 напоминания");
        QTest::newRow("14") << 14 << QStringLiteral("И ещё 11 напоминаний");
        QTest::newRow("25") << 25 << QStringLiteral("И ещё 22 напоминания");
    }
    // The three earliest as cards, the summary, and every one of them in the feed.
    void manyDue()
    {
        QFETCH(int, due);
        QFETCH(QString, summary);
        Fixture f;
        QStringList wanted;
        for (int i = due - 1; i >= 0; --i) // inserted latest first: the engine sorts by time
            f.order(QStringLiteral("заказ %1").arg(i, 2, 10, QLatin1Char('0')), kNow.addSecs(-3000 + i * 60));
        f.setCursor(kNow.addSecs(-3600));
        f.pass();
        QCOMPARE(f.rec.got.size(), 4);
        QCOMPARE(f.titles().mid(0, 3), (QStringList{QStringLiteral("Сдача: заказ 00"), QStringLiteral("Сдача: заказ 01"),
                                                    QStringLiteral("Сдача: заказ 02")}));
        const Delivered last = f.rec.got.last();
        QCOMPARE(last.title, summary);
        QVERIFY(last.key.isEmpty());
        QCOMPARE(last.kind, NotifyKind::system);
        QVERIFY(!last.loud);
        const QStringList keys = f.feedKeys();
        QCOMPARE(keys.size(), due);
        for (const QString &k : keys)
            QVERIFY2(k.startsWith(QLatin1String("rem-ship-")), qPrintable(k));
        QCOMPARE(countLogLines(QStringLiteral("сработало напоминаний: %1").arg(due)), 1);
        QCOMPARE(f.cursor(), toIsoLocal(kNow));
    }

    void summaryWords_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("title");
        QTest::newRow("11") << 11 << QStringLiteral("И ещё 11 напоминаний");
        QTest::newRow("21") << 21 << QStringLiteral("И ещё 21 напоминание");
        QTest::newRow("12") << 12 << QStringLiteral("И ещё 12 напоминаний");
        QTest::newRow("104") << 104 << QStringLiteral("И ещё 104 напоминания");
        QTest::newRow("111") << 111 << QStringLiteral("И ещё 111 напоминаний");
    }
    void summaryWords()
    {
        QFETCH(int, n);
        QFETCH(QString, title);
        QCOMPARE(DesktopReminderEngine::summaryTitle(n), title);
    }

    void switchesOffDeliverNothing()
    {
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("notif_deadlines"), false);
        Prefs::instance().setValue(QStringLiteral("notif_stages"), false);
        Prefs::instance().setValue(QStringLiteral("notif_escalation"), true);
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60), QStringLiteral("[{\"title\":\"эскиз\",\"datetime\":\"%1\"}]")
                                                                    .arg(toIsoLocal(kNow.addSecs(-30))),
                toIsoLocal(kNow.addSecs(-90)));
        f.setCursor(kNow.addSecs(-3600));
        f.pass();
        QVERIFY(f.rec.got.isEmpty());
        QCOMPARE(f.cursor(), toIsoLocal(kNow));
    }

    void stepsOnlyWithStagesOn()
    {
        Fixture f;
        Prefs::instance().setValue(QStringLiteral("notif_deadlines"), false);
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60),
                QStringLiteral("[{\"title\":\"эскиз\",\"datetime\":\"%1\"}]").arg(toIsoLocal(kNow.addSecs(-30))));
        f.setCursor(kNow.addSecs(-3600));
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Этап: эскиз")});
        QCOMPARE(f.rec.got.first().kind, NotifyKind::stage);
    }

    // A clock that ran ahead left the cursor in the future: the pass takes
    // now and the next minute delivers again, without repeating what was delivered.
    void futureCursorDoesNotSilence()
    {
        Fixture f;
        f.order(QStringLiteral("доставленное"), kNow.addSecs(-300));
        f.order(QStringLiteral("новое"), kNow.addSecs(30));
        f.setCursor(kNow.addSecs(-600));
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: доставленное")});
        f.setCursor(kNow.addDays(400)); // the RTC ran ahead
        f.clock->set(kNow.addSecs(-900));  // and came back
        f.pass();
        QCOMPARE(f.cursor(), toIsoLocal(kNow.addSecs(-900)));
        f.clock->set(kNow.addSecs(60));
        f.pass();
        QCOMPARE(f.titles(), (QStringList{QStringLiteral("Сдача: доставленное"), QStringLiteral("Сдача: новое")}));
    }

    void clockForwardDeliversTheGap()
    {
        Fixture f;
        f.order(QStringLiteral("через час"), kNow.addSecs(3600));
        f.setCursor(kNow);
        f.clock->set(kNow.addSecs(2 * 3600));
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: через час")});
    }

    void cursorJunk_data()
    {
        QTest::addColumn<QString>("cursor");
        QTest::newRow("junk") << QStringLiteral("вчера вечером");
        QTest::newRow("empty") << QString();
        QTest::newRow("year zero") << QStringLiteral("0000-01-01T00:00:00.000");
    }
    // An unreadable cursor is a first pass: nothing delivered, now stored, no stall.
    void cursorJunk()
    {
        QFETCH(QString, cursor);
        Fixture f;
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60));
        f.setCursor(cursor);
        f.pass();
        QVERIFY(f.rec.got.isEmpty());
        QCOMPARE(f.cursor(), toIsoLocal(kNow));
    }

    void farPastCursorLooksBackOneDay()
    {
        Fixture f;
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60));
        f.order(QStringLiteral("старое"), kNow.addDays(-5));
        f.setCursor(QStringLiteral("1970-01-01T00:00:00.000"));
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: логотип")});
    }

    // A delivery that throws: the cursor stays, the error is logged, and the
    // next pass delivers the rest without repeating the first.
    void failedPassLosesNothing()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.order(QStringLiteral("заказ %1").arg(i), kNow.addSecs(-600 + i * 60));
        const QString before = toIsoLocal(kNow.addSecs(-3600));
        f.setCursor(before);
        f.rec.failAt = 1;
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: заказ 0")});
        QCOMPARE(f.cursor(), before);
        QCOMPARE(countLogLines(QStringLiteral("проход напоминаний сорвался")), 1);
        f.rec.failAt = -1;
        f.clock->advanceMs(60'000);
        f.pass();
        QCOMPARE(f.titles(), (QStringList{QStringLiteral("Сдача: заказ 0"), QStringLiteral("Сдача: заказ 1"),
                                          QStringLiteral("Сдача: заказ 2")}));
        QCOMPARE(f.cursor(), toIsoLocal(kNow.addSecs(60)));
    }

    // A row edited between passes is read again, not taken from the last pass.
    void anEditedRowIsReadAgain()
    {
        Fixture f;
        const qint64 id = f.order(QStringLiteral("логотип"), kNow.addDays(2));
        f.setCursor(kNow.addSecs(-60));
        f.pass();
        QVERIFY(f.rec.got.isEmpty());
        await(updateNote(id, {{QStringLiteral("deadline"), toIsoLocal(kNow.addSecs(30))}}));
        f.clock->advanceMs(60'000);
        f.pass();
        QCOMPARE(f.titles(), QStringList{QStringLiteral("Сдача: логотип")});
        await(updateNote(id, {{QStringLiteral("title"), QStringLiteral("баннер")}, {QStringLiteral("deadline"), toIsoLocal(kNow.addSecs(90))}}));
        f.clock->advanceMs(60'000);
        f.pass();
        QCOMPARE(f.titles(), (QStringList{QStringLiteral("Сдача: логотип"), QStringLiteral("Сдача: баннер")}));
    }

    void aPassWhileOneRunsIsSkipped()
    {
        Fixture f;
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60));
        f.setCursor(kNow.addSecs(-3600));
        QCoro::Task<void> first = f.engine.runReminderPass();
        f.pass(); // the first is still waiting for the database
        await(std::move(first));
        QCOMPARE(f.rec.got.size(), 1);
    }

    // Held in the tray across midnight: the feed's own signals are looked for again.
    void newDayRunsTheGenerator()
    {
        Fixture f;
        f.clock->set(QDateTime(QDate(2026, 3, 14), QTime(23, 59)));
        f.pass();
        f.clock->advanceMs(30'000);
        f.pass();
        QCOMPARE(f.newDays, 0);
        f.clock->advanceMs(60'000);
        f.pass();
        QCOMPARE(f.newDays, 1);
        f.clock->advanceMs(60'000);
        f.pass();
        QCOMPARE(f.newDays, 1);
    }

    void wakeRunsAPassAtOnce()
    {
        Fixture f;
        SleepWatch watch;
        f.engine.followWakes(watch);
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60));
        f.setCursor(kNow.addSecs(-3600));
        Q_EMIT watch.resumed(kNow.addSecs(-7200));
        QTRY_COMPARE(f.rec.got.size(), 1);
        QCOMPARE(f.newDays, 1);
    }

    void startRunsOnceAndLogs()
    {
        Fixture f;
        f.setCursor(kNow.addSecs(-3600));
        f.order(QStringLiteral("логотип"), kNow.addSecs(-60));
        await(f.engine.startDesktopReminders());
        await(f.engine.startDesktopReminders());
        QCOMPARE(f.rec.got.size(), 1);
        QCOMPARE(countLogLines(QStringLiteral("десктопный движок напоминаний запущен")), 1);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestReminderEngine)
#include "tst_reminderengine.moc"
