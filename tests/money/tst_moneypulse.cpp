#include "../common/testmain.h"
#include "fixture.h"
#include "../common/fakeclock.h"
#include "money/advisor.h"
#include "money/moneyfigures.h"
#include "money/moneypulse.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "orders/orderstatus.h"
#include "platform/isotime.h"
#include "platform/isotime.h"
#include "tax/taxsettings.h"

#include "data/datachange.h"

#include <QCoroTimer>
#include <QTimer>
#include <cmath>
#include <stdexcept>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

// Saturday 14 March 2026, 09:05.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 5));

// A small business with every kind of order, checked by hand below.
void buildBusiness(Database &db)
{
    addClient(db, 1, "Ромашка", "ООО Ромашка");
    addClient(db, 2, "Иван");
    addClient(db, 3, " иван ");

    // 1: fee 40 000 of a 100 000 budget, prepaid half, the rest promised for the 20th.
    addOrder(db, 1, "Свадьба", "100 000 ₽", "40000", "В работе", "Ромашка", "2026-03-01T10:00:00.000", "2026-03-31T18:00:00.000");
    addPayment(db, 101, 1, "50000", "2026-03-02T12:00:00.000", {}, "2026-03-01T09:00:00.000");
    addPayment(db, 102, 1, "50000", {}, "2026-03-20T00:00:00.000");
    // 2: done, no fee, no payment rows: counts as paid in full.
    addOrder(db, 2, "Логотип", "30000", "", "Завершено", "Иван", "2026-03-05");
    // 3: part paid last month, the rest promised for the 10th (4 days late).
    addOrder(db, 3, "Сайт", "60000", "60000", "На проверке", "Иван", "2026-02-10T10:00:00", "2026-02-10T10:00:00");
    addPayment(db, 103, 3, "20000", "2026-02-15T12:00:00.000", {}, "2026-02-10T12:00:00.000");
    addPayment(db, 104, 3, "40 000", {}, "2026-03-10T00:00:00.000");
    // 4: the insert default status, no fee, a promise 53 days late.
    addOrder(db, 4, "Фотосессия", "20000", {}, "активна", "Иван", "2026-01-10T12:00:00.000");
    addPayment(db, 105, 4, "20000", {}, "2026-01-20T00:00:00.000");
    // 5: cancelled, with money and an own expense on it.
    addOrder(db, 5, "Отменённый банкет", "50000", {}, "Отменено", "Иван", "2026-03-03");
    addPayment(db, 106, 5, "10000", "2026-03-03T12:00:00.000");
    // 6: in the trash.
    addOrder(db, 6, "Старый", "70000", {}, "В работе", "Иван", "2026-03-05", {}, "2026-03-06T10:00:00.000");
    addPayment(db, 107, 6, "7000", "2026-03-05T12:00:00.000");
    // 7: no amount and no client.
    addOrder(db, 7, "Монтаж", {}, {}, "Новый", {}, "2026-03-14T08:00:00.000");
    // 8: done and paid, from a company.
    addOrder(db, 8, "Реклама", "10000", "10000", "Готово", "Ромашка", "2026-03-12");
    addPayment(db, 108, 8, "10000", "2026-03-12T15:00:00.000", {}, "2026-03-12T09:00:00.000");
    // 9: a payment marked for the day after tomorrow: not received yet, not promised either.
    addOrder(db, 9, "Правки", "5000", {}, "В работе", "Иван", "2026-03-14");
    addPayment(db, 109, 9, "5000", "2026-03-16T10:00:00.000", {}, "2026-03-14T09:00:00.000");
    // 10: expenses partly paid from the client's budget.
    addOrder(db, 10, "Выставка", "80000", "30000", "В работе", "Иван", "2026-03-14T10:00:00.000");
    // 11: cancelled in words only.
    addOrder(db, 11, "Съёмка отменена", {}, {}, "В работе", {});

    addExpense(db, 201, 5, "3000", "", "2026-03-04T10:00:00.000");
    addExpense(db, 202, 6, "5000", "", "2026-03-05T10:00:00.000");
    addExpense(db, 203, 10, "20000", "client", "2026-03-14T08:00:00.000");
    addExpense(db, 204, 10, "40000", "", "2026-03-14T08:00:00.000");
    addExpense(db, 205, 0, "15000", "", "2026-03-01T10:00:00.000", "Аренда");
    addExpense(db, 206, 0, "6000", "", "2026-01-05T10:00:00.000", "Связь");
    addExpense(db, 207, 0, "1000", " Client ", "2026-03-02T10:00:00.000");
    addExpense(db, 208, 10, "—", "", "2026-03-14T08:00:00.000");
}

// How often the summary was really computed: the work-time source runs once
// per computation. A paused source keeps a computation under way for a while.
int g_pulseRuns = 0;
bool g_pauseSource = false;
bool g_failSource = false;

QCoro::Task<WorkTimeFigures> countingWorkTime(QDateTime, QDate)
{
    ++g_pulseRuns;
    if (g_pauseSource) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(30);
        co_await qCoro(timer).waitForTimeout();
    }
    if (g_failSource)
        throw std::runtime_error("work time unreadable");
    co_return WorkTimeFigures{};
}

void countComputations()
{
    g_pulseRuns = 0;
    g_pauseSource = false;
    g_failSource = false;
    setWorkTimeSource(countingWorkTime);
}

} // namespace

class TestMoneyPulse : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    FakeClock *m_clock = nullptr;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = tarvolen::test::installFakeClock(kNow);
    }
    void cleanup()
    {
        setWorkTimeSource({});
        m_env.reset();
    }

    // The shell's check badge and the other readers of one data state share
    // one computation, and it is the same summary as a fresh one.
    void readersOfOneStateShareOneComputation()
    {
        auto db = openDb();
        buildBusiness(*db);
        countComputations();
        notifyDataChanged();
        const int badge = await(countAdvisorFindings());
        QCOMPARE(await(countAdvisorFindings()), badge);
        await(currentMoneyPulse());
        const MoneyPulse shared = await(currentMoneyPulse());
        QCOMPARE(g_pulseRuns, 1);
        const MoneyPulse fresh = await(computeMoneyPulse());
        QCOMPARE(shared.totalIncome, fresh.totalIncome);
        QCOMPARE(shared.receivableTotal, fresh.receivableTotal);
        QCOMPARE(shared.receivedThisMonth, fresh.receivedThisMonth);
        QCOMPARE(shared.taxEstimate.tax, fresh.taxEstimate.tax);
        QCOMPARE(shared.expectedPayments.size(), fresh.expectedPayments.size());
    }

    // What the summary depends on: a change of any of it computes anew, and
    // the new figures show it; the hour alone does not (every figure is by day).
    void sharedSummaryFollowsItsInputs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("runs");
        QTest::newRow("nothing") << "none" << 1;
        QTest::newRow("a later hour of the same day") << "hour" << 1;
        QTest::newRow("an announced change") << "announced" << 2;
        QTest::newRow("a write not yet announced") << "write" << 2;
        QTest::newRow("a write the change check announced") << "written" << 2;
        QTest::newRow("the assistant's conversation, announced") << "chat" << 1;
        QTest::newRow("important events filed, announced") << "events" << 1;
        QTest::newRow("an event filed with a payment, in one transaction") << "eventAndPayment" << 2;
        QTest::newRow("the next day") << "day" << 2;
        QTest::newRow("another tax regime") << "tax" << 2;
    }
    void sharedSummaryFollowsItsInputs()
    {
        QFETCH(QString, change);
        QFETCH(int, runs);
        auto db = openDb();
        buildBusiness(*db);
        countComputations();
        const MoneyPulse before = await(currentMoneyPulse());
        if (change == "hour")
            m_clock->set(kNow.addSecs(10 * 3600));
        if (change == "announced" || change == "write" || change == "written") {
            // Order 1's promised half arrives today.
            db->update(QStringLiteral("payments"), Row{{"paidAt", QStringLiteral("2026-03-14T09:00:00.000")}},
                       QStringLiteral("id = ?"), {102});
            if (change == "announced")
                notifyDataChanged();
            if (change == "written")
                notifyDataWritten();
        }
        if (change == "chat") {
            // The assistant's greeting, as its opening writes it: no figure reads it.
            db->insert(QStringLiteral("chat_messages"), Row{{"role", QStringLiteral("assistant")}, {"text", QStringLiteral("Привет")},
                                                           {"createdAt", QStringLiteral("2026-03-14T09:00:00.000")}});
            notifyDataWritten();
        }
        if (change == "events" || change == "eventAndPayment") {
            // As the start's signals file them: no figure reads the feed.
            db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS important_events (id INTEGER PRIMARY KEY, title TEXT, dedupKey TEXT)"));
            db->transaction([&](Database &txn) {
                txn.insert(QStringLiteral("important_events"), Row{{"title", QStringLiteral("Оплата просрочена")}, {"dedupKey", QStringLiteral("payoverdue-1")}});
                txn.rawDelete(QStringLiteral("DELETE FROM important_events WHERE id NOT IN (SELECT id FROM important_events ORDER BY id DESC LIMIT 500)"));
                if (change == "eventAndPayment")
                    txn.update(QStringLiteral("payments"), Row{{"paidAt", QStringLiteral("2026-03-14T09:00:00.000")}}, QStringLiteral("id = ?"), {102});
            });
            notifyDataWritten();
        }
        if (change == "day")
            m_clock->set(kNow.addDays(1));
        if (change == "tax") {
            TaxSettings t = loadTaxSettings();
            t.mode = QStringLiteral("usn6");
            saveTaxSettings(t);
        }
        const MoneyPulse after = await(currentMoneyPulse());
        QCOMPARE(g_pulseRuns, runs);
        const MoneyPulse fresh = await(computeMoneyPulse());
        QCOMPARE(after.receivedThisMonth, fresh.receivedThisMonth);
        QCOMPARE(after.taxBaseYear, fresh.taxBaseYear);
        QCOMPARE(after.taxSettings.mode, fresh.taxSettings.mode);
        QCOMPARE(after.expectedPayments.size(), fresh.expectedPayments.size());
        if (!fresh.expectedPayments.isEmpty())
            QCOMPARE(after.expectedPayments.first().overdueDays, fresh.expectedPayments.first().overdueDays);
        if (change == "announced" || change == "write" || change == "written" || change == "eventAndPayment")
            QCOMPARE(after.receivedThisMonth, before.receivedThisMonth + 50000.0);
    }

    // A screen shows a kept pulse at once: it is current until its data changes.
    void pulseIsCurrentUntilItsDataChanges()
    {
        auto db = openDb();
        buildBusiness(*db);
        notifyDataChanged();
        QVERIFY(!moneyPulseIsCurrent());
        await(currentMoneyPulse());
        QVERIFY(moneyPulseIsCurrent());
        m_clock->set(kNow.addSecs(3600));
        QVERIFY(moneyPulseIsCurrent());
        notifyDataChanged();
        QVERIFY(!moneyPulseIsCurrent());
    }

    // The advisor's findings of one data state are kept for every reader;
    // each input they depend on gives the answer a fresh check gives.
    void sharedFindingsFollowTheirInputs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("differs");
        QTest::newRow("nothing") << "none" << false;
        QTest::newRow("an announced change") << "announced" << true;
        QTest::newRow("a write not yet announced") << "write" << true;
        QTest::newRow("a finding hidden") << "hidden" << true;
    }
    void sharedFindingsFollowTheirInputs()
    {
        QFETCH(QString, change);
        QFETCH(bool, differs);
        auto db = openDb();
        buildBusiness(*db);
        notifyDataChanged();
        const AdvisorResult before = await(loadAdvisorFindings());
        QVERIFY(!before.failed);
        QVERIFY(!before.findings.isEmpty());
        if (change == "announced" || change == "write") {
            // Order 4's late promise arrives.
            db->update(QStringLiteral("payments"), Row{{"paidAt", QStringLiteral("2026-03-14T09:00:00.000")}},
                       QStringLiteral("id = ?"), {105});
            if (change == "announced")
                notifyDataChanged();
        }
        if (change == "hidden")
            hideFinding(findingKey(before.findings.first()));
        const AdvisorResult after = await(loadAdvisorFindings());
        // A pulse handed in is never answered from the kept state.
        const AdvisorResult fresh = await(loadAdvisorFindings(await(computeMoneyPulse())));
        QStringList afterKeys, freshKeys, beforeKeys;
        for (const AdvisorFinding &f : after.findings)
            afterKeys << findingKey(f);
        for (const AdvisorFinding &f : fresh.findings)
            freshKeys << findingKey(f);
        for (const AdvisorFinding &f : before.findings)
            beforeKeys << findingKey(f);
        QCOMPARE(afterKeys, freshKeys);
        QCOMPARE(afterKeys != beforeKeys, differs);
        QCOMPARE(await(countAdvisorFindings()), int(fresh.findings.size()));
    }

    // Callers that arrive while a computation runs wait for it.
    void concurrentCallersAwaitOneComputation()
    {
        auto db = openDb();
        buildBusiness(*db);
        countComputations();
        g_pauseSource = true;
        QCoro::Task<MoneyPulse> first = currentMoneyPulse();
        QCoro::Task<MoneyPulse> second = currentMoneyPulse();
        QCoro::Task<MoneyPulse> third = currentMoneyPulse();
        const MoneyPulse b = await(std::move(second));
        const MoneyPulse a = await(std::move(first));
        const MoneyPulse c = await(std::move(third));
        QCOMPARE(g_pulseRuns, 1);
        QCOMPARE(a.totalIncome, 195000.0);
        QCOMPARE(b.totalIncome, a.totalIncome);
        QCOMPARE(c.receivableTotal, a.receivableTotal);
        QCOMPARE(a.expectedPayments.size(), 3);
        QCOMPARE(b.expectedPayments.size(), 3);
        QCOMPARE(c.expectedPayments.size(), 3);
        QCOMPARE(await(currentMoneyPulse()).expectedPayments.size(), 3);
    }

    // A failed computation fails every caller waiting on it and is not kept.
    void failedComputationReachesEveryWaiterAndIsNotKept()
    {
        openDb();
        countComputations();
        g_pauseSource = true;
        g_failSource = true;
        QCoro::Task<MoneyPulse> first = currentMoneyPulse();
        QCoro::Task<MoneyPulse> second = currentMoneyPulse();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(std::move(second)));
        QCOMPARE(g_pulseRuns, 1);
        g_failSource = false;
        await(currentMoneyPulse());
        QCOMPARE(g_pulseRuns, 2);
    }

    void emptyDatabase()
    {
        openDb();
        const MoneyPulse p = await(computeMoneyPulse());
        QCOMPARE(p.totalIncome, 0.0);
        QCOMPARE(p.receivableTotal, 0.0);
        QCOMPARE(p.breakEvenMonthlyRevenue, 0.0);
        QCOMPARE(p.statusCounts.keys().size(), 4);
        QCOMPARE(p.periods.size(), 4);
        QCOMPARE(p.monthlyRecognised.size(), 6);
        QCOMPARE(p.monthlyRecognised.first().label, QStringLiteral("окт"));
        QCOMPARE(p.monthlyRecognised.last().label, QStringLiteral("мар"));
        QCOMPARE(p.monthlyOwnExpenses, QList<double>(6, 0.0));
        QCOMPARE(p.monthlyReceived, QList<double>(6, 0.0));
        QVERIFY(p.orderProfits.isEmpty() && p.expectedPayments.isEmpty());
    }

    void fixtureBusiness()
    {
        auto db = openDb();
        buildBusiness(*db);
        const MoneyPulse p = await(computeMoneyPulse());

        QCOMPARE(p.totalIncome, 195000.0);
        QCOMPARE(p.incomeInWork, 155000.0);
        QCOMPARE(p.activeOrderCount, qint64(7));
        QCOMPARE(p.statusCounts.value("Новые"), qint64(1));
        QCOMPARE(p.statusCounts.value("В работе"), qint64(5));
        QCOMPARE(p.statusCounts.value("На проверке"), qint64(1));
        QCOMPARE(p.statusCounts.value("Завершено"), qint64(2));
        QCOMPARE(p.openIncomeByStatus.value("В работе"), 95000.0);
        QCOMPARE(p.openIncomeByStatus.value("На проверке"), 60000.0);

        // Cash: full amounts, trashed and cancelled orders left out, tomorrow's payment not in.
        QCOMPARE(p.receivedAllTime, 80000.0);
        QCOMPARE(p.receivedThisMonth, 60000.0);
        QCOMPARE(p.receivedThisYear, 80000.0);
        QCOMPARE(p.monthlyReceived, QList<double>({0, 0, 0, 0, 20000, 60000}));
        QCOMPARE(p.feeReceivedThisMonth, 30000.0);
        QCOMPARE(p.transitReceivedThisMonth, 30000.0);
        QCOMPARE(p.transitReceivedThisYear, 30000.0);
        QCOMPARE(p.promisedRestOfMonth, 50000.0);
        QCOMPARE(p.expectedCashThisMonth, 110000.0);

        // Promises: the user's share.
        QCOMPARE(p.overduePromised, 60000.0);
        QCOMPARE(p.overdueBuckets.upTo7Days, 40000.0);
        QCOMPARE(p.overdueBuckets.days8To30, 0.0);
        QCOMPARE(p.overdueBuckets.over30Days, 20000.0);
        QCOMPARE(p.expectedPayments.size(), 3);
        QCOMPARE(p.expectedPayments[0].paymentId, qint64(105));
        QCOMPARE(p.expectedPayments[0].overdueDays, 53);
        QCOMPARE(p.expectedPayments[1].paymentId, qint64(104));
        QCOMPARE(p.expectedPayments[1].amount, 40000.0);
        QCOMPARE(p.expectedPayments[2].overdueDays, 0);

        // Receivables: income still owed.
        QCOMPARE(p.receivableTotal, 115000.0);
        QCOMPARE(p.debtorCount, qint64(5));
        QCOMPARE(p.topReceivables.size(), 5);
        QCOMPARE(p.topReceivables[0].orderId, qint64(3));
        QCOMPARE(p.topReceivables[0].owed, 40000.0);
        QCOMPARE(p.topReceivables[0].maxOverdueDays, 4);
        QCOMPARE(p.topReceivables[1].orderId, qint64(10));
        QCOMPARE(p.topReceivables[4].orderId, qint64(9));

        QCOMPARE(p.ordersWithoutFee, qint64(3)); // 2, 4 and 9
        QCOMPARE(p.avgPayDelayDays, 2.0);

        // Recognition.
        QCOMPARE(p.monthlyRecognised[3].amount, 20000.0);
        QCOMPARE(p.monthlyRecognised[4].amount, 60000.0);
        QCOMPARE(p.monthlyRecognised[5].amount, 115000.0);
        QCOMPARE(p.avgMonthlyRecognisedIncome, 65000.0);
        const PeriodTotals month = p.periods.value(PulsePeriod::Month);
        QCOMPARE(month.income, 115000.0);
        QCOMPARE(month.prevIncome, 60000.0);
        QCOMPARE(month.ownExpenses, 58000.0);
        QCOMPARE(month.prevOwnExpenses, 0.0);
        const PeriodTotals today = p.periods.value(PulsePeriod::Today);
        QCOMPARE(today.income, 35000.0 + 40000.0 / 31);
        QCOMPARE(today.ownExpenses, 40000.0);
        const PeriodTotals week = p.periods.value(PulsePeriod::Week);
        QCOMPARE(week.income, 45000.0 + 7 * 40000.0 / 31);
        QCOMPARE(week.ownExpenses, 40000.0);

        // Expenses: own money of live orders (cancelled included) and of the business.
        QCOMPARE(p.ownExpensesAllTime, 64000.0);
        QCOMPARE(p.ownExpensesThisYear, 64000.0);
        QCOMPARE(p.avgMonthlyOwnExpenses, 64000.0 / 3);
        QCOMPARE(p.monthlyOwnExpenses, QList<double>({0, 0, 0, 6000, 0, 58000}));
        // Fixed costs are own money: the 1 000 the client paid for the business is not one (the expenses tab agrees).
        QCOMPARE(p.overheadThisMonth, 18000.0);
        QCOMPARE(p.fixedCostsPerMonth, 22000.0 / 3);
        QCOMPARE(p.breakEvenMonthlyRevenue, (22000.0 / 3) / 0.8);

        // Profit: order 10's own expenses first use the transit left after the client paid.
        QCOMPARE(p.orderProfits.size(), 7);
        QCOMPARE(p.orderProfits.first().orderId, qint64(3));
        QCOMPARE(p.orderProfits.last().orderId, qint64(9));
        for (const OrderProfitRow &row : p.orderProfits)
            if (row.orderId == 10)
                QCOMPARE(row.profit, 20000.0);

        // Tax on the default scheme (self-employed): the share paid this year.
        QCOMPARE(p.taxBaseYear, 50000.0);
        QCOMPARE(p.taxBaseFromCompanies, 30000.0);
        QCOMPARE(p.taxBaseFromPersons, 20000.0);
        QCOMPARE(p.taxEstimate.tax, 1800.0);
        QCOMPARE(p.taxEstimate.payments.size(), 1);
        QCOMPARE(p.taxEstimate.payments.first().amount, 600.0); // last month's tax
        QCOMPARE(p.taxEstimate.payments.first().dueDate, QDate(2026, 3, 28));
        QCOMPARE(p.taxEstimate.warnings.size(), 1);
        QVERIFY(p.taxEstimate.warnings.first().startsWith("В 3 заказах"));
    }

    void taxBaseFollowsTheRegime_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("base");
        QTest::newRow("npd") << "npd" << 30000.0;
        QTest::newRow("usn6") << "usn6" << 50000.0;
        QTest::newRow("none") << "none" << 0.0;
    }

    void taxBaseFollowsTheRegime()
    {
        QFETCH(QString, mode);
        QFETCH(double, base);
        auto db = openDb();
        addOrder(*db, 1, "Заказ", "50000", "30000", "В работе", "Иван", "2026-03-14");
        addPayment(*db, 11, 1, "50000", "2026-03-14T08:00:00.000");
        TaxSettings s;
        s.mode = mode;
        saveTaxSettings(s);
        const MoneyPulse p = await(computeMoneyPulse());
        QCOMPARE(p.receivedThisMonth, 50000.0);
        QCOMPARE(p.feeReceivedThisMonth, 30000.0);
        QCOMPARE(p.transitReceivedThisMonth, 20000.0);
        QCOMPARE(p.taxBaseYear, base);
    }

    void patentYearEstimateCoversTheMonthsSoFar()
    {
        m_clock->set(QDateTime(QDate(2026, 5, 15), QTime(12, 0)));
        openDb();
        TaxSettings s;
        s.status = "ip";
        s.mode = "psn";
        s.patentCost = 60000;
        saveTaxSettings(s);
        const MoneyPulse p = await(computeMoneyPulse());
        QCOMPARE(p.taxBaseMonths, 5);
        QCOMPARE(p.taxEstimate.tax, 25000.0);
    }

    void badStoredValuesGiveFiniteFigures()
    {
        auto db = openDb();
        addOrder(*db, 1, "", "1e308", "—", "", {}, "вчера", "2026-13-45");
        addOrder(*db, 2, "Огромный", QString(400, '9'), {}, "В работе", "Иван", "2026-03-01", "2025-01-01");
        addPayment(*db, 11, 1, "1,5 млн", "garbage", "2026-03-01T10:00:00+03:00");
        addPayment(*db, 12, 2, "-500", "2026-03-01", {}, "");
        addExpense(*db, 21, 0, "50 000 ₽", "", "");
        const MoneyPulse p = await(computeMoneyPulse());
        for (double v : {p.totalIncome, p.receivableTotal, p.overduePromised, p.breakEvenMonthlyRevenue, p.avgPayDelayDays,
                         p.taxEstimate.tax, p.taxEstimate.taxPlusContributions, p.taxEstimate.effectiveRate,
                         p.avgMonthlyRecognisedIncome, p.periods.value(PulsePeriod::Half).income})
            QVERIFY2(std::isfinite(v), qPrintable(QString::number(v)));
        QCOMPARE(p.orderProfits.size() >= 1, true);
        // A garbage paidAt reads as absent: the payment is a promise.
        QCOMPARE(p.expectedPayments.size(), 1);
        QCOMPARE(p.expectedPayments.first().amount, 1.5);
    }

    // A new order has not started: its income is recognised once it is in work, not before.
    void newOrderRecognisesNothing_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("month");
        QTest::newRow("new") << QStringLiteral("Новые") << 0.0;
        QTest::newRow("new, lower case") << QStringLiteral("новый") << 0.0;
        QTest::newRow("in work") << QStringLiteral("В работе") << 50000.0;
    }
    void newOrderRecognisesNothing()
    {
        QFETCH(QString, status);
        QFETCH(double, month);
        MoneyPulseInputs in;
        in.now = kNow;
        in.orders = {Row{{"id", 1}, {"title", QStringLiteral("Каталог")}, {"amount", QStringLiteral("50000")}, {"status", status},
                         {"datetime", QStringLiteral("2026-03-13T10:00:00.000")}, {"deadline", QStringLiteral("2026-03-20T10:00:00.000")}}};
        const MoneyPulse p = buildMoneyPulse(in);
        QCOMPARE(p.periods.value(PulsePeriod::Month).income, month);
        QCOMPARE(p.monthlyRecognised.last().amount, month);
        QCOMPARE(p.totalIncome, 50000.0); // still the order's income, in work or not
    }

    // The pulse sums every payment and every order's months in one pass: over
    // a mixed business each figure is, to the last bit, what the list
    // functions give over the same payments and orders.
    void onePassGivesTheListFunctionsFigures()
    {
        const QStringList statuses = {QStringLiteral("В работе"), QStringLiteral("Завершено"), QStringLiteral("Отменено"),
                                      QStringLiteral("Новый"), QStringLiteral("На проверке"), QString()};
        const QStringList amounts = {QStringLiteral("12 500,50"), QStringLiteral("3000"), QString(), QStringLiteral("0"),
                                     QStringLiteral("999.99"), QStringLiteral("70000")};
        const QDate today = kNow.date();
        const auto at = [&](int days, int minutes) {
            return toIsoLocal(QDateTime(today.addDays(days), QTime(0, 0).addSecs(minutes * 60)));
        };
        MoneyPulseInputs in;
        in.now = kNow;
        quint32 seed = 7;
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % quint32(n));
        };
        for (int i = 1; i <= 300; ++i) {
            Row o{{"id", i}, {"title", QStringLiteral("Заказ %1").arg(i)}, {"status", statuses.at(next(statuses.size()))},
                  {"amount", amounts.at(next(amounts.size()))}, {"fee", amounts.at(next(amounts.size()))},
                  {"createdAt", at(-next(420), next(1440))}};
            if (next(3) == 0)
                o.insert("datetime", at(-next(200), next(1440)));
            if (next(4) != 0)
                o.insert("deadline", at(next(120) - 60, next(1440)));
            in.orders.append(o);
            Rows payments;
            for (int k = next(5); k > 0; --k) {
                Row pay{{"id", i * 10 + k}, {"taskId", i}, {"amount", amounts.at(next(amounts.size()))}};
                const int kind = next(4);
                if (kind != 0)
                    pay.insert("paidAt", kind == 1 ? at(next(5), 600) : at(-next(400), next(1440)));
                if (next(3) != 0)
                    pay.insert("plannedAt", next(8) == 0 ? QStringLiteral("когда-нибудь") : at(next(130) - 70, next(1440)));
                if (next(4) != 0)
                    pay.insert("createdAt", at(-next(400), next(1440)));
                payments.append(pay);
            }
            in.payments.insert(i, payments);
        }
        const MoneyPulse p = buildMoneyPulse(in);

        const QDateTime now = asInstant(kNow);
        const QDateTime midnight = localInstant(today);
        const QDate monthStart(today.year(), today.month(), 1);
        QList<PaymentFacts> all, shares;
        MonthMap recognised;
        double recognised3 = 0;
        for (const Row &o : in.orders) {
            if (isCancelledStatus(o.value("status")))
                continue;
            const double fee = amountValue(o.value("fee")), budget = amountValue(o.value("amount"));
            const double income = fee > 0 ? fee : budget;
            for (PaymentFacts f : paymentFacts(in.payments.value(o.value("id").toLongLong()))) {
                all.append(f);
                f.amount = splitFeeShare(f.amount, income, budget).share;
                shares.append(f);
            }
            if (const auto item = recognitionOf(o)) {
                const MonthMap parts = splitAcrossMonths(item->start, item->end, item->amount);
                recognised3 += recognisedInPeriod(parts, localInstant(threeMonthsBefore(today)), now);
                for (const auto &[key, amount] : parts)
                    addMonthAmounts(recognised, key, amount);
            }
        }
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        QVERIFY(all.size() > 200);
        QVERIFY(same(p.promisedRestOfMonth, sumPromisedBetween(all, midnight, localInstant(monthStart.addMonths(1)))));
        QVERIFY(same(p.overduePromised, sumOverduePromises(shares, midnight)));
        const OverdueBuckets b = bucketOverduePromises(shares, midnight);
        QVERIFY(same(p.overdueBuckets.upTo7Days, b.upTo7Days));
        QVERIFY(same(p.overdueBuckets.days8To30, b.days8To30));
        QVERIFY(same(p.overdueBuckets.over30Days, b.over30Days));
        QVERIFY(same(p.avgPayDelayDays, averagePayDelayDays(all)));
        QVERIFY(same(p.receivedThisYear, sumPaidPayments(all, {localInstant(QDate(today.year(), 1, 1)), std::nullopt}, now)));
        const MonthMap received = receivedByMonth(all, now);
        for (int k = 0; k < 6; ++k) {
            const QDate m = monthStart.addMonths(k - 5);
            const QString plainKey = QString::number(m.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(m.month(), 2, 10, QLatin1Char('0'));
            QVERIFY2(same(p.monthlyReceived.at(k), monthAmount(received, plainKey)), qPrintable(plainKey));
            QVERIFY2(same(p.monthlyRecognised.at(k).amount, monthAmount(recognised, monthKey(m))), qPrintable(plainKey));
        }
        QVERIFY(same(p.receivedThisMonth, monthAmount(received, monthKey(today))));
        QVERIFY(same(p.avgMonthlyRecognisedIncome, recognised3 / 3.0));
        const ProfitFigures profit = computeProfitFigures(in.orders, {}, 0);
        QVERIFY(same(p.profit.income, profit.income));
        QVERIFY(same(p.profit.profit, profit.profit));
        QCOMPARE(p.profit.withoutFee, profit.withoutFee);
    }

    void threeMonthsAgo()
    {
        QCOMPARE(threeMonthsBefore(QDate(2026, 5, 31)), QDate(2026, 3, 3));
        QCOMPARE(threeMonthsBefore(QDate(2028, 5, 31)), QDate(2028, 3, 2));
        QCOMPARE(threeMonthsBefore(QDate(2026, 2, 14)), QDate(2025, 11, 14));
    }

    void advisorOnTheFixture()
    {
        auto db = openDb();
        buildBusiness(*db);
        const AdvisorResult r = await(loadAdvisorFindings());
        QVERIFY(!r.failed);
        QStringList keys;
        for (const AdvisorFinding &f : r.findings)
            keys << findingKey(f);
        QCOMPARE(keys, QStringList({"cancelled_text-11", "receivable_old-3", "planned_overdue", "cancelled_paid-5",
                                    "fee_missing-9", "fee_missing-4", "client_dup", "no_amount-7", "no_client-7", "done_no_pay-2"}));
        const AdvisorFinding &debt = r.findings[1];
        QCOMPARE(debt.title, QStringLiteral("Долг старше 30 дней: 20 000 ₽"));
        QCOMPARE(debt.body, QStringLiteral("Больше всех должен Иван — 40 000 ₽. Чем старше долг, тем ниже шанс его получить."));
        QCOMPARE(debt.actions.first().sayText, QStringLiteral("напиши напоминание об оплате клиенту Иван"));
        QCOMPARE(r.findings[2].title, QStringLiteral("Просрочены обещания оплаты на 60 000 ₽"));
        QCOMPARE(r.findings[3].title, QStringLiteral("«Отменённый банкет» отменён, но по нему получено 10 000 ₽"));
        QCOMPARE(r.findings[6].title, QStringLiteral("Клиент «иван» заведён дважды"));

        // Hidden under its key, it stays hidden across loads.
        hideFinding("fee_missing-4");
        hideFinding("fee_missing-4");
        QCOMPARE(Prefs::instance().stringList("advisor_hidden"), QStringList{"fee_missing-4"});
        const AdvisorResult again = await(loadAdvisorFindings());
        QCOMPARE(again.findings.size(), r.findings.size() - 1);
        // The badges count what the check lists, hidden ones left out.
        QCOMPARE(await(countAdvisorFindings()), int(r.findings.size()) - 1);
        showHiddenFindings();
        QCOMPARE(await(loadAdvisorFindings()).findings.size(), r.findings.size());
    }

    void advisorFailureIsNotAnEmptyList()
    {
        auto db = openDb();
        addOrder(*db, 1, "Заказ", "50000", {}, "В работе", "Иван");
        db->execute("DROP TABLE payments");
        const AdvisorResult r = await(loadAdvisorFindings());
        QVERIFY(r.failed);
        QVERIFY(r.findings.isEmpty());
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(await(countAdvisorFindings()), 0);
    }

    void markPaidRecordsTheClientMoneyOnce()
    {
        auto db = openDb();
        addOrder(*db, 1, "Банкет", "100000", "40000", "Завершено", "Иван");
        AdvisorFinding f;
        f.id = "done_no_pay";
        f.orderId = 1;
        FindingAction markPaid;
        markPaid.id = "mark_paid";
        QCOMPARE(await(applyFindingFix(f, markPaid)), QStringLiteral("Оплата 100 000 ₽ отмечена"));
        Rows payments = await(listOrderPayments(1));
        QCOMPARE(payments.size(), 1);
        QCOMPARE(paymentAmount(payments.first()), 100000.0);
        QCOMPARE(payments.first().value("note").toString(), QStringLiteral("Отмечено из проверки"));
        // The order's income is settled, not 16 000 of 40 000.
        const MoneyPulse p = await(computeMoneyPulse());
        QCOMPARE(p.receivableTotal, 0.0);

        // A stale finding applied again records nothing.
        QCOMPARE(await(applyFindingFix(f, markPaid)), QStringLiteral("По заказу уже есть платежи — ничего не записано"));
        QCOMPARE(await(listOrderPayments(1)).size(), 1);
    }

    void otherFixes()
    {
        auto db = openDb();
        addOrder(*db, 1, "Отмена съёмки", "0", {}, "В работе", {});
        addOrder(*db, 2, "Мусор", "0", {}, "В работе", {});
        AdvisorFinding f;
        f.id = "cancelled_text";
        f.orderId = 1;
        FindingAction a;
        a.id = "set_cancelled";
        QCOMPARE(await(applyFindingFix(f, a)), QStringLiteral("Статус изменён на «Отменено» — заказ вышел из денег и повестки"));
        QCOMPARE(await(getOrder(1))->value("status").toString(), QStringLiteral("Отменено"));
        f.orderId = 2;
        a.id = "trash";
        QCOMPARE(await(applyFindingFix(f, a)), QStringLiteral("Заказ убран в корзину — оттуда его можно вернуть"));
        QVERIFY(!await(getOrder(2)));
        a.id = "hide";
        QCOMPARE(await(applyFindingFix(f, a)), QStringLiteral("Скрыто"));
        QVERIFY(loadHiddenFindings().contains("cancelled_text-2"));
        a.id = "open";
        QCOMPARE(await(applyFindingFix(f, a)), QString());
        f.orderId = 99;
        a.id = "mark_paid";
        QCOMPARE(await(applyFindingFix(f, a)), QStringLiteral("Заказа больше нет"));
        addOrder(*db, 3, "Без суммы", {}, {}, "Завершено", {});
        f.orderId = 3;
        QCOMPARE(await(applyFindingFix(f, a)), QStringLiteral("У заказа не указана сумма"));
        QVERIFY(await(listOrderPayments(3)).isEmpty());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestMoneyPulse)
#include "tst_moneypulse.moc"
