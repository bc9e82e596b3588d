#include "../common/testmain.h"
#include "platform/clock.h"
#include "../common/fakeclock.h"
#include "ui/datetexts.h"
#include "ui/palette.h"

#include <QTest>
#include <QTimeZone>

using namespace tarvolen;

class TestTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { tarvolen::test::installFakeClock(QDateTime(QDate(2026, 3, 14), QTime(9, 0))); }
    void cleanup() { Clock::setInstance(nullptr); }

    void dayMonth_data();
    void dayMonth();
    void dateTimeLong_data();
    void dateTimeLong();
    void isoDayMonthKeepsZoneFields();
    void duration_data();
    void duration();
    void plural_data();
    void plural();
    void dueChip_data();
    void dueChip();
    void dueChipAcrossDaylightSaving();
    void relativeDue_data();
    void relativeDue();
};

void TestTexts::dayMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("dayMonth");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("withYear");
    QTest::newRow("5 march") << QDate(2026, 3, 5) << "05.03" << "5 мар" << "5 мар";
    QTest::newRow("may keeps genitive") << QDate(2026, 5, 1) << "01.05" << "1 мая" << "1 мая";
    QTest::newRow("other year") << QDate(2025, 3, 5) << "05.03" << "5 мар" << "5 мар 2025";
    QTest::newRow("coming new year") << QDate(2027, 1, 2) << "02.01" << "2 янв" << "2 янв 2027";
    QTest::newRow("december") << QDate(2026, 12, 31) << "31.12" << "31 дек" << "31 дек";
}

void TestTexts::dayMonth()
{
    QFETCH(QDate, date);
    QFETCH(QString, dayMonth);
    QFETCH(QString, shortText);
    QFETCH(QString, withYear);
    QCOMPARE(formatDayMonth(date), dayMonth);
    QCOMPARE(formatDayMonthShort(date), shortText);
    QCOMPARE(formatDayMonthYear(date), withYear);
}

void TestTexts::dateTimeLong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with time") << "2026-03-05T14:05:00.000" << "5 марта 2026, 14:05";
    QTest::newRow("midnight hides time") << "2026-03-05T00:00:00" << "5 марта 2026";
    QTest::newRow("bare date") << "2026-03-05" << "5 марта 2026";
    QTest::newRow("trimmed") << "  2026-11-20 09:07  " << "20 ноября 2026, 09:07";
    QTest::newRow("minute past midnight") << "2026-03-05T00:01:00" << "5 марта 2026, 00:01";
    QTest::newRow("zone keeps its own day") << "2026-03-05T23:30:00+03:00" << "5 марта 2026, 23:30";
    QTest::newRow("not a date") << "  скоро " << "скоро";
    QTest::newRow("empty") << "   " << "";
}

void TestTexts::dateTimeLong()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(formatDateTimeLong(text), expected);
}

void TestTexts::isoDayMonthKeepsZoneFields()
{
    // 23:30 UTC is already the next day in Moscow; the text's own day counts.
    QCOMPARE(formatIsoDayMonth(QStringLiteral("2026-03-05T23:30:00Z")), QStringLiteral("05.03"));
    QCOMPARE(formatIsoDayMonth(QStringLiteral("2026-03-05T01:00:00.123456-08:00")), QStringLiteral("05.03"));
    QCOMPARE(formatIsoDayMonth(QStringLiteral("вчера")), QStringLiteral("вчера"));
}

void TestTexts::duration_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 сек";
    QTest::newRow("59") << qint64(59) << "59 сек";
    QTest::newRow("60") << qint64(60) << "1 мин";
    QTest::newRow("3599") << qint64(3599) << "59 мин";
    QTest::newRow("3600") << qint64(3600) << "1 ч";
    QTest::newRow("3660") << qint64(3660) << "1 ч 1 мин";
    QTest::newRow("90000") << qint64(90000) << "25 ч";
    QTest::newRow("negative") << qint64(-30) << "0 сек";
}

void TestTexts::duration()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatDurationShort(seconds), text);
}

void TestTexts::plural_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");
    const QList<QPair<qint64, QString>> rows = {
        {1, "заказ"}, {21, "заказ"}, {101, "заказ"}, {2, "заказа"}, {3, "заказа"}, {4, "заказа"},
        {22, "заказа"}, {0, "заказов"}, {5, "заказов"}, {11, "заказов"}, {12, "заказов"}, {14, "заказов"},
        {111, "заказов"}, {112, "заказов"}, {-1, "заказов"}, {-9, "заказ"}, {-8, "заказа"}};
    for (const auto &[n, form] : rows)
        QTest::addRow("%lld", n) << n << QString::number(n) + " " + form;
}

void TestTexts::plural()
{
    QFETCH(qint64, n);
    QFETCH(QString, text);
    QCOMPARE(pluralRu(n, "заказ", "заказа", "заказов"), text);
}

void TestTexts::dueChip_data()
{
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<int>("maxDays");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("days");
    const QDate today(2026, 3, 14);
    auto at = [&](int d, QTime t = QTime(12, 0)) { return QDateTime(today.addDays(d), t); };
    QTest::newRow("later today") << at(0, QTime(23, 59)) << 21 << true << "сегодня" << warningColor << 0;
    QTest::newRow("earlier today") << at(0, QTime(0, 1)) << 21 << true << "сегодня" << warningColor << 0;
    QTest::newRow("tomorrow just after midnight") << at(1, QTime(0, 0)) << 21 << true << "завтра" << warningColor << 1;
    QTest::newRow("2 days") << at(2) << 21 << true << "дедлайн 2 дн" << warningColor << 2;
    QTest::newRow("3 days") << at(3) << 21 << true << "дедлайн 3 дн" << warningColor << 3;
    QTest::newRow("4 days muted") << at(4) << 21 << true << "дедлайн 4 дн" << mutedColor << 4;
    QTest::newRow("21 days shown") << at(21) << 21 << true << "дедлайн 21 дн" << mutedColor << 21;
    QTest::newRow("22 days hidden") << at(22) << 21 << false << "" << QColor() << 0;
    QTest::newRow("yesterday late") << at(-1, QTime(23, 59)) << 21 << true << "просроч. 1 дн" << dangerColor << -1;
    QTest::newRow("long overdue has no floor") << at(-400) << 21 << true << "просроч. 400 дн" << dangerColor << -400;
    QTest::newRow("small maxDays") << at(5) << 3 << false << "" << QColor() << 0;
}

void TestTexts::dueChip()
{
    QFETCH(QDateTime, due);
    QFETCH(int, maxDays);
    QFETCH(bool, shown);
    const QDateTime now(QDate(2026, 3, 14), QTime(18, 45));
    const auto chip = dueChipFor(due, maxDays, now);
    QCOMPARE(chip.has_value(), shown);
    if (!shown)
        return;
    QTEST(chip->text, "text");
    QTEST(chip->colour, "colour");
    QTEST(chip->days, "days");
    QVERIFY(!dueChipFor(std::nullopt, 21, now));
}

void TestTexts::dueChipAcrossDaylightSaving()
{
    // Europe/Berlin springs forward on 29 March 2026: that night has 23 hours,
    // yet the deadline is still exactly one calendar day away.
    const QTimeZone berlin("Europe/Berlin");
    QVERIFY(berlin.isValid());
    const QDateTime now(QDate(2026, 3, 28), QTime(23, 59), berlin);
    const QDateTime due(QDate(2026, 3, 29), QTime(23, 0), berlin);
    const auto chip = dueChipFor(due, 21, now);
    QVERIFY(chip);
    QCOMPARE(chip->days, 1);
    QCOMPARE(chip->text, QStringLiteral("завтра"));
    // And in autumn the 25-hour night does not add a day.
    const auto autumn = dueChipFor(QDateTime(QDate(2026, 10, 28), QTime(0, 30), berlin), 21,
                                   QDateTime(QDate(2026, 10, 24), QTime(23, 59), berlin));
    QCOMPARE(autumn->days, 4);
}

void TestTexts::relativeDue_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<QString>("text");
    QTest::newRow("overdue") << -3 << false << "просроч. 3 дн";
    QTest::newRow("overdue short") << -3 << true << "3 дн";
    QTest::newRow("today") << 0 << false << "сегодня";
    QTest::newRow("tomorrow") << 1 << true << "завтра";
    QTest::newRow("far") << 120 << false << "через 120 дн";
}

void TestTexts::relativeDue()
{
    QFETCH(int, offset);
    QFETCH(bool, shortForm);
    QFETCH(QString, text);
    // From the clock when no "now" is given.
    const QDateTime due(QDate(2026, 3, 14).addDays(offset), QTime(8, 0));
    QCOMPARE(formatRelativeDue(due, shortForm), text);
}

TARVOLEN_TEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
