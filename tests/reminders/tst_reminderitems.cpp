// The reminders of order rows: slots, moments and texts, the 10:00 rule,
// exact 24 hours across a change of summer time (Europe/Berlin), finished
// statuses and checklists that are not what they should be.
#include "../common/testmain.h"
#include "reminders/reminderitems.h"

#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <ctime>

using namespace tarvolen;

namespace {

QString kindName(NotifyKind k)
{
    switch (k) {
    case NotifyKind::deadline:
        return QStringLiteral("deadline");
    case NotifyKind::stage:
        return QStringLiteral("stage");
    case NotifyKind::message:
        return QStringLiteral("message");
    case NotifyKind::system:
        return QStringLiteral("system");
    }
    return {};
}

// "slot@local time|title|body|kind[|loud]"
QString describe(const ReminderItem &i)
{
    QString s = i.slot + u'@' + i.at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm")) + u'|' + i.title
              + u'|' + i.body + u'|' + kindName(i.kind);
    if (i.loud)
        s += QStringLiteral("|loud");
    return s;
}

QStringList describeAll(const QList<ReminderItem> &items, qint64 refId)
{
    QStringList out;
    for (const ReminderItem &i : items) {
        // The planner and the pass read the day and hour straight off the value.
        const QDateTime local = i.at.toLocalTime();
        if (i.at.date() != local.date() || i.at.time() != local.time())
            out << QStringLiteral("not local: ") + i.slot;
        if (i.refId != refId)
            out << QStringLiteral("wrong ref: ") + i.slot;
        out << describe(i);
    }
    return out;
}

Row order(const QVariantMap &fields)
{
    Row r{{QStringLiteral("id"), qlonglong(170000000123)},
          {QStringLiteral("title"), QStringLiteral("Ролик")},
          {QStringLiteral("status"), QStringLiteral("В работе")},
          {QStringLiteral("datetime"), QVariant()},
          {QStringLiteral("deadline"), QVariant()},
          {QStringLiteral("location"), QVariant()},
          {QStringLiteral("checklist"), QVariant()}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

QString json(const QJsonArray &a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

} // namespace

class TestReminderItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void orderItems_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("deadlines");
        QTest::addColumn<bool>("escalation");
        QTest::addColumn<bool>("stages");
        QTest::addColumn<QStringList>("expected");

        const QStringList start{
            "due@2026-03-05T09:00|Срок: Ролик|Пора заняться заказом|deadline|loud",
            "due-1d@2026-03-04T09:00|Завтра: Ролик|Напоминание за день|deadline",
            "due-nag0@2026-03-05T09:10|Всё ещё ждёт: Ролик|Срок прошёл 10 минут назад|deadline|loud",
            "due-nag1@2026-03-05T09:20|Алё, задача горит: Ролик|Срок прошёл 20 минут назад|deadline|loud"};
        const QVariantMap startFields{{"datetime", "2026-03-05T09:00"}};

        QTest::newRow("start, all switches") << startFields << true << true << true << start;
        QTest::newRow("start, no escalation") << startFields << true << false << true << start.mid(0, 2);
        QTest::newRow("start, deadlines off") << startFields << false << true << true << QStringList{};
        QTest::newRow("start at midnight stays at midnight")
            << QVariantMap{{"datetime", "2026-03-05"}} << true << false << false
            << QStringList{"due@2026-03-05T00:00|Срок: Ролик|Пора заняться заказом|deadline|loud",
                           "due-1d@2026-03-04T00:00|Завтра: Ролик|Напоминание за день|deadline"};
        QTest::newRow("location trimmed")
            << QVariantMap{{"datetime", "2026-03-05T09:00"}, {"location", "  Студия на Лесной "}} << true << false
            << false
            << QStringList{"due@2026-03-05T09:00|Срок: Ролик|Локация: Студия на Лесной|deadline|loud", start.at(1)};
        QTest::newRow("location of blanks")
            << QVariantMap{{"datetime", "2026-03-05T09:00"}, {"location", "   "}} << true << false << false
            << start.mid(0, 2);
        QTest::newRow("no title")
            << QVariantMap{{"datetime", "2026-03-05T09:00"}, {"title", QVariant()}} << true << false << false
            << QStringList{"due@2026-03-05T09:00|Срок: |Пора заняться заказом|deadline|loud",
                           "due-1d@2026-03-04T09:00|Завтра: |Напоминание за день|deadline"};
        QTest::newRow("deadline without a time")
            << QVariantMap{{"deadline", "2026-03-05"}} << true << true << true
            << QStringList{"ship@2026-03-05T10:00|Сдача: Ролик|Срок сдачи сегодня|deadline|loud",
                           "ship-1d@2026-03-04T10:00|Завтра сдача: Ролик|Напоминание за день|deadline"};
        QTest::newRow("deadline at 18:30")
            << QVariantMap{{"deadline", "2026-03-05T18:30:00.000"}} << true << true << true
            << QStringList{"ship@2026-03-05T18:30|Сдача: Ролик|Срок сдачи сегодня|deadline|loud",
                           "ship-1d@2026-03-04T18:30|Завтра сдача: Ролик|Напоминание за день|deadline"};
        QTest::newRow("deadline seconds past midnight still moves")
            << QVariantMap{{"deadline", "2026-03-05T00:00:45"}} << true << false << false
            << QStringList{"ship@2026-03-05T10:00|Сдача: Ролик|Срок сдачи сегодня|deadline|loud",
                           "ship-1d@2026-03-04T10:00|Завтра сдача: Ролик|Напоминание за день|deadline"};
        QTest::newRow("deadline at 00:01 does not move")
            << QVariantMap{{"deadline", "2026-03-05T00:01:00"}} << true << false << false
            << QStringList{"ship@2026-03-05T00:01|Сдача: Ролик|Срок сдачи сегодня|deadline|loud",
                           "ship-1d@2026-03-04T00:01|Завтра сдача: Ролик|Напоминание за день|deadline"};
        // 29 March 2026 is 23 hours long in Berlin; 25 October 25.
        QTest::newRow("start 24 h before, spring change")
            << QVariantMap{{"datetime", "2026-03-29T09:00:00"}} << true << false << false
            << QStringList{"due@2026-03-29T09:00|Срок: Ролик|Пора заняться заказом|deadline|loud",
                           "due-1d@2026-03-28T08:00|Завтра: Ролик|Напоминание за день|deadline"};
        QTest::newRow("start 24 h before, autumn change")
            << QVariantMap{{"datetime", "2026-10-25T09:00:00"}} << true << false << false
            << QStringList{"due@2026-10-25T09:00|Срок: Ролик|Пора заняться заказом|deadline|loud",
                           "due-1d@2026-10-24T10:00|Завтра: Ролик|Напоминание за день|deadline"};
        QTest::newRow("nags across the spring gap")
            << QVariantMap{{"datetime", "2026-03-29T01:55:00"}} << true << true << false
            << QStringList{"due@2026-03-29T01:55|Срок: Ролик|Пора заняться заказом|deadline|loud",
                           "due-1d@2026-03-28T01:55|Завтра: Ролик|Напоминание за день|deadline",
                           "due-nag0@2026-03-29T03:05|Всё ещё ждёт: Ролик|Срок прошёл 10 минут назад|deadline|loud",
                           "due-nag1@2026-03-29T03:15|Алё, задача горит: Ролик|Срок прошёл 20 минут назад|deadline|loud"};
        QTest::newRow("deadline day before, spring change")
            << QVariantMap{{"deadline", "2026-03-29"}} << true << false << false
            << QStringList{"ship@2026-03-29T10:00|Сдача: Ролик|Срок сдачи сегодня|deadline|loud",
                           "ship-1d@2026-03-28T09:00|Завтра сдача: Ролик|Напоминание за день|deadline"};
        QTest::newRow("zoned start read locally")
            << QVariantMap{{"datetime", "2026-03-05T08:00:00Z"}} << true << false << false << start.mid(0, 2);

        for (const char *junk : {"скоро", "2026-13-01", "2026-02-30T10:00:00", "", "   ", "0000-01-01", "null"})
            QTest::newRow(qPrintable(QStringLiteral("junk dates: «%1»").arg(QString::fromUtf8(junk))))
                << QVariantMap{{"datetime", junk}, {"deadline", junk}} << true << true << true << QStringList{};
        QTest::newRow("number as a date") << QVariantMap{{"datetime", 20260305}, {"deadline", 1.5}} << true << true
                                          << true << QStringList{};
    }
    void orderItems()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, deadlines);
        QFETCH(bool, escalation);
        QFETCH(bool, stages);
        QFETCH(QStringList, expected);
        const Row row = order(fields);
        QCOMPARE(describeAll(buildOrderReminderItems({row}, deadlines, escalation, stages),
                             row.value(QStringLiteral("id")).toLongLong()),
                 expected);
    }

    void finishedStatuses_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("finished");
        QTest::newRow("Завершено") << QVariant(QStringLiteral("Завершено")) << true;
        QTest::newRow("завершён") << QVariant(QStringLiteral("завершён")) << true;
        QTest::newRow("Отменено") << QVariant(QStringLiteral("Отменено")) << true;
        QTest::newRow("ОТМЕНЁН") << QVariant(QStringLiteral("ОТМЕНЁН")) << true;
        // A task ticked "выполнено" is done: its alarms must stop too.
        QTest::newRow("выполнено") << QVariant(QStringLiteral("выполнено")) << true;
        QTest::newRow("Готово") << QVariant(QStringLiteral("Готово")) << true;
        QTest::newRow("В работе") << QVariant(QStringLiteral("В работе")) << false;
        QTest::newRow("Новые") << QVariant(QStringLiteral("Новые")) << false;
        QTest::newRow("На проверке") << QVariant(QStringLiteral("На проверке")) << false;
        QTest::newRow("активна") << QVariant(QStringLiteral("активна")) << false;
        QTest::newRow("null") << QVariant() << false;
    }
    void finishedStatuses()
    {
        QFETCH(QVariant, status);
        QFETCH(bool, finished);
        QCOMPARE(isFinishedReminderStatus(status), finished);
        const QString steps = json(QJsonArray{QJsonObject{{"text", "Монтаж"}, {"datetime", "2026-03-07T12:00:00"}}});
        const Row row = order({{"status", status},
                               {"datetime", "2026-03-05T09:00"},
                               {"deadline", "2026-03-10"},
                               {"checklist", steps}});
        QCOMPARE(buildOrderReminderItems({row}, true, true, true).isEmpty(), finished);
    }

    void rowsKeepTheirOrder()
    {
        const QString steps = json(QJsonArray{QJsonObject{{"text", "Монтаж"}, {"datetime", "2026-03-01T12:00:00"}}});
        const Rows rows{order({{"id", 7}, {"datetime", "2026-03-05T09:00"}, {"deadline", "2026-03-02"},
                               {"checklist", steps}}),
                        order({{"id", 5}, {"status", "Отменено"}, {"datetime", "2026-03-01T09:00"}}),
                        order({{"id", 6}, {"deadline", "2026-02-01"}})};
        QStringList got;
        for (const ReminderItem &i : buildOrderReminderItems(rows, true, false, true))
            got << QString::number(i.refId) + u':' + i.slot;
        QCOMPARE(got, (QStringList{"7:due", "7:due-1d", "7:ship", "7:ship-1d", "7:stage0", "7:stage0-1d", "6:ship",
                                   "6:ship-1d"}));
    }

    void stepItems_data()
    {
        QTest::addColumn<QString>("checklist");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QStringList>("expected");

        const QString deadline = QStringLiteral("2026-03-10");
        const QStringList montage{"stage0@2026-03-07T10:00|Этап: Монтаж|Проект «Ролик»|stage",
                                  "stage0-1d@2026-03-06T10:00|Завтра этап: Монтаж|Проект «Ролик» — подготовься|stage"};
        auto one = [](const QJsonObject &step) { return json(QJsonArray{step}); };

        QTest::newRow("suffix with a deadline") << one({{"text", "Монтаж — до 7.3"}, {"done", false}}) << deadline
                                                << montage;
        QTest::newRow("suffix without a deadline") << one({{"text", "Монтаж — до 7.3"}, {"done", false}}) << "потом"
                                                   << QStringList{};
        QTest::newRow("offset before a timed deadline")
            << one({{"text", "Монтаж"}, {"offsetDays", 3}}) << "2026-03-10T18:00:00" << montage;
        QTest::newRow("offset as text") << one({{"text", "Монтаж"}, {"offsetDays", "3"}}) << "2026-03-10T18:00:00"
                                        << montage;
        QTest::newRow("offset not an integer, suffix instead")
            << one({{"text", "Монтаж — до 7.3"}, {"offsetDays", "x"}}) << deadline << montage;
        QTest::newRow("offset x, no suffix") << one({{"text", "Монтаж"}, {"offsetDays", "x"}}) << deadline
                                             << QStringList{};
        QTest::newRow("offset 3.5") << one({{"text", "Монтаж"}, {"offsetDays", 3.5}}) << deadline << QStringList{};
        QTest::newRow("offset 10^9") << one({{"text", "Монтаж"}, {"offsetDays", 1e9}}) << deadline << QStringList{};
        QTest::newRow("offset 10^9 as text")
            << one({{"text", "Монтаж"}, {"offsetDays", "1000000000"}}) << deadline << QStringList{};
        QTest::newRow("offset 1e300") << one({{"text", "Монтаж"}, {"offsetDays", 1e300}}) << deadline
                                      << QStringList{};
        QTest::newRow("own time at 15:30, day before at 10:00")
            << one({{"text", "Монтаж"}, {"datetime", "2026-03-07T15:30:00"}}) << QString()
            << QStringList{"stage0@2026-03-07T15:30|Этап: Монтаж|Проект «Ролик»|stage",
                           "stage0-1d@2026-03-06T10:00|Завтра этап: Монтаж|Проект «Ролик» — подготовься|stage"};
        QTest::newRow("own time at midnight moves to 10:00")
            << one({{"text", "Монтаж"}, {"datetime", "2026-03-07T00:00:00"}}) << QString() << montage;
        QTest::newRow("day before across spring change")
            << one({{"text", "Монтаж"}, {"datetime", "2026-03-29T15:30:00"}}) << QString()
            << QStringList{"stage0@2026-03-29T15:30|Этап: Монтаж|Проект «Ролик»|stage",
                           "stage0-1d@2026-03-28T09:00|Завтра этап: Монтаж|Проект «Ролик» — подготовься|stage"};
        QTest::newRow("title wins over text")
            << one({{"text", "Смонтировать — до 7.3"}, {"title", "Монтаж"}}) << deadline << montage;
        QTest::newRow("marks removed from the text")
            << one({{"text", "❗ Монтаж — до 7.3"}}) << deadline << montage;
        QTest::newRow("every mark removed")
            << one({{"text", "❗ Монтаж ❗ звука — до 7.3"}}) << deadline
            << QStringList{"stage0@2026-03-07T10:00|Этап: Монтаж звука|Проект «Ролик»|stage",
                           "stage0-1d@2026-03-06T10:00|Завтра этап: Монтаж звука|Проект «Ролик» — подготовься|stage"};
        QTest::newRow("text as a number")
            << one({{"text", 42}, {"datetime", "2026-03-07T00:00:00"}}) << QString()
            << QStringList{"stage0@2026-03-07T10:00|Этап: 42|Проект «Ролик»|stage",
                           "stage0-1d@2026-03-06T10:00|Завтра этап: 42|Проект «Ролик» — подготовься|stage"};
        QTest::newRow("done step skipped but counted")
            << json(QJsonArray{QJsonObject{{"text", "Сценарий — до 1.3"}, {"done", true}},
                               QJsonObject{{"text", "Без даты"}},
                               QJsonObject{{"text", "Монтаж — до 7.3"}}})
            << deadline
            << QStringList{"stage2@2026-03-07T10:00|Этап: Монтаж|Проект «Ролик»|stage",
                           "stage2-1d@2026-03-06T10:00|Завтра этап: Монтаж|Проект «Ролик» — подготовься|stage"};
        QTest::newRow("done as text is not done")
            << one({{"text", "Монтаж — до 7.3"}, {"done", "true"}}) << deadline << montage;
        QTest::newRow("non-objects are not counted")
            << json(QJsonArray{1, "Монтаж — до 1.3", QJsonValue(), QJsonArray{}, QJsonObject{{"text", "Монтаж — до 7.3"}}})
            << deadline << montage;
        QTest::newRow("not JSON") << "[{\"text\": \"Монтаж — до 7.3\"" << deadline << QStringList{};
        QTest::newRow("plain text") << "Монтаж — до 7.3" << deadline << QStringList{};
        QTest::newRow("an object, not a list") << "{\"text\": \"Монтаж — до 7.3\"}" << deadline << QStringList{};
        QTest::newRow("JSON null") << "null" << deadline << QStringList{};
        QTest::newRow("blank") << "  \n " << deadline << QStringList{};
    }
    void stepItems()
    {
        QFETCH(QString, checklist);
        QFETCH(QString, deadline);
        QFETCH(QStringList, expected);
        QCOMPARE(describeAll(buildStepReminderItems(42, QStringLiteral("Ролик"), deadline, checklist), 42), expected);
    }

    void stepsOfAnOrderNeedTheStagesSwitch()
    {
        const Row row = order({{"deadline", "2026-03-10"},
                               {"checklist", json(QJsonArray{QJsonObject{{"text", "Монтаж — до 7.3"}}})}});
        QStringList slots;
        for (const ReminderItem &i : buildOrderReminderItems({row}, false, false, true))
            slots << i.slot;
        QCOMPARE(slots, (QStringList{"stage0", "stage0-1d"}));
        QVERIFY(buildOrderReminderItems({row}, true, true, false).size() == 2); // ship and ship-1d only
    }

    void aThousandSteps()
    {
        QJsonArray steps;
        for (int i = 0; i < 1000; ++i)
            steps.append(QJsonObject{{"text", QStringLiteral("Шаг %1").arg(i)}, {"offsetDays", i % 30}});
        const QList<ReminderItem> items = buildStepReminderItems(1, QStringLiteral("Большой"),
                                                                 QStringLiteral("2026-04-30T12:00:00"), json(steps));
        // Unlike the desktop alarms, in-app reminders have no step limit.
        QCOMPARE(items.size(), 2000);
        QCOMPARE(items.last().slot, QStringLiteral("stage999-1d"));
        QCOMPARE(items.at(1998).at.toLocalTime(), QDateTime(QDate(2026, 4, 21), QTime(10, 0)));
    }

    void dueWindow_data()
    {
        QTest::addColumn<int>("minutesFromCursor");
        QTest::addColumn<bool>("due");
        // The pass runs from the cursor (excluded) to now, 5 minutes later (included).
        QTest::newRow("before the cursor") << -1 << false;
        QTest::newRow("at the cursor") << 0 << false;
        QTest::newRow("inside") << 3 << true;
        QTest::newRow("at now") << 5 << true;
        QTest::newRow("after now") << 6 << false;
    }
    void dueWindow()
    {
        QFETCH(int, minutesFromCursor);
        QFETCH(bool, due);
        const QDateTime cursor(QDate(2026, 3, 29), QTime(1, 58));
        const QDateTime now = cursor.addSecs(5 * 60);
        ReminderItem item;
        item.at = toLocalInstant(cursor.addSecs(minutesFromCursor * 60));
        QCOMPARE(isReminderDue(item, cursor, now), due);
        item.at = QDateTime();
        QVERIFY(!isReminderDue(item, cursor, now));
    }

    void sortsByMoment()
    {
        const Row row = order({{"datetime", "2026-03-05T09:00"},
                               {"deadline", "2026-03-04T12:00:00"},
                               {"checklist", json(QJsonArray{QJsonObject{{"text", "Монтаж"}, {"offsetDays", 1}}})}});
        QList<ReminderItem> items = buildOrderReminderItems({row}, true, true, true);
        std::sort(items.begin(), items.end(), compareReminderItems);
        QStringList slots;
        for (const ReminderItem &i : items)
            slots << i.slot;
        QCOMPARE(slots, (QStringList{"stage0-1d", "stage0", "ship-1d", "due-1d", "ship", "due", "due-nag0",
                                     "due-nag1"}));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestReminderItems)
#include "tst_reminderitems.moc"
