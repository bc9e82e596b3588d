// The agenda: buckets by local day, the window, what an order offers, the top
// three and the most urgent; the daily plan's line; the chat importance rules.
// Runs in Europe/Berlin so summer time changes fall inside the window.
#include "../common/fakeclock.h"
#include "../common/testmain.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "reminders/agenda.h"
#include "reminders/digesttext.h"
#include "reminders/importantevents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <ctime>
#include <limits>

using namespace tarvolen;

namespace {

QDateTime at(const char *iso) { return parseIsoInstant(QString::fromUtf8(iso)); }

QString describe(const AgendaItem &i)
{
    QString s = i.label + u'@' + i.at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm")) + u'|'
              + agendaBucketName(i.bucket);
    if (i.high)
        s += QStringLiteral("|high");
    return s;
}

QStringList describeAll(const QList<AgendaItem> &items)
{
    QStringList out;
    for (const AgendaItem &i : items)
        out << describe(i);
    return out;
}

QString json(const QJsonArray &a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

Row order(const QVariantMap &fields)
{
    Row r{{QStringLiteral("id"), 11},
          {QStringLiteral("title"), QStringLiteral("Ролик")},
          {QStringLiteral("status"), QStringLiteral("В работе")}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Items in the given buckets, labelled by position: "o0", "t1", "s2", "u3".
QList<AgendaItem> itemsIn(const QString &buckets)
{
    QList<AgendaItem> out;
    for (const QChar c : buckets) {
        AgendaItem i;
        i.bucket = c == u'o' ? AgendaBucket::overdue
                 : c == u't' ? AgendaBucket::today
                 : c == u's' ? AgendaBucket::soon
                             : AgendaBucket::upcoming;
        i.label = QString(c) + QString::number(out.size());
        out.append(i);
    }
    return out;
}

QStringList labels(const QList<AgendaItem> &items)
{
    QStringList out;
    for (const AgendaItem &i : items)
        out << i.label;
    return out;
}

} // namespace

class TestAgenda : public QObject
{
    Q_OBJECT

    FakeClock *m_clock = nullptr; // the process clock owns it

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_clock = &test::useClock();
    }
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void buckets_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("bucket");
        const QDateTime now(QDate(2026, 3, 14), QTime(20, 0));
        QTest::newRow("yesterday 23:59") << now << at("2026-03-13T23:59:00") << "overdue";
        QTest::newRow("long ago") << now << at("2025-01-01") << "overdue";
        QTest::newRow("today 00:00") << now << at("2026-03-14T00:00:00") << "today";
        QTest::newRow("today 08:00, now 20:00") << now << at("2026-03-14T08:00:00") << "today";
        QTest::newRow("today 23:00") << now << at("2026-03-14T23:00:00") << "today";
        QTest::newRow("tomorrow") << now << at("2026-03-15T00:00:00") << "soon";
        QTest::newRow("day 7, 23:59") << now << at("2026-03-21T23:59:00") << "soon";
        QTest::newRow("day 8, 00:00") << now << at("2026-03-22T00:00:00") << "upcoming";
        QTest::newRow("zoned, local day today") << now << at("2026-03-13T23:30:00Z") << "today";
        QTest::newRow("UTC value, local day tomorrow")
            << now << QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC) << "soon";
        // Day 8 counted in calendar days even when the week has 23 hours less one.
        const QDateTime spring(QDate(2026, 3, 28), QTime(20, 0));
        QTest::newRow("across spring change, day 7") << spring << at("2026-04-04T23:59:00") << "soon";
        QTest::newRow("across spring change, day 8") << spring << at("2026-04-05T00:00:00") << "upcoming";
        const QDateTime autumn(QDate(2026, 10, 24), QTime(0, 30));
        QTest::newRow("across autumn change, day 8") << autumn << at("2026-11-01T00:00:00") << "upcoming";
        QTest::newRow("across autumn change, day 7") << autumn << at("2026-10-31T23:59:59") << "soon";
    }
    void buckets()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, at);
        QFETCH(QString, bucket);
        QCOMPARE(agendaBucketName(agendaBucketOf(at, now)), bucket);
    }

    void buildAgenda_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("expected");
        const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));

        QTest::newRow("start on the deadline's day is dropped")
            << Rows{order({{"deadline", "2026-03-14T18:00:00"}, {"datetime", "2026-03-14T09:00:00"}})} << now
            << QStringList{"Сдача · Ролик@2026-03-14T18:00|today|high"};
        QTest::newRow("start on another day")
            << Rows{order({{"deadline", "2026-03-20"}, {"datetime", "2026-03-16T09:00:00"}})} << now
            << QStringList{"Начало · Ролик@2026-03-16T09:00|soon", "Сдача · Ролик@2026-03-20T00:00|soon|high"};
        QTest::newRow("yesterday: start dropped, delivery overdue")
            << Rows{order({{"id", 1}, {"datetime", "2026-03-13T10:00:00"}}),
                    order({{"id", 2}, {"deadline", "2026-03-13T10:00:00"}})}
            << now << QStringList{"Сдача · Ролик@2026-03-13T10:00|overdue|high"};
        QTest::newRow("start at midnight today stays")
            << Rows{order({{"datetime", "2026-03-14"}})} << now << QStringList{"Начало · Ролик@2026-03-14T00:00|today"};
        QTest::newRow("window edges")
            << Rows{order({{"id", 1}, {"deadline", "2026-01-13T23:59:59"}}),
                    order({{"id", 2}, {"deadline", "2026-01-13"}}),
                    order({{"id", 3}, {"deadline", "2026-01-12"}}),
                    order({{"id", 4}, {"deadline", "2026-04-14"}}),
                    order({{"id", 5}, {"deadline", "2026-04-14T00:00:01"}}),
                    order({{"id", 6}, {"deadline", "2026-04-15"}})}
            << now
            << QStringList{"Сдача · Ролик@2026-01-13T00:00|overdue|high", "Сдача · Ролик@2026-01-13T23:59|overdue|high",
                           "Сдача · Ролик@2026-04-14T00:00|upcoming|high"};
        // The window counts calendar days: 31 days after 10 October is 10 November 00:00 in winter time.
        QTest::newRow("window end across autumn change")
            << Rows{order({{"deadline", "2026-11-10"}})} << QDateTime(QDate(2026, 10, 10), QTime(12, 0))
            << QStringList{"Сдача · Ролик@2026-11-10T00:00|upcoming|high"};
        QTest::newRow("window start across spring change")
            << Rows{order({{"deadline", "2026-02-14"}})} << QDateTime(QDate(2026, 4, 15), QTime(12, 0))
            << QStringList{"Сдача · Ролик@2026-02-14T00:00|overdue|high"};
        QTest::newRow("steps: titled and dated only")
            << Rows{order({{"deadline", "2026-03-20T18:00:00"},
                           {"checklist",
                            json(QJsonArray{
                                QJsonObject{{"text", "Монтаж — до 15.03"}},
                                QJsonObject{{"title", "  Съёмка "}, {"datetime", "2026-03-16T11:00:00"},
                                            {"priority", "высокий"}},
                                QJsonObject{{"title", "Звук"}, {"offsetDays", 2}, {"priority", "низкий"}},
                                QJsonObject{{"title", "Цвет"}},
                                QJsonObject{{"title", "Сценарий"}, {"datetime", "2026-03-15T10:00:00"}, {"done", true}},
                                QJsonObject{{"title", "Титры"}, {"datetime", "2026-03-17T10:00:00"}, {"done", "true"}},
                                QJsonObject{{"title", "   "}, {"datetime", "2026-03-17T10:00:00"}},
                                7})}})}
            << now
            << QStringList{"Съёмка · Ролик@2026-03-16T11:00|soon|high", "Титры · Ролик@2026-03-17T10:00|soon",
                           "Звук · Ролик@2026-03-18T10:00|soon", "Сдача · Ролик@2026-03-20T18:00|soon|high"};
        QTest::newRow("broken checklist keeps the delivery")
            << Rows{order({{"deadline", "2026-03-20"}, {"checklist", "[{\"title\":\"Съёмка\","}})} << now
            << QStringList{"Сдача · Ролик@2026-03-20T00:00|soon|high"};
        QTest::newRow("checklist not a list")
            << Rows{order({{"deadline", "2026-03-20"}, {"checklist", "{\"title\":\"Съёмка\"}"}})} << now
            << QStringList{"Сдача · Ролик@2026-03-20T00:00|soon|high"};
        QTest::newRow("finished statuses left out")
            << Rows{order({{"id", 1}, {"status", "Сдан клиенту"}, {"deadline", "2026-03-20"}}),
                    order({{"id", 2}, {"status", "ГОТОВО"}, {"deadline", "2026-03-20"}}),
                    order({{"id", 3}, {"status", "Закрыт"}, {"deadline", "2026-03-20"}}),
                    order({{"id", 4}, {"status", "отменён"}, {"deadline", "2026-03-20"}}),
                    order({{"id", 5}, {"status", "Новые"}, {"deadline", "2026-03-21"}}),
                    order({{"id", 6}, {"status", QVariant()}, {"deadline", "2026-03-22"}})}
            << now
            << QStringList{"Сдача · Ролик@2026-03-21T00:00|soon|high", "Сдача · Ролик@2026-03-22T00:00|upcoming|high"};
        QTest::newRow("no id, no title")
            << Rows{order({{"id", 0}, {"deadline", "2026-03-20"}}),
                    Row{{"title", "Без id"}, {"deadline", "2026-03-20"}},
                    order({{"title", QVariant()}, {"deadline", "2026-03-21"}})}
            << now << QStringList{"Сдача · Без названия@2026-03-21T00:00|soon|high"};
        QTest::newRow("junk dates")
            << Rows{order({{"deadline", "завтра"}, {"datetime", "2026-02-31T10:00:00"},
                           {"checklist", json(QJsonArray{QJsonObject{{"title", "Звук"}, {"offsetDays", "x"}},
                                                         QJsonObject{{"title", "Цвет"}, {"offsetDays", 1e9}}})}})}
            << now << QStringList{};
    }
    void buildAgenda()
    {
        QFETCH(Rows, rows);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, expected);
        const QList<AgendaItem> items = tarvolen::buildAgenda(rows, now);
        QCOMPARE(describeAll(items), expected);
        for (const AgendaItem &i : items)
            QVERIFY(i.orderId != 0);
    }

    void keepsTheFortyEarliest()
    {
        Rows rows;
        // Newest first, as the order list comes: the sort, not the row order, decides.
        for (int d = 49; d >= 0; --d)
            rows.append(order({{"id", 100 + d}, {"deadline", toIsoLocal(QDateTime(QDate(2026, 3, 1).addDays(d), QTime(12, 0)))}}));
        const QList<AgendaItem> items = tarvolen::buildAgenda(rows, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        QCOMPARE(items.size(), AgendaBuilder::kMaxItems);
        QCOMPARE(items.first().orderId, 100);
        QCOMPARE(items.last().orderId, 139);
        QVERIFY(std::is_sorted(items.cbegin(), items.cend(), compareAgendaItems));
    }
    void equalMomentsAtTheCutKeepRowOrder()
    {
        Rows rows;
        // 50 orders due at one moment, one later and one earlier: the cut keeps the earliest, then the rows in order.
        rows.append(order({{"id", 1}, {"title", QStringLiteral("позже")}, {"deadline", QStringLiteral("2026-03-20T12:00:00.000")}}));
        for (int i = 0; i < 50; ++i)
            rows.append(order({{"id", 10 + i}, {"title", QStringLiteral("Заказ %1").arg(i)}, {"deadline", QStringLiteral("2026-03-16T12:00:00.000")}}));
        rows.append(order({{"id", 2}, {"title", QStringLiteral("раньше")}, {"deadline", QStringLiteral("2026-03-15T09:00:00.000")}}));
        const QList<AgendaItem> items = tarvolen::buildAgenda(rows, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        QCOMPARE(items.size(), AgendaBuilder::kMaxItems);
        QCOMPARE(items.first().label, QStringLiteral("Сдача · раньше"));
        QCOMPARE(items.first().bucket, AgendaBucket::soon);
        for (int k = 1; k < items.size(); ++k) {
            QCOMPARE(items.at(k).orderId, 10 + k - 1);
            QCOMPARE(items.at(k).label, QStringLiteral("Сдача · Заказ %1").arg(k - 1));
        }
    }


    // The badge, the pulse and the important section build the plan from one
    // list the store hands out: the orders are read once for it, and again
    // for another list, another content or another day.
    void sameListIsReadOnce()
    {
        Rows rows;
        rows.append(order({{"id", 1}, {"title", QStringLiteral("Сегодня")}, {"deadline", QStringLiteral("2026-03-14T18:00:00.000")}}));
        rows.append(order({{"id", 2}, {"title", QStringLiteral("Край")}, {"deadline", QStringLiteral("2026-04-14T12:00:00.000")}}));
        const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
        const QList<AgendaItem> first = tarvolen::buildAgenda(rows, now);
        const int scans = agendaScans();
        const Rows shared = rows;
        QCOMPARE(describeAll(tarvolen::buildAgenda(shared, now.addSecs(3600))), describeAll(first));
        QCOMPARE(agendaScans(), scans);

        Rows edited = rows; // a copy changed is another list
        edited[0].insert(QStringLiteral("deadline"), QStringLiteral("2026-03-13T18:00:00.000"));
        QCOMPARE(describe(tarvolen::buildAgenda(edited, now).first()), QStringLiteral("Сдача · Сегодня@2026-03-13T18:00|overdue|high"));
        QCOMPARE(agendaScans(), scans + 1);

        // The next day: today's deadline is overdue, and the far one comes into the window.
        const QList<AgendaItem> next = tarvolen::buildAgenda(rows, now.addDays(1));
        QCOMPARE(agendaScans(), scans + 2);
        QCOMPARE(describeAll(next), (QStringList{QStringLiteral("Сдача · Сегодня@2026-03-14T18:00|overdue|high"),
                                                 QStringLiteral("Сдача · Край@2026-04-14T12:00|upcoming|high")}));
        QCOMPARE(first.size(), 1);
    }

    void addAgendaItemWindow()
    {
        const QDateTime start = at("2026-03-01T00:00:00"), end = at("2026-03-31T00:00:00");
        const AgendaOffer offer{5, QStringLiteral("Ролик"), start, end, at("2026-03-14T12:00:00")};
        QList<AgendaItem> items;
        addAgendaItem(offer, items, start, QStringLiteral("начало окна"));
        addAgendaItem(offer, items, end, QStringLiteral("конец окна"), true);
        addAgendaItem(offer, items, start.addMSecs(-1), QStringLiteral("до окна"));
        addAgendaItem(offer, items, end.addMSecs(1), QStringLiteral("после окна"));
        addAgendaItem(offer, items, std::nullopt, QStringLiteral("без даты"));
        addAgendaItem(offer, items, QDateTime(), QStringLiteral("пустая дата"));
        QCOMPARE(describeAll(items), (QStringList{"начало окна@2026-03-01T00:00|overdue", "конец окна@2026-03-31T00:00|upcoming|high"}));
        QCOMPARE(items.first().orderId, 5);
        QCOMPARE(items.first().orderTitle, QStringLiteral("Ролик"));
    }

    void picks_data()
    {
        QTest::addColumn<QString>("buckets");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QString>("mostUrgent");
        QTest::addColumn<int>("urgent");
        QTest::newRow("empty") << "" << QStringList{} << "" << 0;
        QTest::newRow("two overdue, five soon") << "osssoss" << QStringList{"o0", "o4", "s1"} << "o0" << 2;
        QTest::newRow("upcoming only") << "uuuu" << QStringList{} << "u0" << 0;
        QTest::newRow("mixed order") << "stot" << QStringList{"o2", "t1", "t3"} << "o2" << 3;
        QTest::newRow("today before soon") << "usst" << QStringList{"t3", "s1", "s2"} << "t3" << 1;
        QTest::newRow("soon before upcoming") << "us" << QStringList{"s1"} << "s1" << 0;
        QTest::newRow("more than three urgent") << "tttto" << QStringList{"o4", "t0", "t1"} << "o4" << 5;
    }
    void picks()
    {
        QFETCH(QString, buckets);
        QFETCH(QStringList, top);
        QFETCH(QString, mostUrgent);
        QFETCH(int, urgent);
        const QList<AgendaItem> items = itemsIn(buckets);
        QCOMPARE(labels(topAgendaItems(items)), top);
        const std::optional<AgendaItem> most = mostUrgentAgendaItem(items);
        QCOMPARE(most ? most->label : QString(), mostUrgent);
        QCOMPARE(countUrgentAgendaItems(items), urgent);
    }

    void itemAsMap()
    {
        AgendaItem i{17, QStringLiteral("Ролик"), QStringLiteral("Сдача · Ролик"), at("2026-03-14T18:00:00"),
                     AgendaBucket::today, true};
        const QVariantMap m = agendaItemToMap(i);
        QCOMPARE(m.value(QStringLiteral("orderId")).toLongLong(), 17);
        QCOMPARE(m.value(QStringLiteral("orderTitle")).toString(), QStringLiteral("Ролик"));
        QCOMPARE(m.value(QStringLiteral("label")).toString(), QStringLiteral("Сдача · Ролик"));
        QCOMPARE(m.value(QStringLiteral("at")).toDateTime(), i.at);
        QCOMPARE(m.value(QStringLiteral("bucket")).toString(), QStringLiteral("today"));
        QCOMPARE(m.value(QStringLiteral("high")).toBool(), true);
    }

    void finishedPatterns_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("finished");
        QTest::newRow("Сдан клиенту") << "Сдан клиенту" << true;
        QTest::newRow("ЗАКРЫТ") << "ЗАКРЫТ" << true;
        QTest::newRow("Выполнено") << "Выполнено" << true;
        QTest::newRow("Готов к сдаче") << "Готов к сдаче" << true;
        QTest::newRow("Отменено") << "Отменено" << true;
        QTest::newRow("Новые") << "Новые" << false;
        QTest::newRow("В работе") << "В работе" << false;
        QTest::newRow("empty") << "" << false;
    }
    void finishedPatterns()
    {
        QFETCH(QString, status);
        QFETCH(bool, finished);
        QCOMPARE(doneStatusPattern().match(status).hasMatch(), finished);
        QCOMPARE(AgendaBuilder::agendaDoneStatusPattern().match(status).hasMatch(), finished);
    }

    void digestText_data()
    {
        QTest::addColumn<QString>("buckets");
        QTest::addColumn<int>("inWork");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<double>("income");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no orders at all") << "" << 0 << 0 << 0.0 << "Пока заказов нет — самое время завести первый";
        QTest::newRow("calm day") << "" << 2 << 0 << 0.0 << "На сегодня ничего не горит — спокойный день · в работе: 2";
        QTest::newRow("upcoming only is calm")
            << "uu" << 1 << 0 << 0.0 << "На сегодня ничего не горит — спокойный день · в работе: 1";
        QTest::newRow("one overdue, income")
            << "o" << 3 << 1 << 12500.0 << "1) o0 · в работе: 3 · просрочено: 1 · доход за вчера: 12 500 ₽";
        QTest::newRow("three of five numbered") << "sotsu" << 4 << 1 << 0.0
                                                << "1) o1  2) t2  3) s0 · в работе: 4 · просрочено: 1";
        QTest::newRow("income only, no orders in work")
            << "" << 0 << 0 << 900.4 << "Пока заказов нет — самое время завести первый · доход за вчера: 900 ₽";
        QTest::newRow("negative income") << "" << 0 << 0 << -100.0 << "Пока заказов нет — самое время завести первый";
        QTest::newRow("income not a number")
            << "" << 0 << 0 << std::numeric_limits<double>::quiet_NaN() << "Пока заказов нет — самое время завести первый";
        QTest::newRow("infinite income")
            << "" << 0 << 0 << std::numeric_limits<double>::infinity() << "Пока заказов нет — самое время завести первый";
        QTest::newRow("negative counts") << "" << -1 << -3 << 0.0 << "Пока заказов нет — самое время завести первый";
    }
    void digestText()
    {
        QFETCH(QString, buckets);
        QFETCH(int, inWork);
        QFETCH(int, overdue);
        QFETCH(double, income);
        QFETCH(QString, expected);
        QCOMPARE(DailyDigestText::composeDigestText(itemsIn(buckets), inWork, overdue, income), expected);
    }

    void overdueAndSameDay()
    {
        const QList<AgendaItem> items = itemsIn(QStringLiteral("otsuo"));
        QCOMPARE(std::count_if(items.cbegin(), items.cend(), DailyDigestText::isOverdueAgendaItem), 2);

        QVERIFY(DailyDigestText::isSameDay(at("2026-03-14T00:00:00"), at("2026-03-14T23:59:59")));
        QVERIFY(!DailyDigestText::isSameDay(at("2026-03-14T23:59:59"), at("2026-03-15T00:00:00")));
        QVERIFY(!DailyDigestText::isSameDay(at("2026-03-14T12:00:00"), at("2025-03-14T12:00:00")));
        // 23:30 UTC is already the next day in Berlin.
        QVERIFY(DailyDigestText::isSameDay(QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC),
                                           at("2026-03-15T08:00:00")));
        QVERIFY(!DailyDigestText::isSameDay(QDateTime(), QDateTime()));
    }

    void importantMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<bool>("important");
        QTest::newRow("plain question without a mark") << "Сколько стоит монтаж" << "" << false;
        QTest::newRow("question mark") << "Сколько стоит монтаж?" << "" << true;
        QTest::newRow("money digits") << "Нужно 5 000" << "" << true;
        QTest::newRow("two digits are no money") << "Нужно 50" << "" << false;
        QTest::newRow("rouble sign") << "Пришлю ₽" << "" << true;
        QTest::newRow("тыс") << "Бюджет пять тыс" << "" << true;
        QTest::newRow("date pattern") << "созвон в 10.30" << "" << true;
        QTest::newRow("weekday") << "Давай В Пятницу" << "" << true;
        QTest::newRow("urgency in capitals") << "СРОЧНО нужен ролик" << "" << true;
        QTest::newRow("asap") << "Need it ASAP" << "" << true;
        QTest::newRow("own first name") << "анна, глянь" << "  Анна Петрова " << true;
        QTest::newRow("own surname is not looked at") << "петрова, глянь" << "Анна Петрова" << false;
        QTest::newRow("one-letter name") << "я глянь" << "Я" << false;
        QTest::newRow("two-letter name") << "ян глянь" << "Ян" << false;
        QTest::newRow("blank name") << "анна, глянь" << "   " << false;
        QTest::newRow("empty text") << "" << "Анна" << false;
    }
    void importantMessages()
    {
        QFETCH(QString, text);
        QFETCH(QString, ownName);
        QFETCH(bool, important);
        QCOMPARE(ImportantEventsService::isImportantChatMessage(text, ownName), important);
    }

    void recentMessages_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<bool>("recent");
        QTest::newRow("a minute ago") << "2026-03-14T11:59:00" << true;
        QTest::newRow("14:59 ago") << "2026-03-14T11:45:01" << true;
        QTest::newRow("exactly 15 minutes ago") << "2026-03-14T11:45:00" << false;
        QTest::newRow("an hour ago") << "2026-03-14T11:00:00" << false;
        QTest::newRow("in the future") << "2026-03-15T12:00:00" << true;
        QTest::newRow("zoned, a minute ago") << "2026-03-14T10:59:00Z" << true;
        QTest::newRow("not a time") << "вчера" << false;
        QTest::newRow("empty") << "" << false;
    }
    void recentMessages()
    {
        QFETCH(QString, createdAt);
        QFETCH(bool, recent);
        m_clock->set(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        QCOMPARE(ImportantEventsService::isRecentMessage(createdAt), recent);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAgenda)
#include "tst_agenda.moc"
