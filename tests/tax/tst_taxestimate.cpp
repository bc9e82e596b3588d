#include "../common/testmain.h"
#include "tax/taxregime.h"

#include <QTest>

using namespace tarvolen;

namespace {

TaxSettings settings(const QString &mode, const QString &status = QStringLiteral("self"))
{
    TaxSettings s;
    s.mode = mode;
    s.status = status;
    return s;
}

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 5));
// Estimates over one month's income unless a test is about the period's length.
constexpr int kOneMonth = 1;

TaxEstimateOptions at(const QDateTime &now)
{
    TaxEstimateOptions o;
    o.now = now;
    return o;
}

const TaxPayment *paymentTitled(const TaxEstimate &e, const QString &title)
{
    for (const TaxPayment &p : e.payments)
        if (p.title == title)
            return &p;
    return nullptr;
}

const TaxLine *lineLabelled(const TaxEstimate &e, const QString &label)
{
    for (const TaxLine &l : e.lines)
        if (l.label == label)
            return &l;
    return nullptr;
}

} // namespace

class TestTaxEstimate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regimeTableAndLookup()
    {
        QStringList codes;
        for (const TaxRegime &r : taxRegimes())
            codes << r.code;
        QCOMPARE(codes, QStringList({"npd", "usn6", "usn15", "ausn8", "ausn20", "psn", "ndfl", "none"}));
        QCOMPARE(findTaxRegime(QStringLiteral("psn")).shortName, QStringLiteral("Патент"));
        QCOMPARE(findTaxRegime(QString()).code, QStringLiteral("npd"));
        QCOMPARE(findTaxRegime(QStringLiteral("USN6")).code, QStringLiteral("npd"));
        QCOMPARE(findTaxRegime(QStringLiteral("usn15")).yearLimit, 450000000.0);
    }

    // tax, taxPlusContributions and the regime lines for one period's income.
    void estimates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("companies");
        QTest::addColumn<double>("persons");
        QTest::addColumn<double>("expenses");
        QTest::addColumn<double>("yearIncome");
        QTest::addColumn<double>("contribPaid");
        QTest::addColumn<double>("npdDeduction");
        QTest::addColumn<double>("patentCost");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::addColumn<QStringList>("lineLabels");

        QTest::newRow("npd with bonus") << "npd" << "self" << 100000.0 << 50000.0 << 0.0 << 0.0 << 0.0 << 10000.0 << 0.0
                                        << 5500.0 << 5500.0
                                        << QStringList{"С компаний и ИП", "С физлиц", "Бонус новичка"};
        QTest::newRow("npd bonus used up") << "npd" << "self" << 100000.0 << 50000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                           << 8000.0 << 8000.0 << QStringList{"С компаний и ИП", "С физлиц"};
        QTest::newRow("npd negative bonus") << "npd" << "self" << 100000.0 << 50000.0 << 0.0 << 0.0 << 0.0 << -500.0
                                            << 0.0 << 8000.0 << 8000.0 << QStringList{"С компаний и ИП", "С физлиц"};
        QTest::newRow("usn6 paid cut") << "usn6" << "self" << 0.0 << 1000000.0 << 0.0 << 0.0 << 20000.0 << 0.0 << 0.0
                                       << 40000.0 << 40000.0
                                       << QStringList{"Поступления на счёт", "Минус уплаченные взносы"};
        QTest::newRow("usn6 paid cut capped") << "usn6" << "self" << 0.0 << 1000000.0 << 0.0 << 0.0 << 100000.0 << 0.0
                                              << 0.0 << 0.0 << 0.0
                                              << QStringList{"Поступления на счёт", "Минус уплаченные взносы"};
        // A sole trader's tax is cut by the year's contributions, paid or not:
        // 60 000 of tax against 64 390 owed leaves no tax, only the contributions.
        QTest::newRow("usn6 ip nothing paid") << "usn6" << "ip" << 0.0 << 1000000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                              << 0.0 << 64390.0
                                              << QStringList{"Поступления на счёт", "Минус взносы за себя", "Взносы ИП за себя"};
        QTest::newRow("usn6 ip large income") << "usn6" << "ip" << 0.0 << 3000000.0 << 0.0 << 0.0 << 30000.0 << 0.0
                                              << 0.0 << (180000.0 - 84390.0) << (180000.0 - 84390.0 + 54390.0)
                                              << QStringList{"Поступления на счёт", "Минус взносы за себя", "Взносы ИП за себя"};
        QTest::newRow("usn15 minimum") << "usn15" << "self" << 0.0 << 1000000.0 << 950000.0 << 0.0 << 0.0 << 0.0
                                       << 0.0 << 10000.0 << 10000.0
                                       << QStringList{"Доходы минус расходы", "Минимальный налог"};
        QTest::newRow("usn15 expenses above income") << "usn15" << "self" << 0.0 << 500000.0 << 900000.0 << 0.0 << 0.0
                                                     << 0.0 << 0.0 << 5000.0 << 5000.0
                                                     << QStringList{"Доходы минус расходы", "Минимальный налог"};
        QTest::newRow("usn15 normal") << "usn15" << "self" << 0.0 << 1000000.0 << 400000.0 << 0.0 << 0.0 << 0.0 << 0.0
                                      << 90000.0 << 90000.0 << QStringList{"Доходы минус расходы"};
        QTest::newRow("ausn8") << "ausn8" << "ip" << 200000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 16000.0
                               << 16000.0 << QStringList{"Поступления на счёт"};
        QTest::newRow("ausn20 no minimum") << "ausn20" << "self" << 0.0 << 100000.0 << 300000.0 << 0.0 << 0.0 << 0.0
                                           << 0.0 << 0.0 << 0.0 << QStringList{"Доходы минус расходы"};
        QTest::newRow("psn one month") << "psn" << "self" << 0.0 << 100000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 60000.0
                                       << 5000.0 << 5000.0 << QStringList{"Стоимость патента"};
        QTest::newRow("psn no price") << "psn" << "self" << 0.0 << 100000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                      << 0.0 << QStringList{"Стоимость патента"};
        QTest::newRow("ndfl progressive") << "ndfl" << "physical" << 0.0 << 3000000.0 << 0.0 << 0.0 << 0.0 << 0.0
                                          << 0.0 << 402000.0 << 402000.0 << QStringList{"Доход за год"};
        // A sole trader on the general regime owes the fixed contributions.
        QTest::newRow("ndfl ip contributions") << "ndfl" << "ip" << 0.0 << 1000000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                               << 130000.0 << 194390.0
                                               << QStringList{"Доход за год", "Взносы ИП за себя"};
        QTest::newRow("unknown mode") << "usn7" << "self" << 0.0 << 1000000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                      << 0.0 << 0.0 << QStringList{};
        QTest::newRow("absurd income") << "usn6" << "self" << qInf() << qQNaN() << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                       << 0.0 << 0.0 << QStringList{"Поступления на счёт"};
    }

    void estimates()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(double, companies);
        QFETCH(double, persons);
        QFETCH(double, expenses);
        QFETCH(double, yearIncome);
        QFETCH(double, contribPaid);
        QFETCH(double, npdDeduction);
        QFETCH(double, patentCost);
        QFETCH(double, tax);
        QFETCH(double, total);
        QFETCH(QStringList, lineLabels);

        TaxSettings s = settings(mode, status);
        s.contributionsPaid = contribPaid;
        s.contributionsPaidSet = contribPaid > 0;
        s.npdDeduction = npdDeduction;
        s.patentCost = patentCost;
        const TaxEstimate e = estimateTax(s, companies, persons, expenses, yearIncome, kOneMonth, at(kNow));
        QCOMPARE(e.tax, tax);
        QCOMPARE(e.taxPlusContributions, total);
        QStringList labels;
        for (const TaxLine &l : e.lines)
            labels << l.label;
        QCOMPARE(labels, lineLabels);
        QVERIFY(std::isfinite(e.effectiveRate));
    }

    void npdBonusLineNamesWhatIsLeft()
    {
        const TaxEstimate e = estimateTax(settings("npd"), 100000, 50000, 0, 0, kOneMonth, at(kNow));
        const TaxLine *bonus = lineLabelled(e, "Бонус новичка");
        QVERIFY(bonus);
        QCOMPARE(bonus->amount, -2500.0);
        QCOMPARE(bonus->note, QStringLiteral("вычет гасит эту часть налога; остаток бонуса 7 500 ₽"));
        QCOMPARE(lineLabelled(e, "С физлиц")->note, QStringLiteral("ставка 4%"));
    }

    void usn6PaidCutLineShowsTheCut()
    {
        TaxSettings s = settings("usn6");
        s.contributionsPaid = 100000;
        const TaxEstimate e = estimateTax(s, 0, 1000000, 0, 0, kOneMonth, at(kNow));
        QCOMPARE(lineLabelled(e, "Минус уплаченные взносы")->amount, -60000.0);
    }

    void regionalRateReplacesTheStandardOne()
    {
        TaxSettings s = settings("usn6");
        s.regionRate = 4;
        QCOMPARE(estimateTax(s, 0, 1000000, 0, 0, kOneMonth, at(kNow)).tax, 40000.0);
        s.mode = "npd"; // the professional-income tax ignores it
        s.npdDeduction = 0;
        QCOMPARE(estimateTax(s, 0, 100000, 0, 0, kOneMonth, at(kNow)).tax, 4000.0);
    }

    void patentCoversTheMonthsOfItsPeriod_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<double>("tax");
        QTest::newRow("one month") << 1 << 5000.0;
        QTest::newRow("january to may") << calendarMonthsTouched(QDate(2026, 1, 1), QDate(2026, 5, 15)) << 25000.0;
        QTest::newRow("whole year") << 12 << 60000.0;
        QTest::newRow("nonsense months") << 0 << 5000.0;
    }

    void patentCoversTheMonthsOfItsPeriod()
    {
        QFETCH(int, months);
        QFETCH(double, tax);
        TaxSettings s = settings("psn", "ip");
        s.patentCost = 60000;
        const TaxEstimate e = estimateTax(s, 0, 500000, 0, 0, months, at(kNow));
        QCOMPARE(e.tax, tax);
        const TaxPayment *patent = paymentTitled(e, "Оплата патента");
        QVERIFY(patent);
        QCOMPARE(patent->amount, 60000.0);
        QCOMPARE(patent->dueDate, QDate(2026, 12, 31));
    }

    void calendarMonthsTouchedCounts()
    {
        QCOMPARE(calendarMonthsTouched(QDate(2026, 1, 1), QDate(2026, 5, 15)), 5);
        QCOMPARE(calendarMonthsTouched(QDate(2026, 3, 31), QDate(2026, 3, 31)), 1);
        QCOMPARE(calendarMonthsTouched(QDate(2025, 12, 31), QDate(2026, 1, 1)), 2);
        QCOMPARE(calendarMonthsTouched(QDate(2026, 5, 1), QDate(2026, 1, 1)), 1);
    }

    void contributions_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("yearIncome");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("contributionsLine"); // -1: no line
        QTest::addColumn<double>("fixedRow");          // -1: no row; 0: listed, paid in full
        QTest::addColumn<double>("onePercentRow");     // -1: no row

        QTest::newRow("ip usn6 1m nothing paid") << "usn6" << "ip" << 1000000.0 << 0.0 << 64390.0 << 57390.0 << 7000.0;
        QTest::newRow("ip usn6 capped 1%") << "usn6" << "ip" << 40000000.0 << 0.0 << 57390.0 + 321818.0 << 57390.0
                                           << 321818.0;
        QTest::newRow("ip usn6 below threshold") << "usn6" << "ip" << 250000.0 << 0.0 << 57390.0 << 57390.0 << -1.0;
        // Payments go to the fixed part first; the 1% still owed stays, and the
        // fixed part paid in full stays listed at 0.
        QTest::newRow("ip fixed paid") << "usn6" << "ip" << 1000000.0 << 57390.0 << 64390.0 << 0.0 << 7000.0;
        QTest::newRow("ip part of fixed paid") << "usn15" << "ip" << 1000000.0 << 20000.0 << 64390.0 << 37390.0
                                               << 7000.0;
        QTest::newRow("ip paid into the 1%") << "psn" << "ip" << 1000000.0 << 60000.0 << 64390.0 << 0.0 << 4390.0;
        QTest::newRow("ip all paid") << "usn6" << "ip" << 1000000.0 << 70000.0 << 64390.0 << 0.0 << -1.0;
        QTest::newRow("ip below threshold all paid") << "usn6" << "ip" << 250000.0 << 57390.0 << 57390.0 << 0.0 << -1.0;
        QTest::newRow("ip ndfl paid more than owed") << "ndfl" << "ip" << 1000000.0 << 90000.0 << 64390.0 << 0.0 << -1.0;
        QTest::newRow("ipNpd on ndfl") << "ndfl" << "ipNpd" << 1000000.0 << 0.0 << 64390.0 << 57390.0 << 7000.0;
        QTest::newRow("ip ndfl") << "ndfl" << "ip" << 1000000.0 << 0.0 << 64390.0 << 57390.0 << 7000.0;
        QTest::newRow("self usn6") << "usn6" << "self" << 1000000.0 << 0.0 << -1.0 << -1.0 << -1.0;
        QTest::newRow("physical ndfl") << "ndfl" << "physical" << 1000000.0 << 0.0 << -1.0 << -1.0 << -1.0;
        QTest::newRow("ip ausn8") << "ausn8" << "ip" << 1000000.0 << 0.0 << -1.0 << -1.0 << -1.0;
        QTest::newRow("ip ausn20") << "ausn20" << "ip" << 1000000.0 << 0.0 << -1.0 << -1.0 << -1.0;
        QTest::newRow("ipNpd npd") << "npd" << "ipNpd" << 1000000.0 << 0.0 << -1.0 << -1.0 << -1.0;
    }

    void contributions()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(double, yearIncome);
        QFETCH(double, paid);
        QFETCH(double, contributionsLine);
        QFETCH(double, fixedRow);
        QFETCH(double, onePercentRow);

        TaxSettings s = settings(mode, status);
        s.contributionsPaid = paid;
        s.contributionsPaidSet = paid > 0;
        s.patentCost = 60000;
        const TaxEstimate e = estimateTax(s, 0, 100000, 0, yearIncome, kOneMonth, at(kNow));
        const TaxLine *line = lineLabelled(e, "Взносы ИП за себя");
        QCOMPARE(line ? line->amount : -1.0, contributionsLine);
        const TaxPayment *fixed = paymentTitled(e, "Взносы ИП, фиксированная часть");
        const TaxPayment *onePercent = paymentTitled(e, "Взносы ИП, 1% свыше 300 тыс.");
        QCOMPARE(fixed ? fixed->amount : -1.0, fixedRow);
        QCOMPARE(onePercent ? onePercent->amount : -1.0, onePercentRow);
        if (fixed)
            QCOMPARE(fixed->dueDate, QDate(2026, 12, 28));
        if (onePercent)
            QCOMPARE(onePercent->dueDate, QDate(2027, 7, 1));
        // What is set aside is the tax plus what is still owed of the contributions.
        const double owed = (fixed ? fixed->amount : 0) + (onePercent ? onePercent->amount : 0);
        QCOMPARE(e.taxPlusContributions, e.tax + owed);
    }

    void warnings_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("yearIncome");
        QTest::addColumn<int>("withoutFee");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("npd 80%") << "npd" << 1920000.0 << 0
                                 << QStringList{"Использовано 80% лимита НПД — до потолка 480 000 ₽. Готовьте переход."};
        QTest::newRow("npd below 80%") << "npd" << 1900000.0 << 0 << QStringList{};
        // At the limit the regime still holds: the usage warning, not "превышен".
        QTest::newRow("npd at the limit") << "npd" << 2400000.0 << 0
                                          << QStringList{"Использовано 100% лимита НПД — до потолка 0 ₽. Готовьте переход."};
        QTest::newRow("npd above the limit")
            << "npd" << 2400001.0 << 0
            << QStringList{"Лимит режима НПД превышен (2 400 001 ₽ из 2 400 000 ₽). Режим слетает — нужно менять систему "
                           "налогообложения."};
        QTest::newRow("usn15 vat") << "usn15" << 20000000.0 << 0
                                   << QStringList{"Доход перевалил за 20 000 000 ₽ — с этого момента на УСН появляется НДС. "
                                                  "Нужен бухгалтер."};
        QTest::newRow("ausn8 no vat") << "ausn8" << 20000000.0 << 0 << QStringList{};
        QTest::newRow("ndfl no limit") << "ndfl" << 900000000.0 << 0 << QStringList{};
        const QString tail = " не указан ваш гонорар — налог посчитан со ВСЕЙ суммы клиента. Впишите гонорар, и транзитные "
                             "деньги перестанут считаться доходом.";
        QTest::newRow("fee 1") << "ndfl" << 0.0 << 1 << QStringList{"В 1 заказе" + tail};
        QTest::newRow("fee 21") << "ndfl" << 0.0 << 21 << QStringList{"В 21 заказе" + tail};
        QTest::newRow("fee 2") << "ndfl" << 0.0 << 2 << QStringList{"В 2 заказах" + tail};
        QTest::newRow("fee 11") << "ndfl" << 0.0 << 11 << QStringList{"В 11 заказах" + tail};
        QTest::newRow("fee 111") << "ndfl" << 0.0 << 111 << QStringList{"В 111 заказах" + tail};
        QTest::newRow("none stays empty") << "none" << 90000000.0 << 5 << QStringList{};
        QTest::newRow("unknown mode")
            << "usn7" << 2000000.0 << 0
            << QStringList{"Режим налога «usn7» не распознан — выберите режим в настройках налогов, пока налог не считается.",
                           "Использовано 83% лимита НПД — до потолка 400 000 ₽. Готовьте переход."};
    }

    void warnings()
    {
        QFETCH(QString, mode);
        QFETCH(double, yearIncome);
        QFETCH(int, withoutFee);
        QFETCH(QStringList, warnings);
        TaxEstimateOptions o = at(kNow);
        o.ordersWithoutFee = withoutFee;
        const TaxEstimate e = estimateTax(settings(mode), 0, 1000, 0, yearIncome, kOneMonth, o);
        QCOMPARE(e.warnings, warnings);
    }

    void offModeIsTheEmptyEstimate()
    {
        TaxEstimateOptions o = at(kNow);
        o.ordersWithoutFee = 3;
        const TaxEstimate e = estimateTax(settings("none", "ip"), 500000, 500000, 0, 0, kOneMonth, o);
        QCOMPARE(e.tax, 0.0);
        QCOMPARE(e.taxPlusContributions, 0.0);
        QVERIFY(e.lines.isEmpty() && e.warnings.isEmpty() && e.payments.isEmpty());
        QVERIFY(buildTaxSchedule(settings("none"), kNow, 100.0, 1000, 1000).isEmpty());
    }

    void effectiveRateIsPercentOfIncome()
    {
        const TaxEstimate e = estimateTax(settings("usn6", "ip"), 0, 3000000, 0, 0, kOneMonth, at(kNow));
        QCOMPARE(e.effectiveRate, e.taxPlusContributions / 3000000 * 100);
        QCOMPARE(estimateTax(settings("usn6"), 0, 0, 0, 0, kOneMonth, at(kNow)).effectiveRate, 0.0);
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDate>("due");

        QTest::newRow("npd on the 28th") << "npd" << QDate(2026, 3, 28) << "Налог НПД" << QDate(2026, 3, 28);
        QTest::newRow("npd after the 28th") << "npd" << QDate(2026, 3, 29) << "Налог НПД" << QDate(2026, 4, 28);
        QTest::newRow("npd year end") << "npd" << QDate(2026, 12, 30) << "Налог НПД" << QDate(2027, 1, 28);
        QTest::newRow("ausn on the 25th") << "ausn8" << QDate(2026, 6, 25) << "Налог АУСН" << QDate(2026, 6, 25);
        QTest::newRow("ausn after the 25th") << "ausn20" << QDate(2026, 12, 26) << "Налог АУСН" << QDate(2027, 1, 25);
        QTest::newRow("usn on 28 april") << "usn6" << QDate(2026, 4, 28) << "Аванс УСН" << QDate(2026, 4, 28);
        QTest::newRow("usn in may") << "usn15" << QDate(2026, 5, 2) << "Аванс УСН" << QDate(2026, 7, 28);
        QTest::newRow("usn after october") << "usn6" << QDate(2026, 10, 29) << "Аванс УСН" << QDate(2027, 4, 28);
        QTest::newRow("ndfl next july") << "ndfl" << QDate(2026, 2, 1) << "НДФЛ за год" << QDate(2027, 7, 15);
    }

    void dueDates()
    {
        QFETCH(QString, mode);
        QFETCH(QDate, today);
        QFETCH(QString, title);
        QFETCH(QDate, due);
        const TaxEstimate e = estimateTax(settings(mode), 0, 100000, 0, 0, kOneMonth, at(QDateTime(today, QTime(23, 30))));
        const TaxPayment *p = paymentTitled(e, title);
        QVERIFY(p);
        QCOMPARE(p->dueDate, due);
    }

    void monthlyPaymentUsesThePreviousMonth()
    {
        TaxEstimateOptions o = at(kNow);
        o.previousMonthTax = 1234.0;
        const TaxEstimate e = estimateTax(settings("npd"), 0, 1000000, 0, 0, kOneMonth, o);
        QCOMPARE(e.payments.size(), 1);
        QCOMPARE(e.payments.first().amount, 1234.0);
        QVERIFY(e.payments.first().note.startsWith("за прошлый месяц"));
        const TaxEstimate year = estimateTax(settings("npd"), 0, 1000000, 0, 0, kOneMonth, at(kNow));
        QCOMPARE(year.payments.first().amount, year.tax);
        QVERIFY(year.payments.first().note.startsWith("с базы с 1 января"));
    }

    void scheduleIsSortedByDate()
    {
        // USN advance (28 July) before the fixed part (28 December) before the 1% (1 July next year).
        const TaxEstimate e = estimateTax(settings("usn15", "ip"), 0, 5000000, 1000000, 0, kOneMonth,
                                          at(QDateTime(QDate(2026, 5, 10), QTime(10, 0))));
        QStringList titles;
        for (const TaxPayment &p : e.payments)
            titles << p.title;
        QCOMPARE(titles, QStringList({"Аванс УСН", "Взносы ИП, фиксированная часть", "Взносы ИП, 1% свыше 300 тыс."}));
    }

    void daysUntilDueCountsCalendarDays()
    {
        const TaxPayment tomorrow{QString(), QDate(2026, 3, 15), 0, QString()};
        const TaxPayment today{QString(), QDate(2026, 3, 14), 0, QString()};
        QCOMPARE(daysUntilDue(tomorrow, QDateTime(QDate(2026, 3, 14), QTime(23, 59))), 1);
        QCOMPARE(daysUntilDue(today, QDateTime(QDate(2026, 3, 14), QTime(0, 0))), 0);
        QCOMPARE(daysUntilDue(today, QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59))), 0);
        QCOMPARE(daysUntilDue(today, QDateTime(QDate(2026, 3, 20), QTime(8, 0))), -6);
    }

    void ratesForOneOrder_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("regionRate");
        QTest::addColumn<double>("company");
        QTest::addColumn<double>("person");
        QTest::newRow("npd") << "npd" << 0.0 << 6.0 << 4.0;
        QTest::newRow("npd ignores region") << "npd" << 3.0 << 6.0 << 4.0;
        QTest::newRow("usn6") << "usn6" << 0.0 << 6.0 << 6.0;
        QTest::newRow("usn6 regional") << "usn6" << 1.0 << 1.0 << 1.0;
        QTest::newRow("usn15") << "usn15" << 0.0 << 15.0 << 15.0;
        QTest::newRow("ausn20") << "ausn20" << 0.0 << 20.0 << 20.0;
        QTest::newRow("psn") << "psn" << 0.0 << 0.0 << 0.0;
        QTest::newRow("ndfl") << "ndfl" << 0.0 << 13.0 << 13.0;
        QTest::newRow("none") << "none" << 5.0 << 0.0 << 0.0;
        QTest::newRow("unknown") << "abc" << 0.0 << 0.0 << 0.0;
    }

    void ratesForOneOrder()
    {
        QFETCH(QString, mode);
        QFETCH(double, regionRate);
        QFETCH(double, company);
        QFETCH(double, person);
        TaxSettings s = settings(mode);
        s.regionRate = regionRate;
        QCOMPARE(taxPercentForClient(s, true), company);
        QCOMPARE(taxPercentForClient(s, false), person);
    }

    void compareRegimesSkipsWhatDoesNotFit()
    {
        TaxSettings s = settings("usn6", "ip");
        auto codes = [](const QList<RegimeTotal> &list) {
            QStringList out;
            for (const RegimeTotal &t : list)
                out << t.regime.code;
            return out;
        };
        const QStringList underUsn = codes(compareRegimes(s, 0, 3000000, 0, 3000000, kOneMonth));
        QVERIFY(!underUsn.contains("npd"));
        QVERIFY(!underUsn.contains("psn")); // no patent price
        QVERIFY(!underUsn.contains("none"));
        s.mode = "npd";
        QVERIFY(codes(compareRegimes(s, 0, 3000000, 0, 3000000, kOneMonth)).contains("npd"));

        // Sorted by total; a regional rate changes no total.
        TaxSettings plain = settings("usn6", "ip");
        TaxSettings regional = plain;
        regional.regionRate = 1;
        const auto a = compareRegimes(plain, 0, 1000000, 200000, 0, kOneMonth);
        const auto b = compareRegimes(regional, 0, 1000000, 200000, 0, kOneMonth);
        QCOMPARE(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].regime.code, b[i].regime.code);
            QCOMPARE(a[i].total, b[i].total);
            if (i > 0)
                QVERIFY(a[i - 1].total <= a[i].total);
        }
    }

    void compareRegimesPatentForTheYear()
    {
        TaxSettings s = settings("usn6", "ip");
        s.patentCost = 60000;
        const auto totals = compareRegimes(s, 0, 1000000, 0, 1000000, 12);
        for (const RegimeTotal &t : totals)
            if (t.regime.code == "psn")
                QCOMPARE(t.total, 60000.0 + 64390.0);
    }

    void regimesForStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("self") << "self" << QStringList{"npd", "none"};
        QTest::newRow("ipNpd") << "ipNpd" << QStringList{"npd", "none"};
        QTest::newRow("ip") << "ip" << QStringList{"usn6", "usn15", "ausn8", "ausn20", "psn", "ndfl", "none"};
        QTest::newRow("physical") << "physical" << QStringList{"ndfl", "npd", "none"};
        QTest::newRow("garbage") << "??" << QStringList{"ndfl", "npd", "none"};
    }

    void regimesForStatus()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, codes);
        QStringList got;
        for (const TaxRegime &r : tarvolen::regimesForStatus(status))
            got << r.code;
        QCOMPARE(got, codes);
    }

    void rateFloor()
    {
        TaxSettings s = settings("usn6");
        QCOMPARE(computeRateFloor(s, 10000), 0.0);
        s.desiredIncome = 84000;
        s.billableHours = 100;
        QCOMPARE(computeRateFloor(s, 10000), (84000.0 + 10000.0) / 0.94 / 100.0);
        s.mode = "none";
        QCOMPARE(computeRateFloor(s, 10000), 940.0);
        s.mode = "psn";
        QCOMPARE(computeRateFloor(s, 0), 840.0);
    }

    void medianHourRate()
    {
        QCOMPARE(computeMedianHourRate({{10000, 3600}, {20000, 7200}, {1000000, 3600}}), 10000.0);
        QCOMPARE(computeMedianHourRate({{10000, 3599}}), 0.0);
        QCOMPARE(computeMedianHourRate({}), 0.0);
        QCOMPARE(computeMedianHourRate({{6000, 3600}, {9000, 3600}}), 7500.0);
        QCOMPARE(computeMedianHourRate({{-5, 7200}, {qInf(), 7200}}), 0.0);
    }

    void texts()
    {
        QCOMPARE(formatRubles(1234567.5), QStringLiteral("1 234 568 ₽"));
        QCOMPARE(formatRubles(0), QStringLiteral("0 ₽"));
        QCOMPARE(formatRubles(999.5), QStringLiteral("1 000 ₽"));
        QCOMPARE(formatRubles(450000000), QStringLiteral("450 000 000 ₽"));
        QCOMPARE(formatRatePercent(6), QStringLiteral("6%"));
        QCOMPARE(formatRatePercent(4.5), QStringLiteral("4.5%"));
        QCOMPARE(formatRatePercent(4.26), QStringLiteral("4.3%"));
        QCOMPARE(computeNdflProgressive(0), 0.0);
        QCOMPARE(computeNdflProgressive(60000000), 312000.0 + 390000.0 + 2700000.0 + 6000000.0 + 2200000.0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTaxEstimate)
#include "tst_taxestimate.moc"
