#include "../common/testmain.h"
#include "money/moneyfigures.h"
#include "money/moneyperiods.h"
#include "ui/format/moneyformat.h"
#include "money/orderfinance.h"

#include <QTest>
#include <cmath>

using namespace tarvolen;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(15, 0));

Row order(const QVariant &amount, const QVariant &fee)
{
    return Row{{"amount", amount}, {"fee", fee}};
}

Row paid(double amount, const QString &paidAt) { return Row{{"amount", QString::number(amount, 'f', 2)}, {"paidAt", paidAt}}; }
Row promised(double amount, const QString &plannedAt) { return Row{{"amount", amount}, {"plannedAt", plannedAt}}; }

} // namespace

class TestOrderFinance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void incomeAndTransit_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("transit");
        QTest::addColumn<bool>("withoutFee");

        QTest::newRow("fee 0") << QVariant("100000") << QVariant("0") << 100000.0 << 0.0 << true;
        QTest::newRow("fee empty") << QVariant("100 000 ₽") << QVariant("") << 100000.0 << 0.0 << true;
        QTest::newRow("fee null") << QVariant("50000") << QVariant() << 50000.0 << 0.0 << true;
        QTest::newRow("fee below budget") << QVariant("100000") << QVariant("30000") << 30000.0 << 70000.0 << false;
        QTest::newRow("fee above budget") << QVariant("100000") << QVariant("120000") << 120000.0 << 0.0 << false;
        QTest::newRow("negative fee") << QVariant("80000") << QVariant("-5000") << 80000.0 << 0.0 << true;
        QTest::newRow("nothing") << QVariant() << QVariant() << 0.0 << 0.0 << false;
        QTest::newRow("dash") << QVariant("—") << QVariant("—") << 0.0 << 0.0 << false;
        QTest::newRow("number values") << QVariant(60000.0) << QVariant(qlonglong(20000)) << 20000.0 << 40000.0 << false;
        QTest::newRow("1,5 млн") << QVariant("1,5 млн") << QVariant() << 1.5 << 0.0 << true;
        QTest::newRow("absurd") << QVariant("1e308") << QVariant(qInf()) << 1.0 << 0.0 << true;
    }

    void incomeAndTransit()
    {
        QFETCH(QVariant, amount);
        QFETCH(QVariant, fee);
        QFETCH(double, income);
        QFETCH(double, transit);
        QFETCH(bool, withoutFee);
        const Row o = order(amount, fee);
        QCOMPARE(computeOrderIncome(o), income);
        QCOMPARE(computeOrderTransit(o), transit);
        QCOMPARE(isOrderWithoutFee(o), withoutFee);
    }

    void paidPaymentsBeforeTomorrow_data()
    {
        QTest::addColumn<QString>("paidAt");
        QTest::addColumn<bool>("counts");
        QTest::newRow("later today") << "2026-03-14T23:59:59.999" << true;
        QTest::newRow("midnight tomorrow") << "2026-03-15T00:00:00.000" << false;
        QTest::newRow("date only") << "2026-03-01" << true;
        QTest::newRow("without ms") << "2026-03-01T10:00:00" << true;
        QTest::newRow("with zone") << "2026-03-01T10:00:00Z" << true;
        QTest::newRow("garbage") << "вчера" << false;
        QTest::newRow("empty") << "" << false;
    }

    void paidPaymentsBeforeTomorrow()
    {
        QFETCH(QString, paidAt);
        QFETCH(bool, counts);
        QCOMPARE(sumPaidPayments({paid(1000, paidAt)}, {}, kNow), counts ? 1000.0 : 0.0);
    }

    void paidWindowBounds()
    {
        const Rows rows{paid(100, "2026-03-10T12:00:00.000"), paid(50, "2026-02-01T00:00:00.000")};
        const QDateTime at(QDate(2026, 3, 10), QTime(12, 0));
        QCOMPARE(sumPaidPayments(rows, {at, std::nullopt}, kNow), 100.0);
        QCOMPARE(sumPaidPayments(rows, {std::nullopt, at}, kNow), 50.0);
        QCOMPARE(sumPaidPayments(rows, {}, kNow), 150.0);
    }

    void receivedFigures_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<Rows>("payments");
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("receivedAmount");
        QTest::addColumn<double>("receivedIncome");
        QTest::addColumn<double>("remainingIncome");
        QTest::addColumn<double>("clientRemainder");

        const QString today = "2026-03-14T09:00:00.000";
        QTest::newRow("done without rows") << true << Rows{} << 80000.0 << 50000.0 << 80000.0 << 50000.0 << 0.0 << 0.0;
        QTest::newRow("done with a promise") << true << Rows{promised(80000, "2026-04-01")} << 80000.0 << 50000.0 << 0.0
                                             << 0.0 << 50000.0 << 80000.0;
        QTest::newRow("open without rows") << false << Rows{} << 80000.0 << 50000.0 << 0.0 << 0.0 << 50000.0 << 80000.0;
        QTest::newRow("part paid with transit") << false << Rows{paid(50000, today)} << 100000.0 << 30000.0 << 50000.0
                                                << 15000.0 << 15000.0 << 50000.0;
        // Budget 100 000, fee 40 000: "paid in full" must record 100 000 of client money, not 40 000.
        QTest::newRow("fee share of the budget") << false << Rows{} << 100000.0 << 40000.0 << 0.0 << 0.0 << 40000.0
                                                 << 100000.0;
        QTest::newRow("no budget capped at fee") << false << Rows{paid(40000, today)} << 0.0 << 30000.0 << 40000.0
                                                 << 30000.0 << 0.0 << 0.0;
        QTest::newRow("nothing agreed") << false << Rows{paid(10000, today)} << 0.0 << 0.0 << 10000.0 << 10000.0 << 0.0
                                        << 0.0;
        QTest::newRow("overpaid") << false << Rows{paid(120000, today)} << 100000.0 << 30000.0 << 120000.0 << 30000.0
                                  << 0.0 << 0.0;
        QTest::newRow("kopecks balance") << false << Rows{paid(33333.33, today), paid(33333.33, today)} << 100000.0
                                         << 30000.0 << 66666.66 << 30000.0 * 66666.66 / 100000.0
                                         << 30000.0 - 30000.0 * 66666.66 / 100000.0 << 33333.34;
        QTest::newRow("fee above budget") << false << Rows{paid(100000, today)} << 100000.0 << 120000.0 << 100000.0
                                          << 100000.0 << 20000.0 << 20000.0;
    }

    void receivedFigures()
    {
        QFETCH(bool, done);
        QFETCH(Rows, payments);
        QFETCH(double, budget);
        QFETCH(double, income);
        QFETCH(double, receivedAmount);
        QFETCH(double, receivedIncome);
        QFETCH(double, remainingIncome);
        QFETCH(double, clientRemainder);
        QCOMPARE(computeReceivedAmount(done, payments, budget, income, kNow), receivedAmount);
        QCOMPARE(computeReceivedIncome(done, payments, budget, income, kNow), receivedIncome);
        QCOMPARE(computeRemainingIncome(done, payments, budget, income, kNow), remainingIncome);
        QCOMPARE(computeClientRemainder(done, payments, budget, income, kNow), clientRemainder);
        // Recording the client remainder settles the order's income exactly.
        Rows settled = payments;
        settled.append(paid(clientRemainder, "2026-03-14T10:00:00.000"));
        if (clientRemainder > 0)
            QVERIFY(roundKopecks(computeRemainingIncome(done, settled, budget, income, kNow)) == 0);
    }

    void feeShare()
    {
        auto check = [](double amount, double income, double budget, double share, double transit) {
            const FeeShare s = splitFeeShare(amount, income, budget);
            QCOMPARE(s.share, share);
            QCOMPARE(s.transit, transit);
        };
        check(50000, 30000, 50000, 30000, 20000);
        check(50000, 0, 50000, 50000, 0);
        check(50000, 60000, 50000, 50000, 0);
        check(-10, 30000, 50000, 0, 0);
        check(qQNaN(), 30000, 50000, 0, 0);
    }

    void plainTexts()
    {
        QCOMPARE(formatAmountPlain(2500.0), QStringLiteral("2500"));
        QCOMPARE(formatAmountPlain(2500.456), QStringLiteral("2500.46"));
        QCOMPARE(formatAmountPlain(1500.5), QStringLiteral("1500.50"));
        QCOMPARE(formatAmountPlain(-1500), QStringLiteral("-1500"));
        QCOMPARE(formatAmountPlain(-0.0), QStringLiteral("0"));
        QCOMPARE(formatAmountPlain(qInf()), QStringLiteral("0"));
        QCOMPARE(keepDigits(QStringLiteral("+7 (912) 345-67-89")), QStringLiteral("79123456789"));
        QCOMPARE(keepDigits(QStringLiteral("нет")), QString());
    }

    // Shown parts add up to the shown sum, and a part leaves its own
    // formatMoney only where kopecks force it.
    void wholeRoublesAddUp_data()
    {
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<QList<double>>("shown");
        QTest::newRow("whole roubles stay") << QList<double>{120000, -19500, -85991} << QList<double>{120000, -19500, -85991};
        QTest::newRow("50 000,50 + 0,50") << QList<double>{50000.5, 0.5} << QList<double>{50001, 0};
        QTest::newRow("0,50 + 0,50 + 0,50") << QList<double>{0.5, 0.5, 0.5} << QList<double>{1, 1, 0};
        QTest::newRow("income less kopeck expense") << QList<double>{50000.5, -0.5} << QList<double>{50001, -1};
        QTest::newRow("each rounds alone") << QList<double>{1234.56, -234.56} << QList<double>{1235, -235};
        QTest::newRow("thirds") << QList<double>{33.33, 33.33, 33.34} << QList<double>{33, 33, 34};
        QTest::newRow("larger remainder takes the rouble") << QList<double>{10.4, 10.4, 0.45} << QList<double>{10, 10, 1};
        QTest::newRow("a negative half keeps away from zero") << QList<double>{100.5, -0.5} << QList<double>{101, -1};
        QTest::newRow("sum below zero, equal remainders in order") << QList<double>{0.4, -1000.6} << QList<double>{1, -1001};
        QTest::newRow("tenths, no float drift") << QList<double>{0.1, 0.2, 0.2} << QList<double>{0, 1, 0};
        QTest::newRow("none") << QList<double>{} << QList<double>{};
    }
    void wholeRoublesAddUp()
    {
        QFETCH(QList<double>, parts);
        QFETCH(QList<double>, shown);
        const QList<double> got = wholeRoublesAddingUp(parts);
        QCOMPARE(got, shown);
        double sum = 0, shownSum = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            sum += parts[i];
            shownSum += got[i];
            QVERIFY(std::abs(got[i] - parts[i]) < 1);
        }
        QCOMPARE(formatMoney(shownSum), formatMoney(roundKopecks(sum)));
    }

    // A part no figure can be (NaN, an infinity, beyond any kopeck a double
    // holds) shows as 0 and leaves the others adding up as without it.
    void wholeRoublesDropGarbage_data()
    {
        const double nan = qQNaN(), inf = qInf();
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<QList<double>>("shown");
        QTest::newRow("NaN beside a half") << QList<double>{nan, 100.5, -0.5} << QList<double>{0, 101, -1};
        QTest::newRow("NaN alone") << QList<double>{nan} << QList<double>{0};
        QTest::newRow("+inf") << QList<double>{inf, 0.5, 0.5} << QList<double>{0, 1, 0};
        QTest::newRow("-inf") << QList<double>{1234.56, -inf, -234.56} << QList<double>{1235, 0, -235};
        QTest::newRow("1e17") << QList<double>{1e17, 33.33, 66.67} << QList<double>{0, 33, 67};
        QTest::newRow("-1e17") << QList<double>{-1e17, 10.4} << QList<double>{0, 10};
        QTest::newRow("both infinities") << QList<double>{inf, -inf} << QList<double>{0, 0};
        QTest::newRow("ten trillion still shows") << QList<double>{1e13, -1} << QList<double>{1e13, -1};
    }
    void wholeRoublesDropGarbage()
    {
        QFETCH(QList<double>, parts);
        QFETCH(QList<double>, shown);
        QCOMPARE(wholeRoublesAddingUp(parts), shown);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestOrderFinance)
#include "tst_orderfinance.moc"
