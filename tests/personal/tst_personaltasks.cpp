#include "alarmfixture.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "orders/orderstore.h"
#include "personal/personalsnapshot.h"
#include "personal/personaltasks.h"
#include "personal/trash/trash.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"
#include "time/dayjournal.h"

#include <QCoreApplication>
#include <ctime>

using namespace tarvolen;
using namespace tarvolen::test;

Q_DECLARE_METATYPE(tarvolen::LifeBucket)

namespace {
// Europe/Berlin (set in main); 10 March 2026 is a Tuesday.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

QString at(int month, int day, int hour = 10, int minute = 0, int year = 2026)
{
    return toIsoLocal(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

Row row(std::initializer_list<std::pair<QString, QVariant>> values)
{
    Row r;
    for (const auto &[k, v] : values)
        r.insert(k, v);
    return r;
}

QList<qint64> idsOf(const QList<PersonalTask> &tasks)
{
    QList<qint64> out;
    for (const PersonalTask &t : tasks)
        out << t.id;
    return out;
}
} // namespace

class TestPersonalTasks : public QObject
{
    Q_OBJECT
private:
    AlarmFixture m_fx;

    std::shared_ptr<Database> db() { return await(DatabaseService::instance().getDatabase()); }
    qint64 insert(Row values)
    {
        if (!values.contains(QStringLiteral("body")))
            values.insert(QStringLiteral("body"), QString());
        values.insert(QStringLiteral("createdAt"), toIsoLocal(kNow));
        return db()->insert(QStringLiteral("notes"), values);
    }
    QStringList pendingSlots(qint64 record) const
    {
        QStringList out;
        for (auto it = m_fx.notifier->pending.cbegin(); it != m_fx.notifier->pending.cend(); ++it)
            if (it.key().record == record)
                out << it.key().kind + QLatin1Char('/') + it.key().slot;
        std::sort(out.begin(), out.end());
        return out;
    }

private Q_SLOTS:
    void init() { m_fx.setUp(kNow); }
    void cleanup()
    {
        ChangePulse::instance().stop();
        m_fx.tearDown();
    }

    void personalCondition_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QVariant>("clientId");
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<bool>("personal");
        const QVariant none;
        QTest::newRow("note, work category") << QVariant("заметка") << QVariant("рабочее") << none << false << true;
        QTest::newRow("event") << QVariant("событие") << none << none << false << true;
        QTest::newRow("task, personal category") << QVariant("задача") << QVariant("личное") << none << false << true;
        QTest::newRow("task, home category") << QVariant("задача") << QVariant("бытовое") << none << false << true;
        QTest::newRow("task, work category: an order") << QVariant("задача") << QVariant("рабочее") << none << false << false;
        QTest::newRow("task without category") << QVariant("задача") << none << none << false << false;
        QTest::newRow("note with a client") << QVariant("заметка") << QVariant("личное") << QVariant(7) << false << false;
        QTest::newRow("trashed note") << QVariant("заметка") << QVariant("личное") << none << true << false;
    }
    void personalCondition()
    {
        QFETCH(QVariant, type);
        QFETCH(QVariant, category);
        QFETCH(QVariant, clientId);
        QFETCH(bool, trashed);
        const qint64 id = insert(row({{"type", type}, {"category", category}, {"clientId", clientId},
                                      {"deletedAt", trashed ? QVariant(at(3, 9)) : QVariant()}}));
        const Rows rows = await(personalNotes());
        QFETCH(bool, personal);
        QCOMPARE(rows.size() == 1 && rows.first().value("id").toLongLong() == id, personal);
        QCOMPARE(rows.isEmpty(), !personal);
    }

    void newestFirst()
    {
        const qint64 a = insert(row({{"type", "заметка"}}));
        const qint64 b = insert(row({{"type", "заметка"}}));
        const Rows rows = await(personalNotes());
        QCOMPARE(rows.value(0).value("id").toLongLong(), b);
        QCOMPARE(rows.value(1).value("id").toLongLong(), a);
    }

    void categories_data()
    {
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QString>("normal");
        QTest::newRow("Бытовые") << QVariant("Бытовые") << "бытовое";
        QTest::newRow("бытовые дела") << QVariant("бытовые дела") << "бытовое";
        QTest::newRow("Быт") << QVariant("Быт") << "бытовое";
        QTest::newRow("Работа") << QVariant("Работа") << "рабочее";
        QTest::newRow("РАБОЧЕЕ") << QVariant("РАБОЧЕЕ") << "рабочее";
        QTest::newRow("both: home wins") << QVariant("работа по быту") << "бытовое";
        QTest::newRow("empty") << QVariant("") << "личное";
        QTest::newRow("NULL") << QVariant() << "личное";
        QTest::newRow("семья") << QVariant("семья") << "личное";
        QTest::newRow("a number") << QVariant(42) << "личное";
    }
    void categories()
    {
        QFETCH(QVariant, category);
        QTEST(normalizePersonalCategory(category), "normal");
    }

    void buckets_data()
    {
        QTest::addColumn<QVariant>("datetime");
        QTest::addColumn<QVariant>("deadline");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<LifeBucket>("bucket");
        QTest::addColumn<int>("days"); // -999: none
        const QVariant none;
        QTest::newRow("yesterday") << QVariant(at(3, 9, 23, 59)) << none << none << LifeBucket::overdue << -1;
        QTest::newRow("today late") << QVariant(at(3, 10, 23)) << none << none << LifeBucket::today << 0;
        QTest::newRow("today early, already past") << QVariant(at(3, 10, 0, 5)) << none << none << LifeBucket::today << 0;
        QTest::newRow("tomorrow") << QVariant(at(3, 11, 0, 0)) << none << none << LifeBucket::week << 1;
        QTest::newRow("in seven days") << QVariant(at(3, 17)) << none << none << LifeBucket::week << 7;
        QTest::newRow("in eight days") << QVariant(at(3, 18)) << none << none << LifeBucket::later << 8;
        // 29 March is the 23-hour day: still whole calendar days.
        QTest::newRow("past the summer-time change") << QVariant(at(3, 30, 0, 30)) << none << none << LifeBucket::later << 20;
        QTest::newRow("next year") << QVariant(at(1, 2, 10, 0, 2027)) << none << none << LifeBucket::later << 298;
        QTest::newRow("no date") << none << none << none << LifeBucket::someday << -999;
        QTest::newRow("done, long overdue") << QVariant(at(3, 1)) << none << QVariant("выполнено") << LifeBucket::done << -9;
        QTest::newRow("done by an order status") << QVariant(at(3, 12)) << none << QVariant("Завершено") << LifeBucket::done << 2;
        QTest::newRow("cancelled is not done") << QVariant(at(3, 12)) << none << QVariant("Отменено") << LifeBucket::week << 2;
        QTest::newRow("deadline when datetime is empty") << QVariant("") << QVariant(at(3, 8)) << none << LifeBucket::overdue << -2;
        QTest::newRow("deadline when datetime is a word") << QVariant("завтра") << QVariant(at(3, 10)) << none << LifeBucket::today << 0;
        QTest::newRow("a word and no deadline") << QVariant("завтра") << none << none << LifeBucket::someday << -999;
        QTest::newRow("both unparseable") << QVariant("скоро") << QVariant("31.02") << none << LifeBucket::someday << -999;
        QTest::newRow("bare date") << QVariant("2026-03-09") << none << none << LifeBucket::overdue << -1;
    }
    void buckets()
    {
        QFETCH(QVariant, datetime);
        QFETCH(QVariant, deadline);
        QFETCH(QVariant, status);
        const PersonalTask t = personalTaskFromRow(
            row({{"id", 5}, {"title", "Купить хлеб"}, {"datetime", datetime}, {"deadline", deadline}, {"status", status}}), kNow);
        QTEST(t.bucket, "bucket");
        QFETCH(int, days);
        if (days == -999) {
            QVERIFY(!t.daysToDue);
            QVERIFY(!t.dueColour);
            QVERIFY(!t.due);
        } else {
            QCOMPARE(t.daysToDue.value_or(-999), days);
            QVERIFY(t.dueColour);
        }
    }

    void rowTexts_data()
    {
        QTest::addColumn<Row>("input");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("id");
        QTest::newRow("title") << row({{"id", 3}, {"title", "A"}, {"body", "B"}, {"type", "заметка"}}) << "A" << "заметка" << qint64(3);
        QTest::newRow("NULL title: body") << row({{"id", 3}, {"title", QVariant()}, {"body", "B"}}) << "B" << "" << qint64(3);
        QTest::newRow("empty title stays") << row({{"title", ""}, {"body", "B"}}) << "" << "" << qint64(0);
        QTest::newRow("both NULL") << row({{"title", QVariant()}, {"body", QVariant()}, {"type", QVariant()}}) << "" << "" << qint64(0);
    }
    void rowTexts()
    {
        QFETCH(Row, input);
        const PersonalTask t = personalTaskFromRow(input, kNow);
        QTEST(t.title, "title");
        QTEST(t.type, "type");
        QTEST(t.id, "id");
        QCOMPARE(t.category, QStringLiteral("личное"));
    }

    void lifeBucketTexts()
    {
        QCOMPARE(lifeBucketText(LifeBucket::overdue), QStringLiteral("LifeBucket.overdue"));
        QCOMPARE(lifeBucketText(LifeBucket::done), QStringLiteral("LifeBucket.done"));
    }

    void snapshotBucketsAndCounts()
    {
        PersonalSnapshotInputs in;
        in.now = kNow;
        // Newest first, as personalNotes reads them.
        in.personalRows = {
            row({{"id", 9}, {"category", "Быт"}, {"datetime", at(3, 15)}}),
            row({{"id", 8}, {"category", "личное"}}),
            row({{"id", 7}, {"category", "личное"}, {"datetime", at(3, 12)}}),
            row({{"id", 6}, {"category", "рабочее"}, {"datetime", at(3, 2)}, {"status", "выполнено"}}),
            row({{"id", 5}, {"category", "личное"}}),
            row({{"id", 4}, {"category", "семья"}, {"datetime", at(3, 13)}}),
        };
        const PersonalSnapshot s = buildPersonalSnapshot(in);
        QCOMPARE(idsOf(s.tasksByBucket.value(LifeBucket::week)), (QList<qint64>{7, 4, 9}));
        // Undated items keep the newest-first order.
        QCOMPARE(idsOf(s.tasksByBucket.value(LifeBucket::someday)), (QList<qint64>{8, 5}));
        QCOMPARE(idsOf(s.tasksByBucket.value(LifeBucket::done)), (QList<qint64>{6}));
        QVERIFY(!s.tasksByBucket.contains(LifeBucket::overdue));
        QVERIFY(!s.tasksByBucket.contains(LifeBucket::today));
        QCOMPARE(s.openByCategory.value("личное"), 4);
        QCOMPARE(s.openByCategory.value("бытовое"), 1);
        // Only done items there: the category is absent.
        QVERIFY(!s.openByCategory.contains("рабочее"));
    }

    // The comparison calls undated items equal to everything, which is no
    // ordering: the done list puts them last, keeping their order.
    void doneListWithUndatedItems()
    {
        PersonalSnapshotInputs in;
        in.now = kNow;
        const QList<std::pair<int, QString>> items = {{20, at(3, 5)}, {19, {}}, {18, at(3, 1)}, {17, {}},
                                                      {16, at(3, 20)}, {15, at(2, 1)}, {14, {}}, {13, at(3, 1)}};
        for (int round = 0; round < 8; ++round)
            for (const auto &[id, due] : items)
                in.personalRows << row({{"id", id + round * 100}, {"datetime", due}, {"status", "выполнено"}});
        const QList<PersonalTask> done = buildPersonalSnapshot(in).tasksByBucket.value(LifeBucket::done);
        QCOMPARE(done.size(), in.personalRows.size());
        qsizetype firstUndated = done.size();
        for (qsizetype i = 0; i < done.size(); ++i) {
            if (!done.at(i).due) {
                firstUndated = std::min(firstUndated, i);
                continue;
            }
            QVERIFY2(i < firstUndated || firstUndated == done.size(), "a dated item after an undated one");
            if (i > 0 && done.at(i - 1).due)
                QVERIFY(*done.at(i - 1).due <= *done.at(i).due);
        }
        QCOMPARE(done.size() - firstUndated, 24);
        // Equal dates and the undated keep the rows' order.
        QCOMPARE(done.at(firstUndated).id, 19);
        QCOMPARE(done.at(firstUndated + 1).id, 17);
        QCOMPARE(done.last().id, 714);
    }

    void rhythm_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("first");
        QTest::newRow("within March") << kNow << QDate(2026, 2, 11);
        QTest::newRow("across the year end") << QDateTime(QDate(2026, 1, 5), QTime(0, 0, 1)) << QDate(2025, 12, 9);
        QTest::newRow("across the summer-time change") << QDateTime(QDate(2026, 4, 2), QTime(23, 59)) << QDate(2026, 3, 6);
        QTest::newRow("leap February") << QDateTime(QDate(2028, 3, 1), QTime(12, 0)) << QDate(2028, 2, 3);
    }
    void rhythm()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, first);
        PersonalSnapshotInputs in;
        in.now = now;
        const QDate today = now.date();
        const QString todayKey = dayKey(today);
        const QString firstKey = dayKey(first);
        in.daySeconds = {{firstKey, 600}, {todayKey, 3600}, {dayKey(first.addDays(-1)), 99999}};
        in.lifeDayRows = {row({{"date", todayKey}, {"energy", "высокая"}, {"focusMinutes", 25}}),
                          row({{"date", dayKey(today.addDays(-6))}, {"energy", QVariant()}, {"focusMinutes", 10}}),
                          row({{"date", dayKey(today.addDays(-7))}, {"energy", "низкая"}, {"focusMinutes", 40}}),
                          row({{"date", ""}, {"energy", "высокая"}, {"focusMinutes", 500}}),
                          row({{"date", firstKey}, {"energy", "средняя"}, {"focusMinutes", QVariant()}})};
        const PersonalSnapshot s = buildPersonalSnapshot(in);
        QCOMPARE(s.rhythm.size(), 28);
        QCOMPARE(s.rhythm.first().date, QDateTime(first, QTime(0, 0)));
        QCOMPARE(s.rhythm.last().date, QDateTime(today, QTime(0, 0)));
        for (qsizetype i = 1; i < s.rhythm.size(); ++i)
            QCOMPARE(s.rhythm.at(i - 1).date.date().addDays(1), s.rhythm.at(i).date.date());
        QCOMPARE(s.rhythm.first().seconds, 600);
        QCOMPARE(s.rhythm.first().energy, QStringLiteral("средняя"));
        QCOMPARE(s.rhythm.first().focusMinutes, 0);
        QCOMPARE(s.rhythm.last().seconds, 3600);
        QCOMPARE(s.rhythmSeconds, 4200);
        QCOMPARE(s.todayFocusMinutes, 25);
        QCOMPARE(s.todayEnergy, QStringLiteral("высокая"));
        QCOMPARE(s.weekFocusMinutes, 35);
    }

    void rhythmWithNothingLogged()
    {
        PersonalSnapshotInputs in;
        in.now = kNow;
        const PersonalSnapshot s = buildPersonalSnapshot(in);
        QCOMPARE(s.rhythm.size(), 28);
        for (const RhythmDay &d : s.rhythm) {
            QCOMPARE(d.seconds, 0);
            QCOMPARE(d.focusMinutes, 0);
            QCOMPARE(d.energy, QString());
        }
        QVERIFY(s.tasksByBucket.isEmpty());
        QCOMPARE(s.todayEnergy, QString());
    }

    void hourRateAndShare_data()
    {
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("share");
        QTest::newRow("amount when the fee is empty") << QVariant(5400) << QVariant("") << QVariant("9000") << qint64(10800) << true << 6000.0 << 0.5;
        QTest::newRow("fee first") << QVariant(7200) << QVariant("4000") << QVariant("9000") << qint64(7200) << true << 2000.0 << 1.0;
        QTest::newRow("zero fee falls back") << QVariant(3600) << QVariant("0") << QVariant("1500,50") << qint64(3600) << true << 1500.5 << 1.0;
        QTest::newRow("under an hour: no rate") << QVariant(3599) << QVariant("9000") << QVariant() << qint64(3599) << true << 0.0 << 1.0;
        QTest::newRow("no money") << QVariant(7200) << QVariant() << QVariant("нет") << qint64(14400) << true << 0.0 << 0.5;
        QTest::newRow("no total: no share") << QVariant(7200) << QVariant("7200") << QVariant() << qint64(0) << true << 3600.0 << 0.0;
        QTest::newRow("no seconds: skipped") << QVariant(0) << QVariant("9000") << QVariant() << qint64(100) << false << 0.0 << 0.0;
        QTest::newRow("NULL seconds: skipped") << QVariant() << QVariant("9000") << QVariant() << qint64(100) << false << 0.0 << 0.0;
    }
    void hourRateAndShare()
    {
        QFETCH(QVariant, seconds);
        QFETCH(QVariant, fee);
        QFETCH(QVariant, amount);
        QFETCH(qint64, total);
        PersonalSnapshotInputs in;
        in.now = kNow;
        in.totalSeconds = total;
        in.topOrderRows = {row({{"taskId", 1}, {"title", "Свадьба"}, {"fee", fee}, {"amount", amount}, {"seconds", seconds}})};
        const PersonalSnapshot s = buildPersonalSnapshot(in);
        QFETCH(bool, listed);
        QCOMPARE(s.topOrders.size(), listed ? 1 : 0);
        if (!listed)
            return;
        QCOMPARE(s.topOrders.first().title, QStringLiteral("Свадьба"));
        QTEST(s.topOrders.first().hourlyRate, "rate");
        QTEST(s.topOrders.first().share, "share");
    }

    // Rows of any shape from sync or older builds load; nothing throws.
    void loadReadsOddRows()
    {
        insert(row({{"type", "заметка"}, {"title", QVariant()}, {"body", ""}, {"category", "???"},
                    {"datetime", "не дата"}, {"deadline", "2026-13-45"}, {"status", QVariant()}}));
        insert(row({{"type", "событие"}, {"title", "Концерт"}, {"category", "Бытовые дела"}, {"status", "как-нибудь"},
                    {"datetime", at(3, 10, 20)}}));
        const PersonalSnapshot s = await(loadPersonalSnapshot());
        QCOMPARE(s.tasksByBucket.value(LifeBucket::someday).size(), 1);
        QCOMPARE(s.tasksByBucket.value(LifeBucket::someday).first().title, QString());
        QCOMPARE(s.tasksByBucket.value(LifeBucket::today).size(), 1);
        QCOMPARE(s.openByCategory.value("бытовое"), 1);
        QCOMPARE(s.openByCategory.value("личное"), 1);
        QCOMPARE(s.rhythm.size(), 28);
    }

    void setNoteDoneKeepsTheOldStatus()
    {
        const qint64 id = insert(row({{"type", "заметка"}, {"status", "в процессе"}}));
        QCOMPARE(await(setNoteDone(id, true)), QStringLiteral("в процессе"));
        QCOMPARE(db()->query("notes", {}, "id = ?", {id}).value(0).value("status").toString(), QStringLiteral("выполнено"));
        QCOMPARE(await(setNoteDone(id, false, QStringLiteral("в процессе"))), QStringLiteral("выполнено"));
        QCOMPARE(db()->query("notes", {}, "id = ?", {id}).value(0).value("status").toString(), QStringLiteral("в процессе"));
        QCOMPARE(await(setNoteDone(id, false)), QStringLiteral("в процессе"));
        QCOMPARE(db()->query("notes", {}, "id = ?", {id}).value(0).value("status").toString(), QString());
        // A missing row: the empty text and nothing written.
        QCOMPARE(await(setNoteDone(424242, true)), QString());
        QVERIFY(db()->query("notes", {}, "id = ?", {424242}).isEmpty());
        // A trashed row: the empty text, and the status still written.
        await(trashNote(id));
        QCOMPARE(await(setNoteDone(id, true)), QString());
        QCOMPARE(db()->query("notes", {}, "id = ?", {id}).value(0).value("status").toString(), QStringLiteral("выполнено"));
    }

    void createTaskWithReminder_data()
    {
        QTest::addColumn<Row>("fields");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Row>("stored");
        QTest::addColumn<QString>("alarmTitle"); // empty: no alarm
        QTest::newRow("defaults, no date")
            << Row() << "позвонить маме"
            << row({{"type", "задача"}, {"category", "рабочее"}, {"project", ""}, {"title", "позвонить маме"},
                    {"body", "позвонить маме"}, {"datetime", ""}, {"priority", "обычный"}})
            << QString();
        QTest::newRow("empty title, with a date")
            << row({{"title", "  "}, {"type", "заметка"}, {"category", "личное"}, {"datetime", QString(" " + at(3, 12) + " ")}})
            << "позвонить маме"
            << row({{"type", "заметка"}, {"category", "личное"}, {"title", "позвонить маме"}, {"body", "позвонить маме"},
                    {"datetime", at(3, 12)}})
            << "Напоминание";
        QTest::newRow("titled, with a date")
            << row({{"title", " Врач "}, {"project", "здоровье"}, {"priority", "высокий"}, {"datetime", at(3, 12)}})
            << "записаться к врачу в четверг"
            << row({{"title", "Врач"}, {"project", "здоровье"}, {"priority", "высокий"}, {"body", "записаться к врачу в четверг"}})
            << "Врач";
    }
    void createTaskWithReminder()
    {
        QFETCH(Row, fields);
        QFETCH(QString, text);
        QFETCH(Row, stored);
        QFETCH(QString, alarmTitle);
        const qint64 id = await(tarvolen::createTaskWithReminder(fields, text));
        QVERIFY(id > 0);
        const Row r = db()->query("notes", {}, "id = ?", {id}).value(0);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY2(r.value(it.key()).toString() == it.value().toString() && !r.value(it.key()).isNull(),
                     qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
        QCOMPARE(r.value("createdAt").toString(), toIsoLocal(kNow));
        const QStringList slots = pendingSlots(id);
        if (alarmTitle.isEmpty()) {
            QVERIFY(slots.isEmpty());
            QVERIFY(m_fx.notifier->scheduled.isEmpty());
            QVERIFY(m_fx.notifier->cancelled.isEmpty());
            return;
        }
        QVERIFY(!slots.isEmpty());
        bool titled = false;
        for (const auto &s : m_fx.notifier->scheduled)
            titled = titled || s.notification.title.contains(alarmTitle) || s.notification.body.contains(alarmTitle);
        QVERIFY2(titled, qPrintable(alarmTitle));
    }

    // The planner's resync after the change pulse keeps a dated item's alarms in
    // step with its status and trash state; nothing here cancels by hand.
    void alarmsFollowTickTrashAndRestore()
    {
        const qint64 id = await(tarvolen::createTaskWithReminder(
            row({{"type", "заметка"}, {"category", "личное"}, {"title", "Забрать посылку"}, {"datetime", at(3, 12, 15)}}),
            QStringLiteral("забрать посылку")));
        await(AlarmPlanner::resyncAllAlarms());
        const QStringList planned = pendingSlots(id);
        QVERIFY(!planned.isEmpty());
        ChangePulse::instance().startChangePulse();
        await(ChangePulse::instance().pollChangeCount()); // the count before the writes, as a running app has it
        AlarmPlanner::watchDataChanges();
        // A write is signalled once the count has held still for a poll, then the debounce runs.
        constexpr int kWait = 3 * ChangePulse::kPeriodMs + AlarmPlanner::kChangeDebounceMs + 4000;

        const QString old = await(setNoteDone(id, true));
        QTRY_VERIFY_WITH_TIMEOUT(pendingSlots(id).isEmpty(), kWait);
        await(setNoteDone(id, false, old));
        QTRY_COMPARE_WITH_TIMEOUT(pendingSlots(id), planned, kWait);
        await(trashNote(id));
        QTRY_VERIFY_WITH_TIMEOUT(pendingSlots(id).isEmpty(), kWait);
        await(restoreNote(id));
        QTRY_COMPARE_WITH_TIMEOUT(pendingSlots(id), planned, kWait);
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    TestPersonalTasks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_personaltasks.moc"
