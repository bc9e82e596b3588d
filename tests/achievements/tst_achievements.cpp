#include "../common/fakeclock.h"
#include "../common/testenv.h"

#include "../common/testmain.h"
#include "achievements/achievements.h"
#include "data/querycache.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "team/teamrows.h"

#include <QSet>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Saturday 14 March 2026, noon local.
const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0));

Row order(const QString &createdAt, const QVariant &fee = {}, const QVariant &amount = {},
          const QString &status = QStringLiteral("В работе"), const QVariant &deadline = {},
          const QString &clientName = {}, const QString &location = {})
{
    return Row{{"createdAt", createdAt}, {"fee", fee},           {"amount", amount},   {"status", status},
               {"deadline", deadline},   {"clientName", clientName}, {"location", location}, {"title", "Заказ"}};
}

Rows times(int n, const Row &r)
{
    Rows out;
    for (int i = 0; i < n; ++i)
        out.append(r);
    return out;
}

Rows withStatus(int n, const QString &status)
{
    return times(n, order(QStringLiteral("2026-03-02T10:00:00.000"), {}, {}, status));
}

QSet<QString> unlockedOf(const QList<Achievement> &all)
{
    QSet<QString> out;
    for (const Achievement &a : all)
        if (a.unlocked())
            out.insert(a.id);
    return out;
}

const Achievement &byId(const QList<Achievement> &all, const QString &id)
{
    for (const Achievement &a : all)
        if (a.id == id)
            return a;
    qFatal("no achievement %s", qPrintable(id));
}

QDateTime at(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// `count` creation times in the week starting at `monday`.
QList<QDateTime> week(const QDate &monday, int count)
{
    QList<QDateTime> out;
    for (int i = 0; i < count; ++i)
        out.append(QDateTime(monday.addDays(i % 7), QTime(10, i)));
    return out;
}

} // namespace

class TestAchievements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueShape()
    {
        const QList<Achievement> all = evaluateAchievements({}, {}, {}, kNow);
        QCOMPARE(all.size(), 56);
        QStringList seen;
        QStringList categories;
        int hidden = 0;
        for (const Achievement &a : all) {
            QVERIFY2(!seen.contains(a.id), qPrintable(a.id));
            seen << a.id;
            if (categories.isEmpty() || categories.last() != a.category) {
                QVERIFY2(!categories.contains(a.category), qPrintable(a.category)); // no interleaving
                categories << a.category;
            }
            hidden += a.hidden ? 1 : 0;
            QVERIFY(!a.unlocked()); // nothing is reached without data
            QVERIFY(a.target >= 1);
        }
        QCOMPARE(categories, (QStringList{"Продуктивность", "Финансы", "Клиенты", "Команда", "Стаж", "Особые"}));
        QCOMPARE(hidden, 8);
        QCOMPARE(byId(all, "whale_hunter").current, 0.0);
        QVERIFY(byId(all, "rev_1m").isMoney);
        QVERIFY(!byId(all, "first_revenue").isMoney);
    }

    void evaluation_data()
    {
        QTest::addColumn<Rows>("orders");
        QTest::addColumn<Rows>("clients");
        QTest::addColumn<Rows>("members");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("unlocked");
        QTest::addColumn<QStringList>("locked");

        const QString mar2 = QStringLiteral("2026-03-02T10:00:00.000");
        QTest::newRow("budget counts when there is no fee")
            << Rows{order(mar2, 0, QStringLiteral("250 000"))} << Rows{} << Rows{} << kNow
            << QStringList{"first_project", "first_revenue", "rev_100k", "whale_hunter"}
            << QStringList{"round_sum", "rev_500k", "proj_5", "first_client"};
        QTest::newRow("a round 200 000") << Rows{order(mar2, QStringLiteral("200000"))} << Rows{} << Rows{} << kNow
                                         << QStringList{"round_sum"} << QStringList{};
        QTest::newRow("99 999 is not round")
            << Rows{order(mar2, 99999)} << Rows{} << Rows{} << kNow << QStringList{"first_revenue"}
            << QStringList{"round_sum", "rev_100k"};
        QTest::newRow("the fee wins over the budget")
            << Rows{order(mar2, 5000, 300000)} << Rows{} << Rows{} << kNow << QStringList{"first_revenue"}
            << QStringList{"rev_100k", "whale_hunter"};
        QTest::newRow("unreadable amounts are 0")
            << Rows{order(mar2, QStringLiteral("—"), QStringLiteral("договорная"))} << Rows{} << Rows{} << kNow
            << QStringList{"first_project"} << QStringList{"first_revenue"};
        QTest::newRow("handed over counts as closed")
            << withStatus(10, QStringLiteral("Сдано клиенту")) << Rows{} << Rows{} << kNow
            << QStringList{"closed_10", "proj_10", "solo_10"} << QStringList{"multitasker", "closed_25"};
        QTest::newRow("cancelled is neither closed nor in work")
            << withStatus(10, QStringLiteral("Отменено")) << Rows{} << Rows{} << kNow << QStringList{"proj_10"}
            << QStringList{"closed_10", "multitasker"};
        QTest::newRow("review, new and empty are in work")
            << (withStatus(1, QStringLiteral("На проверке")) + withStatus(1, QStringLiteral("Новые")) + withStatus(1, {}))
            << Rows{} << Rows{} << kNow << QStringList{"multitasker"} << QStringList{"conductor"};
        QTest::newRow("client names fold case and blanks")
            << Rows{order(mar2, {}, {}, {}, {}, QStringLiteral("Иван ")), order(mar2, {}, {}, {}, {}, QStringLiteral("иван"))}
            << Rows{} << Rows{} << kNow << QStringList{"loyal_client"} << QStringList{};
        QTest::newRow("a blank client name never returns")
            << Rows{order(mar2, {}, {}, {}, {}, QStringLiteral(" ")), order(mar2, {}, {}, {}, {}, QString())}
            << Rows{} << Rows{} << kNow << QStringList{} << QStringList{"loyal_client"};
        // 13 March 2026 is a Friday, 9 March a Monday.
        QTest::newRow("Friday 18:00") << Rows{order(QStringLiteral("2026-03-13T18:00:00.000"))} << Rows{} << Rows{}
                                      << kNow << QStringList{"friday_evening"} << QStringList{"night_owl"};
        QTest::newRow("Friday 17:59") << Rows{order(QStringLiteral("2026-03-13T17:59:00.000"))} << Rows{} << Rows{}
                                      << kNow << QStringList{} << QStringList{"friday_evening"};
        QTest::newRow("04:59 is night") << Rows{order(QStringLiteral("2026-03-10T04:59:00"))} << Rows{} << Rows{}
                                        << kNow << QStringList{"night_owl"} << QStringList{};
        QTest::newRow("05:00 is not") << Rows{order(QStringLiteral("2026-03-10T05:00:00"))} << Rows{} << Rows{} << kNow
                                      << QStringList{} << QStringList{"night_owl"};
        QTest::newRow("Monday 07:59") << Rows{order(QStringLiteral("2026-03-09T07:59:00"))} << Rows{} << Rows{} << kNow
                                      << QStringList{"monday_morning"} << QStringList{"night_owl"};
        QTest::newRow("Monday 08:00") << Rows{order(QStringLiteral("2026-03-09T08:00:00"))} << Rows{} << Rows{} << kNow
                                      << QStringList{} << QStringList{"monday_morning"};
        QTest::newRow("a zone designator reads the UTC fields")
            << Rows{order(QStringLiteral("2026-03-13T21:30:00+03:00")), order(QStringLiteral("2026-03-10T02:00:00Z"))}
            << Rows{} << Rows{} << kNow << QStringList{"friday_evening", "night_owl"} << QStringList{};
        QTest::newRow("due on the day of creation")
            << Rows{order(mar2, {}, {}, {}, QStringLiteral("2026-03-02T23:00:00.000"))} << Rows{} << Rows{} << kNow
            << QStringList{"sprint_same_day"} << QStringList{"deadline_yesterday", "marathon_30"};
        QTest::newRow("due before creation")
            << Rows{order(mar2, {}, {}, {}, QStringLiteral("2026-03-01"))} << Rows{} << Rows{} << kNow
            << QStringList{"deadline_yesterday"} << QStringList{"sprint_same_day"};
        QTest::newRow("29 days is not a marathon")
            << Rows{order(mar2, {}, {}, {}, QStringLiteral("2026-03-31T09:00:00.000"))} << Rows{} << Rows{} << kNow
            << QStringList{} << QStringList{"marathon_30"};
        QTest::newRow("30 days is")
            << Rows{order(mar2, {}, {}, {}, QStringLiteral("2026-04-01T09:00:00.000"))} << Rows{} << Rows{} << kNow
            << QStringList{"marathon_30"} << QStringList{};
        QTest::newRow("unreadable dates only leave the date rules out")
            << Rows{order(QStringLiteral("вчера"), 150000, {}, QStringLiteral("Новые"), QStringLiteral("вчера"),
                          QStringLiteral("Оля"), QStringLiteral("Тверь")),
                    order(QString(), {}, {}, {}, QStringLiteral("2026-03-01"), QStringLiteral("оля"))}
            << Rows{} << Rows{} << kNow << QStringList{"rev_100k", "explorer", "loyal_client"}
            << QStringList{"deadline_yesterday", "sprint_same_day", "year_1", "day_triple"};
        QTest::newRow("three in a day") << times(3, order(QStringLiteral("2026-03-05T09:00:00"))) << Rows{} << Rows{}
                                        << kNow << QStringList{"day_triple"} << QStringList{};
        QTest::newRow("two in a day") << times(2, order(QStringLiteral("2026-03-05T09:00:00"))) << Rows{} << Rows{}
                                      << kNow << QStringList{} << QStringList{"day_triple"};
        QTest::newRow("a year less a day") << Rows{order(QStringLiteral("2025-03-15T10:00:00"))} << Rows{} << Rows{}
                                           << at(2026, 3, 14) << QStringList{} << QStringList{"year_1"};
        QTest::newRow("a year to the day") << Rows{order(QStringLiteral("2025-03-15T10:00:00"))} << Rows{} << Rows{}
                                           << at(2026, 3, 15, 0, 5) << QStringList{"year_1"} << QStringList{"year_2"};
        QTest::newRow("the earliest order counts, whatever its place")
            << Rows{order(QStringLiteral("2026-03-01T10:00:00")), order(QStringLiteral("2023-03-01T10:00:00"))}
            << Rows{} << Rows{} << kNow << QStringList{"year_3", "year_2"} << QStringList{"year_5"};
        QTest::newRow("a dossier note, not a blank one")
            << Rows{} << Rows{Row{{"dossier", "  "}}, Row{{"dossier", "любит звонки"}}} << Rows{} << kNow
            << QStringList{"profiler", "first_client"} << QStringList{"clients_5"};
        QTest::newRow("a blank dossier") << Rows{} << Rows{Row{{"dossier", " \n"}}} << Rows{} << kNow
                                         << QStringList{"first_client"} << QStringList{"profiler"};
        QTest::newRow("one member ends solo")
            << withStatus(10, QStringLiteral("Новые")) << Rows{} << Rows{Row{{"name", "Дима"}, {"role", " "}}} << kNow
            << QStringList{"first_team", "conductor"} << QStringList{"solo_10", "role_assigned", "team_builder"};
        QTest::newRow("a role given")
            << Rows{} << Rows{}
            << Rows{Row{{"name", "Дима"}, {"role", "монтаж"}}, Row{{"name", "Оля"}}, Row{{"name", "Петя"}}} << kNow
            << QStringList{"role_assigned", "team_builder"} << QStringList{"team_5", "solo_10"};
        QTest::newRow("nine orders are not solo") << withStatus(9, QStringLiteral("Новые")) << Rows{} << Rows{}
                                                  << kNow << QStringList{"proj_5"} << QStringList{"solo_10"};
    }
    void evaluation()
    {
        QFETCH(Rows, orders);
        QFETCH(Rows, clients);
        QFETCH(Rows, members);
        QFETCH(QDateTime, now);
        QFETCH(QStringList, unlocked);
        QFETCH(QStringList, locked);
        const QSet<QString> got = unlockedOf(evaluateAchievements(orders, clients, members, now));
        for (const QString &id : unlocked)
            QVERIFY2(got.contains(id), qPrintable(id + " should be unlocked"));
        for (const QString &id : locked)
            QVERIFY2(!got.contains(id), qPrintable(id + " should be locked"));
    }

    void hiddenOnesNeverUnlock()
    {
        Rows lots = withStatus(300, QStringLiteral("Сдано"));
        const QList<Achievement> all = evaluateAchievements(lots, times(60, Row{}), times(12, Row{{"role", "x"}}), kNow);
        for (const Achievement &a : all) {
            if (a.hidden)
                QVERIFY2(!a.unlocked() && a.current == 0, qPrintable(a.id));
        }
        QVERIFY(byId(all, "proj_250").unlocked());
        QVERIFY(byId(all, "team_10").unlocked());
    }

    void progressTexts()
    {
        Rows rows{order(QStringLiteral("2026-03-02T10:00:00"), 35000)};
        rows += withStatus(2, QStringLiteral("Новые"));
        const QList<Achievement> all = evaluateAchievements(rows, {}, {}, kNow);
        QCOMPARE(byId(all, "rev_100k").progressText(), QStringLiteral("35 000 ₽ / 100 000 ₽"));
        QCOMPARE(byId(all, "rev_100k").progressFraction(), 0.35);
        QCOMPARE(byId(all, "proj_10").progressText(), QStringLiteral("3 / 10"));
        QCOMPARE(byId(all, "proj_5").progressFraction(), 0.6);
        QCOMPARE(byId(all, "first_project").progressFraction(), 1.0); // clamped
        QCOMPARE(byId(all, "first_revenue").progressText(), QStringLiteral("1 / 1"));
    }

    void rhythmInTheCatalogue()
    {
        // Four weeks in a row with three items each, ending last week.
        const QDate thisMonday(2026, 3, 9);
        Rows rows;
        for (int w = 1; w <= 4; ++w)
            for (const QDateTime &t : week(thisMonday.addDays(-7 * w), 3))
                rows.append(order(t.toString(Qt::ISODate)));
        const QList<Achievement> all = evaluateAchievements(rows, {}, {}, kNow);
        QCOMPARE(byId(all, "rhythm_4").current, 4.0);
        QVERIFY(byId(all, "rhythm_4").unlocked());
        QVERIFY(!byId(all, "rhythm_12").unlocked());
    }

    void rhythm_data()
    {
        QTest::addColumn<QList<QDateTime>>("times");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("thisWeek");
        QTest::addColumn<int>("currentStreak");
        QTest::addColumn<int>("bestStreak");
        const QDate monday(2026, 3, 9); // the week of kNow
        QTest::newRow("nothing") << QList<QDateTime>{} << kNow << 0 << 0 << 0;
        QTest::newRow("three this week and two before")
            << week(monday, 3) + week(monday.addDays(-7), 3) + week(monday.addDays(-14), 3) << kNow << 3 << 3 << 3;
        QTest::newRow("this week not yet: the streak ends last week")
            << week(monday, 2) + week(monday.addDays(-7), 3) + week(monday.addDays(-14), 3) << kNow << 2 << 2 << 2;
        QTest::newRow("an empty week splits the runs")
            << week(monday.addDays(-70), 3) + week(monday.addDays(-63), 4) + week(monday.addDays(-56), 3)
                   + week(monday.addDays(-42), 3) + week(monday.addDays(-35), 3)
            << kNow << 0 << 0 << 3;
        QTest::newRow("a gap of two weeks ends the current streak")
            << week(monday.addDays(-21), 3) + week(monday, 3) << kNow << 3 << 1 << 1;
        QTest::newRow("Sunday night and Monday morning are two weeks")
            << QList<QDateTime>{at(2026, 3, 8, 23, 59), at(2026, 3, 8, 22), at(2026, 3, 8, 21), at(2026, 3, 9, 0, 0)}
            << kNow << 1 << 1 << 1;
        QTest::newRow("now on a Monday with last week done")
            << week(QDate(2026, 3, 2), 3) << at(2026, 3, 9, 0, 1) << 0 << 1 << 1;
    }
    void rhythm()
    {
        QFETCH(QList<QDateTime>, times);
        QFETCH(QDateTime, now);
        QFETCH(int, thisWeek);
        QFETCH(int, currentStreak);
        QFETCH(int, bestStreak);
        const WeeklyRhythm r = computeWeeklyRhythm(times, now);
        QCOMPARE(r.thisWeek, thisWeek);
        QCOMPARE(r.currentStreak, currentStreak);
        QCOMPARE(r.bestStreak, bestStreak);
        QCOMPARE(r.goal, 3);
    }

    void weekStart_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDate>("monday");
        QTest::newRow("Sunday") << at(2026, 3, 15, 23, 59) << QDate(2026, 3, 9);
        QTest::newRow("Monday midnight") << at(2026, 3, 9, 0, 0) << QDate(2026, 3, 9);
        QTest::newRow("across a year") << at(2026, 1, 1) << QDate(2025, 12, 29);
    }
    void weekStart()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDate, monday);
        const QDateTime start = weekStartOf(time);
        QCOMPARE(start.date(), monday);
        QCOMPARE(start.time(), QTime(0, 0));
    }

    void fullYears_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("years");
        QTest::newRow("a day short") << at(2025, 3, 15) << at(2026, 3, 14) << 0;
        QTest::newRow("the anniversary") << at(2025, 3, 15, 18) << at(2026, 3, 15, 9) << 1;
        QTest::newRow("now before first") << at(2026, 3, 15) << at(2026, 3, 14) << 0;
        QTest::newRow("29 February, next 28 February") << at(2024, 2, 29) << at(2025, 2, 28) << 0;
        QTest::newRow("29 February, next 1 March") << at(2024, 2, 29) << at(2025, 3, 1) << 1;
        QTest::newRow("29 February, leap year again") << at(2024, 2, 29) << at(2028, 2, 29) << 4;
        QTest::newRow("five years and a bit") << at(2020, 6, 1) << at(2026, 3, 14) << 5;
    }
    void fullYears()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, now);
        QFETCH(int, years);
        QCOMPARE(fullYearsSince(first, now), years);
    }

    void streakUnits_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("unit");
        for (const auto &[n, unit] : QList<std::pair<int, const char *>>{{0, "недель подряд"},
                                                                        {1, "неделя подряд"},
                                                                        {2, "недели подряд"},
                                                                        {5, "недель подряд"},
                                                                        {11, "недель подряд"},
                                                                        {12, "недель подряд"},
                                                                        {14, "недель подряд"},
                                                                        {21, "неделя подряд"},
                                                                        {22, "недели подряд"},
                                                                        {111, "недель подряд"},
                                                                        {104, "недели подряд"}})
            QTest::addRow("%d", n) << n << QString::fromUtf8(unit);
    }
    void streakUnits()
    {
        QFETCH(int, n);
        QFETCH(QString, unit);
        QCOMPARE(streakUnit(n), unit);
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tileWidth");
        QTest::newRow("1000") << 1000.0 << 2 << 481.0;
        // The rule's own figures: 1400 leaves 1372, short of three tiles of 460.
        QTest::newRow("1400") << 1400.0 << 2 << (1372.0 - 10) / 2;
        QTest::newRow("1408") << 1408.0 << 3 << (1380.0 - 20) / 3;
        QTest::newRow("narrow") << 420.0 << 1 << 392.0;
        QTest::newRow("very wide stays at three") << 2400.0 << 3 << (2372.0 - 20) / 3;
        QTest::newRow("just two") << 948.0 << 2 << 455.0;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tileWidth);
        const TileColumns c = achievementColumns(width);
        QCOMPARE(c.columns, columns);
        QCOMPARE(c.tileWidth, tileWidth);
    }

    void readsTheThreeListsOfTheDatabase()
    {
        TestEnv env;
        auto db = openDb();
        db->insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("задача")}, {"body", ""}, {"title", "A"}, {"fee", "120000"},
                                                {"createdAt", "2026-03-02T10:00:00.000"}});
        db->insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("задача")}, {"body", ""}, {"title", "B"}, {"fee", "900000"},
                                                {"createdAt", "2026-03-02T10:00:00.000"}, {"deletedAt", "2026-03-03"}});
        db->insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("заметка")}, {"body", ""}, {"title", "C"}, {"fee", "900000"},
                                                {"createdAt", "2026-03-02T10:00:00.000"}});
        db->insert(QStringLiteral("clients"), Row{{"name", "Иван"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        db->insert(QStringLiteral("team_members"), Row{{"name", "Оля"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        const QList<Achievement> all = await(evaluateAchievements());
        QCOMPARE(byId(all, "rev_100k").current, 120000.0); // the deleted order and the note do not count
        QCOMPARE(byId(all, "first_project").current, 1.0);
        QVERIFY(byId(all, "first_client").unlocked());
        QVERIFY(byId(all, "first_team").unlocked());
    }

    // After each assistant message: with no order, client or member written,
    // nothing is read again; a write to any of them, or a new day, is.
    void aPassAtTheSameDataReadsNothingAgain()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(kNow);
        auto db = openDb();
        db->insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("задача")}, {"body", ""}, {"title", "A"}, {"fee", "120000"},
                                                {"createdAt", "2026-03-02T10:00:00.000"}});
        QCOMPARE(byId(await(evaluateAchievements()), "rev_100k").current, 120000.0);
        auto &cache = QueryCache::instance();
        const auto reads = [&] { return cache.hits() + cache.misses(); };
        qint64 before = reads();
        db->insert(QStringLiteral("chat_messages"), Row{{"role", "user"}, {"text", "привет"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        QCOMPARE(byId(await(evaluateAchievements()), "rev_100k").current, 120000.0);
        QCOMPARE(reads(), before);
        // The kept pass is handed out whole every time, not emptied by the first.
        QCOMPARE(await(evaluateAchievements()).size(), qsizetype(achievementCatalogue().size()));

        db->insert(QStringLiteral("notes"), Row{{"type", QStringLiteral("задача")}, {"body", ""}, {"title", "B"}, {"fee", "30000"},
                                                {"createdAt", "2026-03-02T10:00:00.000"}});
        QCOMPARE(byId(await(evaluateAchievements()), "rev_100k").current, 150000.0);
        db->insert(QStringLiteral("team_members"), Row{{"name", "Оля"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        QVERIFY(byId(await(evaluateAchievements()), "first_team").unlocked());
        db->insert(QStringLiteral("clients"), Row{{"name", "Иван"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        QVERIFY(byId(await(evaluateAchievements()), "first_client").unlocked());
        before = reads();
        clock.set(kNow.addDays(1));
        await(evaluateAchievements());
        QVERIFY(reads() > before);
        Clock::setInstance(nullptr);
    }

    // The task reads only some columns; every measure must come out as the
    // pass over the whole rows gives it. Each order column the rules read
    // moves at least one measure here.
    void theNarrowReadsMeasureAsTheWholeRows()
    {
        TestEnv env;
        FakeClock &clock = test::useClock(kNow);
        auto db = openDb();
        const auto addOrder = [&](const Row &fields) {
            Row r{{"type", QStringLiteral("задача")}, {"body", "текст"}, {"title", "Заказ"}};
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                r.insert(it.key(), it.value());
            db->insert(QStringLiteral("notes"), r);
        };
        // Friday 13 March, 19:00: a same-day deadline, a place, a closed status, a fee.
        addOrder({{"createdAt", "2026-03-13T19:00:00.000"}, {"deadline", "2026-03-13T21:00:00.000"},
                  {"location", "Тверь"}, {"status", "Завершено"}, {"fee", "200 000"}, {"clientName", "Иван"}});
        // Monday 2 March, 07:00, 01:30: a past deadline, a long project, a budget only, the same client.
        addOrder({{"createdAt", "2026-03-02T07:00:00.000"}, {"deadline", "2026-02-20"}, {"amount", "150000"},
                  {"clientName", " иван "}, {"status", "В работе"}});
        addOrder({{"createdAt", "2026-03-02T01:30:00.000"}, {"deadline", "2026-05-01"}, {"status", "Новые"}});
        addOrder({{"createdAt", "2026-03-02T12:00:00.000"}, {"status", "В работе"}});
        addOrder({{"createdAt", "2024-03-01T12:00:00.000"}, {"status", "Отменено"}});
        db->insert(QStringLiteral("clients"), Row{{"name", "Иван"}, {"dossier", "звонить утром"}, {"createdAt", "2026-03-02T10:00:00.000"}});
        db->insert(QStringLiteral("clients"), Row{{"name", "Пётр"}, {"createdAt", "2026-03-02T10:00:00.000"}, {"deletedAt", "2026-03-03"}});
        db->insert(QStringLiteral("team_members"), Row{{"name", "Оля"}, {"role", "монтаж"}, {"createdAt", "2026-03-02T10:00:00.000"}});

        const QList<Achievement> whole = evaluateAchievements(listOrders(*db), listClients(*db), listTeamMembers(*db), kNow);
        const QList<Achievement> read = await(evaluateAchievements());
        Clock::setInstance(nullptr);
        QCOMPARE(read.size(), whole.size());
        for (int i = 0; i < whole.size(); ++i)
            QVERIFY2(read.at(i).current == whole.at(i).current,
                     qPrintable(whole.at(i).id + QStringLiteral(": %1 against %2").arg(read.at(i).current).arg(whole.at(i).current)));
        const QSet<QString> unlocked = unlockedOf(whole);
        for (const char *id : {"explorer", "friday_evening", "monday_morning", "night_owl", "sprint_same_day",
                               "deadline_yesterday", "marathon_30", "loyal_client", "profiler", "role_assigned",
                               "round_sum", "rev_100k", "multitasker", "year_1"})
            QVERIFY2(unlocked.contains(QString::fromUtf8(id)), id);
        QCOMPARE(byId(whole, "first_client").current, 1.0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestAchievements)
#include "tst_achievements.moc"
