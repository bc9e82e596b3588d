#include "../common/testmain.h"
#include "fixture.h"
#include "money/expenses.h"
#include "orders/orderstore.h"

#include <cstring>

using namespace tarvolen;
using namespace tarvolen::test;

class TestExpenses : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

    // Order 1 live, 2 cancelled, 3 in the trash.
    void buildOrders(Database &db)
    {
        addOrder(db, 1, "Живой", "1000", {}, "В работе", {});
        addOrder(db, 2, "Отменён", "1000", {}, "Отменено", {});
        addOrder(db, 3, "В корзине", "1000", {}, "В работе", {}, {}, {}, "2026-03-01T00:00:00.000");
    }

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void sumsCountOnlyOwnMoneyOfLiveRows()
    {
        auto db = openDb();
        buildOrders(*db);
        addExpense(*db, 11, 1, "5000", "client", "2026-03-02T10:00:00.000"); // client-paid
        addExpense(*db, 12, 1, "700", "", "2026-03-02T10:00:00.000");
        addExpense(*db, 13, 2, "300", "", "2026-02-10T10:00:00.000");       // cancelled order
        addExpense(*db, 14, 3, "9000", "", "2026-03-02T10:00:00.000");      // trashed order
        addExpense(*db, 15, 0, "2000", "", "2026-03-01T00:00:00.000");      // business
        addExpense(*db, 16, 0, "400", "CLIENT", "2026-03-05T00:00:00.000"); // business, client-paid
        addExpense(*db, 17, 77, "100", "", "2026-03-05T00:00:00.000");      // vanished order
        db->rawInsert("INSERT INTO expenses (id, taskId, amount, payer, createdAt) VALUES (18, 'x', '50', '', '2026-03-05')");

        QCOMPARE(await(sumOwnExpensesAllTime()), 3000.0);
        const QDateTime march(QDate(2026, 3, 1), QTime(0, 0));
        QCOMPARE(await(sumOwnExpensesSince(march)), 2700.0);
        const MonthMap byMonth = await(ownExpensesByMonthSince(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
        QCOMPARE(monthAmount(byMonth, "2026-03"), 2700.0);
        QCOMPARE(monthAmount(byMonth, "2026-02"), 300.0);
        QCOMPARE(await(businessExpensesSince(march)), 2400.0);
        QCOMPARE(await(cancelledOrderExpensesSince(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))), 300.0);
        QCOMPARE(await(cancelledOrderExpensesSince(march)), 0.0);
        QCOMPARE(await(sumOwnExpensesOfOrder(1)), 700.0);

        // The split and the per-order list still see trashed orders' rows.
        const ExpenseSplitByOrder split = await(loadExpenseSplitByOrder());
        QCOMPARE(split.value(1).clientPaid, 5000.0);
        QCOMPARE(split.value(1).own, 700.0);
        QCOMPARE(split.value(3).own, 9000.0);
        QCOMPARE(split.value(0).clientPaid, 400.0);
        QVERIFY(!split.contains(-1));
        QCOMPARE(await(loadOrderExpenses(3)).size(), 1);
        const Rows all = await(loadAllExpenses());
        QCOMPARE(all.size(), 8);
        QCOMPARE(all.first().value("id").toLongLong(), qint64(18));
    }

    // The rows read once for many sums give, for every threshold, exactly
    // what a scan of all rows gives.
    void ownExpensesMatchTheScan_data()
    {
        QTest::addColumn<QString>("since");
        QTest::newRow("all time") << QString();
        QTest::newRow("march") << QStringLiteral("2026-03-01T00:00:00.000");
        QTest::newRow("between two rows") << QStringLiteral("2026-03-02T10:00:00.001");
        QTest::newRow("a date alone") << QStringLiteral("2026-03-05");
        QTest::newRow("after every row") << QStringLiteral("2027-01-01T00:00:00.000");
    }
    void ownExpensesMatchTheScan()
    {
        QFETCH(QString, since);
        auto db = openDb();
        buildOrders(*db);
        addExpense(*db, 11, 1, "5000", "client", "2026-03-02T10:00:00.000");
        addExpense(*db, 12, 1, "700,10", "", "2026-03-02T10:00:00.000");
        addExpense(*db, 13, 2, "300.3", "", "2026-02-10T10:00:00.000");
        addExpense(*db, 14, 3, "9000", "", "2026-03-02T10:00:00.000");
        addExpense(*db, 15, 0, "0.1", "", "2026-03-01T00:00:00.000");
        addExpense(*db, 16, 0, "0.2", "", "2026-03-05T00:00:00.000");
        addExpense(*db, 17, 77, "100", "", "2026-03-05T00:00:00.000");
        db->rawInsert("INSERT INTO expenses (id, taskId, amount, payer, createdAt) VALUES (18, 0, '0.7', '', '2026-03-05')");
        db->rawInsert("INSERT INTO expenses (id, taskId, amount, payer, createdAt) VALUES (19, 0, '12', NULL, '2026-03-03T08:00:00.000')");
        const Rows rows = await(loadAllExpenses());
        const QSet<qint64> live = noteIdSets(*db).live;
        const double scan = sumOwnExpensesIn(rows, live, since);
        const double once = OwnExpenses(rows, live).sumSince(since);
        QCOMPARE(std::memcmp(&scan, &once, sizeof scan), 0);
    }

    void noCancelledOrderIsZeroAtOnce()
    {
        auto db = openDb();
        addOrder(*db, 1, "Живой", "1000", {}, "В работе", {});
        addExpense(*db, 11, 1, "700", "", "2026-03-02T10:00:00.000");
        QCOMPARE(await(cancelledOrderExpensesSince(QDateTime(QDate(2020, 1, 1), QTime(0, 0)))), 0.0);
    }

    void writes()
    {
        openDb();
        const Row values{{"taskId", 0}, {"category", "Аренда"}, {"title", "Офис"}, {"amount", "15000"}, {"payer", ""},
                         {"createdAt", "2026-03-01T10:00:00.000"}};
        const qint64 id = await(insertExpense(values));
        QVERIFY(id > 0);
        Row withId = values;
        withId.insert("id", qint64(4243));
        QCOMPARE(await(insertExpense(withId)), qint64(4243));
        QCOMPARE(await(updateExpense(4243, {})), 0);
        QCOMPARE(await(updateExpense(4243, Row{{"amount", "16000"}})), 1);
        const Rows business = await(loadOrderExpenses(0));
        QCOMPARE(business.size(), 2);
        QVERIFY(business.first().value("id").toLongLong() > business.last().value("id").toLongLong()); // newest id first
        QCOMPARE(business.last().value("amount").toString(), QStringLiteral("16000"));
        QCOMPARE(business.first().value("amount").toString(), QStringLiteral("15000"));
        // A key that is no column is refused before any SQL is built.
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateExpense(4243, Row{{"amount = '0' --", "1"}})));
        QVERIFY_THROWS_EXCEPTION(DbError, await(insertExpense(Row{{"taskId", 0}, {"createdAt", "x"}, {"bogus", 1}})));
        QCOMPARE(await(deleteExpense(4243)), 1);
        QCOMPARE(await(deleteExpense(4243)), 0);
    }

    void payerAndTaskId()
    {
        QVERIFY(isClientPayer(QString(" Client ")));
        QVERIFY(!isClientPayer(QString("клиент")));
        QVERIFY(!isClientPayer(QVariant()));
        QCOMPARE(expenseTaskId(Row{{"taskId", qlonglong(5)}}), std::optional<qint64>(5));
        QCOMPARE(expenseTaskId(Row{{"taskId", "abc"}}), std::nullopt);
        QCOMPARE(expenseTaskId(Row{{"taskId", 2.5}}), std::nullopt);
        QCOMPARE(expenseTaskId(Row{}), std::nullopt);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestExpenses)
#include "tst_expenses.moc"
