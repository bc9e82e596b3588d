// One figure reads the same on every screen: over the demo business and a few
// edge rows, each named figure of the money screens, the pulse, the
// assistant's quick answers and "Сейчас важно" is compared, for this month,
// last month and all time; and an amount with kopecks keeps them from entry
// to every sum.
#include "../common/fakeclock.h"
#include "../common/testenv.h"
#include "../common/testmain.h"

#include "assistant/understanding/quickanswers.h"
#include "demobusiness.h"
#include "home/nowimportant.h"
#include "home/pulsefigures.h"
#include "money/expenses.h"
#include "money/moneyfigures.h"
#include "money/moneypulse.h"
#include "money/ui/moneystates.h"
#include "money/ui/moneyviews.h"
#include "orders/orderstore.h"
#include "orders/orderstatus.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>
#include <QTest>
#include <cmath>

using namespace tarvolen;

namespace {

// Tuesday 17 March 2026, 11:00: the month has days behind and ahead of it.
const QDateTime kNow(QDate(2026, 3, 17), QTime(11, 0));

qint64 addOrder(const QString &title, const QString &status, const QString &amount, const QString &fee, const QDateTime &start,
                const QDateTime &deadline)
{
    Row r{{QStringLiteral("type"), kOrderType},   {QStringLiteral("title"), title},
          {QStringLiteral("body"), title},        {QStringLiteral("status"), status},
          {QStringLiteral("amount"), amount},     {QStringLiteral("fee"), fee},
          {QStringLiteral("clientName"), QStringLiteral("Край")},
          {QStringLiteral("datetime"), toIsoLocal(start)}, {QStringLiteral("deadline"), toIsoLocal(deadline)},
          {QStringLiteral("createdAt"), toIsoLocal(start)}};
    return test::await(insertNote(r));
}

void addExpense(qint64 orderId, const QString &amount, const QString &payer, const QDateTime &at)
{
    test::await(insertExpense(Row{{QStringLiteral("taskId"), orderId},
                                  {QStringLiteral("category"), QStringLiteral("Прочее")},
                                  {QStringLiteral("title"), QStringLiteral("Расход")},
                                  {QStringLiteral("amount"), amount},
                                  {QStringLiteral("payer"), payer},
                                  {QStringLiteral("createdAt"), toIsoLocal(at)}}));
}

// The edge rows the demo business lacks, each one a figure's trap.
void addEdgeRows()
{
    const QDateTime monthStart(QDate(2026, 3, 1), QTime(10, 0));
    // A cancelled order with an own expense this month: no income, a fixed cost.
    const qint64 cancelled = addOrder(QStringLiteral("Отменённый банкет"), QStringLiteral("Отменено"), QStringLiteral("90000"), {},
                                      monthStart, monthStart.addDays(20));
    addExpense(cancelled, QStringLiteral("5000"), {}, kNow.addDays(-2));
    // A new order that has not started: recognised nowhere.
    addOrder(QStringLiteral("Новый каталог"), QStringLiteral("Новые"), QStringLiteral("50000"), {}, kNow.addDays(-1), kNow.addDays(9));
    // Transit: budget 100 000, fee 60 000; the client's money pays 30 000, own 15 000 of which 10 000 transit covers.
    const qint64 transit = addOrder(QStringLiteral("Выставка"), QStringLiteral("В работе"), QStringLiteral("100000"),
                                    QStringLiteral("60000"), monthStart, monthStart.addDays(29));
    addExpense(transit, QStringLiteral("30000"), QStringLiteral("client"), kNow.addDays(-3));
    addExpense(transit, QStringLiteral("15000"), {}, kNow.addDays(-3));
    // Kopecks, as typed, and a payment of them received today.
    const qint64 kopecks = addOrder(QStringLiteral("Съёмка с копейками"), QStringLiteral("В работе"), QStringLiteral("50 000,50"), {},
                                    kNow.addDays(-5), kNow.addDays(5));
    PaymentFields paid;
    paid.paidAt = kNow.addSecs(-3600);
    test::await(insertPayment(kopecks, 50000.5, paid));
    // A payment planned for a day ahead: a promise, not money received.
    PaymentFields planned;
    planned.plannedAt = kNow.addDays(3);
    test::await(insertPayment(transit, 40000, planned));
    // Last month: an order and an expense, so "прошлый месяц" has figures of its own.
    const QDateTime feb(QDate(2026, 2, 2), QTime(10, 0));
    const qint64 last = addOrder(QStringLiteral("Февральский сайт"), QStringLiteral("Завершено"), QStringLiteral("28000"), {}, feb,
                                 feb.addDays(20));
    addExpense(last, QStringLiteral("1234.56"), {}, feb.addDays(3));
}

// A formatMoney text back to its whole roubles.
qint64 roubles(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('-'))
            digits += c;
    return digits.toLongLong();
}

QString answer(const QString &question) { return test::await(answerQuickQuestion(question)).value_or(QString()); }

QString rowText(const QVariantList &rows, const QString &label, const QString &key)
{
    for (const QVariant &r : rows)
        if (r.toMap().value(QStringLiteral("label")).toString() == label)
            return r.toMap().value(key).toString();
    return QStringLiteral("<no row ") + label + QLatin1Char('>');
}

} // namespace

class TestFigures : public QObject
{
    Q_OBJECT

    std::optional<test::TestEnv> m_env;
    MoneyPulse m_pulse;
    Rows m_orders;
    ExpenseSplitByOrder m_split;

private Q_SLOTS:
    void initTestCase()
    {
        m_env.emplace();
        test::installFakeClock(kNow);
        test::await(seedDemoBusiness(kNow));
        addEdgeRows();
        m_pulse = test::await(computeMoneyPulse());
        m_orders = test::await(listOrders());
        m_split = test::await(loadExpenseSplitByOrder());
    }
    void cleanupTestCase() { m_env.reset(); }

    // Profit of all time: one function, and the narrow money page, the
    // assistant and "Сейчас важно" show it.
    void allTimeProfit()
    {
        const double own = test::await(sumOwnExpensesAllTime());
        const ProfitFigures f = computeProfitFigures(m_orders, m_split, own);
        QVERIFY(f.coveredByTransit >= 10000); // the edge order's transit is among them
        QCOMPARE(m_pulse.profit.profit, f.profit);
        QCOMPARE(m_pulse.profit.income, roundKopecks(m_pulse.totalIncome));
        QCOMPARE(f.profit, roundKopecks(f.income - f.ownExpenses + f.coveredByTransit));

        MoneyTabPageState page;
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.page().value(QStringLiteral("net")).toDouble(), f.profit);
        QCOMPARE(page.page().value(QStringLiteral("netText")).toString(), formatMoney(f.profit));

        const QString quick = answer(QStringLiteral("какая прибыль"));
        QVERIFY2(quick.startsWith(QStringLiteral("Прибыль за всё время: ") + formatMoney(f.profit) + QStringLiteral(" (доход ")
                                  + formatMoney(f.income) + QStringLiteral(", расход ") + formatMoney(f.charged())),
                 qPrintable(quick));
        QCOMPARE(answer(QStringLiteral("какой мой доход")), QStringLiteral("Доход за всё время: ") + formatMoney(f.income) + '.');
        QCOMPARE(answer(QStringLiteral("сколько я потратил")),
                 QStringLiteral("Расходы за всё время: ") + formatMoney(m_pulse.ownExpensesAllTime) + '.');

        // "Сейчас важно" and the money page judge the business from the same figures.
        const NowImportantSummary now = test::await(loadNextStepSummary());
        QVERIFY2(now.analysis.summary.contains(formatMoney(f.profit)), qPrintable(now.analysis.summary));
        // The page keeps each figure on one line with no-break spaces; the words are the same.
        QCOMPARE(now.analysis.summary,
                 page.page().value(QStringLiteral("analysisSummary")).toString().replace(QChar(0x00A0), QLatin1Char(' ')));
        const BusinessSnapshot snap = nowImportantSnapshot(m_orders, m_split, own, 0, kNow);
        QCOMPARE(roundKopecks(snap.income - snap.expenses), f.profit);
        double rows = 0;
        for (const OrderBalanceRow &r : snap.rows)
            rows += r.expense;
        QCOMPARE(roundKopecks(rows + m_split.value(0).own), roundKopecks(snap.expenses));
    }

    // This month and last month: recognised income, own expenses and their
    // difference on the overview, the expenses tab, the pulse and the assistant.
    void monthFigures()
    {
        const PeriodTotals m = m_pulse.periods.value(PulsePeriod::Month);
        MoneyScreenState money;
        QTRY_VERIFY(!money.loading());
        const QVariantMap ladder = money.overview().value(QStringLiteral("ladder")).toMap();
        const QVariantList rows = ladder.value(QStringLiteral("rows")).toList();
        QCOMPARE(rowText(rows, QStringLiteral("Выручка признана"), QStringLiteral("amountText")), formatMoney(m.income));
        QCOMPARE(ladder.value(QStringLiteral("profitText")).toString(), formatMoney(m.income - m.ownExpenses));

        const QVariantMap card = incomeCardView(m_pulse, PulsePeriod::Month, kNow.date());
        QCOMPARE(card.value(QStringLiteral("headline")).toString(), formatMoney(m.income));
        QCOMPARE(rowText(card.value(QStringLiteral("metrics")).toList(), QStringLiteral("Расходы"), QStringLiteral("value")),
                 formatMoney(m.ownExpenses));
        QCOMPARE(rowText(card.value(QStringLiteral("metrics")).toList(), QStringLiteral("Чистыми"), QStringLiteral("value")),
                 formatMoney(m.income - m.ownExpenses));
        QVERIFY(card.value(QStringLiteral("previousLine")).toString().endsWith(formatMoney(m.prevIncome)));

        QCOMPARE(answer(QStringLiteral("сколько я заработал в этом месяце?")),
                 QStringLiteral("Доход за этот месяц (признано по этапам): ") + formatMoney(m.income) + '.');
        QCOMPARE(answer(QStringLiteral("какой доход в прошлом месяце")),
                 QStringLiteral("Доход за прошлый месяц (признано по этапам): ") + formatMoney(m.prevIncome) + '.');
        QCOMPARE(answer(QStringLiteral("сколько потратил в этом месяце")),
                 QStringLiteral("Расходы за этот месяц: ") + formatMoney(m.ownExpenses) + '.');
        QCOMPARE(answer(QStringLiteral("сколько потратил в прошлом месяце")),
                 QStringLiteral("Расходы за прошлый месяц: ") + formatMoney(m.prevOwnExpenses) + '.');
        QVERIFY(answer(QStringLiteral("какая прибыль за этот месяц"))
                    .startsWith(QStringLiteral("Прибыль за этот месяц: ") + formatMoney(std::abs(m.income - m.ownExpenses))));

        // The months table: its current month row and its half-year total are the pulse's.
        const QVariantMap table = money.overview().value(QStringLiteral("months")).toMap();
        const QVariantMap current = table.value(QStringLiteral("rows")).toList().last().toMap();
        const QVariantList cells = current.value(QStringLiteral("cells")).toList();
        QCOMPARE(cells.value(0).toMap().value(QStringLiteral("text")).toString(), formatMoney(m.income));
        QCOMPARE(cells.value(2).toMap().value(QStringLiteral("text")).toString(), formatMoney(m.ownExpenses));
        QCOMPARE(cells.value(3).toMap().value(QStringLiteral("text")).toString(), formatMoney(m.income - m.ownExpenses));
        const PeriodTotals half = m_pulse.periods.value(PulsePeriod::Half);
        const QVariantList total = table.value(QStringLiteral("total")).toMap().value(QStringLiteral("cells")).toList();
        QCOMPARE(total.value(0).toMap().value(QStringLiteral("text")).toString(), formatMoney(half.income));
        QCOMPARE(total.value(2).toMap().value(QStringLiteral("text")).toString(), formatMoney(half.ownExpenses));

        // The expenses tab's month slices: the same own money, split as the overview splits it.
        money.setExpensePeriod(0);
        const QVariantMap tab = money.expensesTab();
        QCOMPARE(tab.value(QStringLiteral("ownText")).toString(), formatMoney(m.ownExpenses));
        const QVariantList split = tab.value(QStringLiteral("splitValues")).toList();
        const double fixed = m_pulse.overheadThisMonth;
        QCOMPARE(rowText(split, QStringLiteral("постоянные"), QStringLiteral("value")), formatMoney(fixed));
        QCOMPARE(rowText(split, QStringLiteral("по заказам"), QStringLiteral("value")), formatMoney(m.ownExpenses - fixed));
        QCOMPARE(rowText(rows, QStringLiteral("Постоянные расходы"), QStringLiteral("amountText")), formatMoney(-fixed));
        QCOMPARE(rowText(rows, QStringLiteral("Проектные расходы"), QStringLiteral("amountText")), formatMoney(-(m.ownExpenses - fixed)));
        money.setExpensePeriod(1);
        QCOMPARE(money.expensesTab().value(QStringLiteral("ownText")).toString(), formatMoney(m.prevOwnExpenses));
    }

    // The edge rows land where their figures say, and nowhere else.
    void edgeRows()
    {
        const PeriodTotals m = m_pulse.periods.value(PulsePeriod::Month);
        double cancelledOwn = 0;
        for (const Row &o : m_orders) {
            const QString title = o.value(QStringLiteral("title")).toString();
            if (title == QStringLiteral("Новый каталог"))
                QVERIFY(!recognitionOf(o)); // a new order brings no recognised income yet
            if (title == QStringLiteral("Отменённый банкет"))
                cancelledOwn = m_split.value(o.value(QStringLiteral("id")).toLongLong()).own;
        }
        QCOMPARE(cancelledOwn, 5000.0);
        QVERIFY(m_pulse.overheadThisMonth >= cancelledOwn);
        QVERIFY(m.income > 0);
        // The planned payment is a promise of this month, not money received.
        QVERIFY(m_pulse.promisedRestOfMonth >= 40000);
    }

    // 50 000,50 typed keeps its kopecks in storage and in every sum; only the
    // formatter rounds, to whole roubles.
    void kopecksFromEntryToDisplay()
    {
        Row order;
        for (const Row &o : m_orders)
            if (o.value(QStringLiteral("title")).toString() == QStringLiteral("Съёмка с копейками"))
                order = o;
        QCOMPARE(order.value(QStringLiteral("amount")).toString(), QStringLiteral("50 000,50"));
        QCOMPARE(computeOrderIncome(order), 50000.5);
        const Rows payments = test::await(listOrderPayments(order.value(QStringLiteral("id")).toLongLong()));
        QCOMPARE(payments.value(0).value(QStringLiteral("amount")).toString(), QStringLiteral("50000.5"));
        QCOMPARE(computeClientRemainder(false, payments, 50000.5, 50000.5, kNow), 0.0);

        // Every sum moves by the kopecks: the totals without the order differ by exactly its amount.
        Rows without;
        for (const Row &o : m_orders)
            if (o.value(QStringLiteral("id")) != order.value(QStringLiteral("id")))
                without << o;
        const double own = test::await(sumOwnExpensesAllTime());
        QCOMPARE(roundKopecks(computeProfitFigures(m_orders, m_split, own).income - computeProfitFigures(without, m_split, own).income),
                 50000.5);
        // Money received: the pulse's sum is the rows' sum to the kopeck, the 50 копеек included.
        const PaymentsByOrder byOrder = test::await(paymentsByOrder());
        double received = 0;
        for (const Row &o : m_orders)
            if (!isCancelledStatus(o.value(QStringLiteral("status"))))
                received += sumPaidPayments(byOrder.value(o.value(QStringLiteral("id")).toLongLong()), {}, kNow);
        QCOMPARE(roundKopecks(m_pulse.receivedAllTime), roundKopecks(received));
        QCOMPARE(roundKopecks(m_pulse.receivedAllTime * 100 - std::floor(m_pulse.receivedAllTime) * 100),
                 roundKopecks(received * 100 - std::floor(received) * 100));
        QCOMPARE(formatMoney(50000.5), QStringLiteral("50 001 ₽"));
        QCOMPARE(formatAmountPlain(50000.5), QStringLiteral("50000.50"));
    }

    // The ladder and the income card over a month of kopecks: the shown rows
    // add up, and a sum that has no kopecks to round shows as typed.
    void kopeckMonthAddsUp_data()
    {
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("own");
        QTest::addColumn<double>("fixed");
        QTest::addColumn<QString>("profit");
        QTest::newRow("50 000,50 less 0,50") << 50000.5 << 0.5 << 0.0 << QStringLiteral("50 000 ₽");
        QTest::newRow("kopecks in every row") << 50000.5 << 1000.5 << 500.5 << QStringLiteral("49 000 ₽");
        QTest::newRow("halves that meet") << 10000.5 << 1.0 << 0.5 << QStringLiteral("10 000 ₽");
        QTest::newRow("a loss of kopecks") << 0.4 << 1000.6 << 0.0 << QStringLiteral("-1 000 ₽");
        QTest::newRow("whole roubles") << 120000.0 << 105491.0 << 85991.0 << QStringLiteral("14 509 ₽");
    }
    void kopeckMonthAddsUp()
    {
        QFETCH(double, income);
        QFETCH(double, own);
        QFETCH(double, fixed);
        QFETCH(QString, profit);
        MoneyPulse p;
        p.periods[PulsePeriod::Month] = PeriodTotals{income, own, 0, 0};
        p.overheadThisMonth = fixed;
        const QVariantMap ladder = overviewView(p, {}, kNow.date()).value(QStringLiteral("ladder")).toMap();
        const QVariantList rows = ladder.value(QStringLiteral("rows")).toList();
        const auto ladderRow = [&](const QString &label) { return roubles(rowText(rows, label, QStringLiteral("amountText"))); };
        const qint64 gross = ladderRow(QStringLiteral("Выручка признана")) + ladderRow(QStringLiteral("Проектные расходы"));
        QCOMPARE(ladderRow(QStringLiteral("Валовая прибыль")), gross);
        QCOMPARE(ladderRow(QStringLiteral("Операционная прибыль")), gross + ladderRow(QStringLiteral("Постоянные расходы")));
        QCOMPARE(ladder.value(QStringLiteral("profitText")).toString(), profit);

        const QVariantMap card = incomeCardView(p, PulsePeriod::Month, kNow.date());
        const QVariantList metrics = card.value(QStringLiteral("metrics")).toList();
        QCOMPARE(roubles(card.value(QStringLiteral("headline")).toString())
                     - roubles(rowText(metrics, QStringLiteral("Расходы"), QStringLiteral("value"))),
                 roubles(rowText(metrics, QStringLiteral("Чистыми"), QStringLiteral("value"))));
        QCOMPARE(rowText(metrics, QStringLiteral("Чистыми"), QStringLiteral("value")), profit);
    }

    // Where a screen shows figures beside their sum, the shown figures add
    // up to the shown sum, whatever kopecks lie under them.
    void shownPartsAddUp()
    {
        MoneyScreenState money;
        QTRY_VERIFY(!money.loading());
        const QVariantMap ladder = money.overview().value(QStringLiteral("ladder")).toMap();
        const QVariantList rows = ladder.value(QStringLiteral("rows")).toList();
        const auto ladderRow = [&](const QString &label) { return roubles(rowText(rows, label, QStringLiteral("amountText"))); };
        const qint64 gross = ladderRow(QStringLiteral("Выручка признана")) + ladderRow(QStringLiteral("Проектные расходы"));
        QCOMPARE(ladderRow(QStringLiteral("Валовая прибыль")), gross);
        QCOMPARE(ladderRow(QStringLiteral("Операционная прибыль")), gross + ladderRow(QStringLiteral("Постоянные расходы")));
        QCOMPARE(roubles(ladder.value(QStringLiteral("profitText")).toString()), ladderRow(QStringLiteral("Операционная прибыль")));

        money.setExpensePeriod(0);
        const QVariantMap tab = money.expensesTab();
        const QVariantList split = tab.value(QStringLiteral("splitValues")).toList();
        QCOMPARE(roubles(rowText(split, QStringLiteral("по заказам"), QStringLiteral("value")))
                     + roubles(rowText(split, QStringLiteral("постоянные"), QStringLiteral("value"))),
                 roubles(tab.value(QStringLiteral("ownText")).toString()));

        const QVariantMap table = money.overview().value(QStringLiteral("months")).toMap();
        qint64 sums[4] = {0, 0, 0, 0};
        for (const QVariant &r : table.value(QStringLiteral("rows")).toList()) {
            const QVariantList cells = r.toMap().value(QStringLiteral("cells")).toList();
            for (int k = 0; k < 4; ++k)
                sums[k] += roubles(cells.value(k).toMap().value(QStringLiteral("text")).toString());
            QCOMPARE(roubles(cells.value(0).toMap().value(QStringLiteral("text")).toString())
                         - roubles(cells.value(2).toMap().value(QStringLiteral("text")).toString()),
                     roubles(cells.value(3).toMap().value(QStringLiteral("text")).toString()));
        }
        const QVariantList total = table.value(QStringLiteral("total")).toMap().value(QStringLiteral("cells")).toList();
        for (int k = 0; k < 4; ++k)
            QCOMPARE(roubles(total.value(k).toMap().value(QStringLiteral("text")).toString()), sums[k]);

        for (const PulsePeriod period : {PulsePeriod::Today, PulsePeriod::Week, PulsePeriod::Month, PulsePeriod::Half}) {
            const QVariantMap card = incomeCardView(m_pulse, period, kNow.date());
            const QVariantList metrics = card.value(QStringLiteral("metrics")).toList();
            QCOMPARE(roubles(card.value(QStringLiteral("headline")).toString())
                         - roubles(rowText(metrics, QStringLiteral("Расходы"), QStringLiteral("value"))),
                     roubles(rowText(metrics, QStringLiteral("Чистыми"), QStringLiteral("value"))));
        }

        for (const QString &q : {QStringLiteral("какая прибыль"), QStringLiteral("какая прибыль за этот месяц"),
                                 QStringLiteral("какая прибыль в прошлом месяце")}) {
            static const QRegularExpression re(QStringLiteral("^(Прибыль|Убыток)[^:]*: ([-0-9 ]+) ₽ \\(доход ([-0-9 ]+) ₽, расход ([-0-9 ]+) ₽"));
            const QString a = answer(q);
            const QRegularExpressionMatch m = re.match(a);
            QVERIFY2(m.hasMatch(), qPrintable(a));
            const qint64 sign = m.captured(1) == QStringLiteral("Прибыль") ? 1 : -1;
            QCOMPARE(sign * roubles(m.captured(2)), roubles(m.captured(3)) - roubles(m.captured(4)));
        }
    }
};

TARVOLEN_TEST_MAIN(TestFigures)
#include "tst_figures.moc"
