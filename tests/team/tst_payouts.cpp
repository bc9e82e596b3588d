#include "../common/testmain.h"
#include "teamfixture.h"

#include "data/datachange.h"
#include "money/advisor.h"
#include "money/expenses.h"
#include "money/moneyperiods.h"
#include "orders/orderstore.h"
#include "team/payouts.h"
#include "team/settlements.h"
#include "team/teamservice.h"

#include <QSignalSpy>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
Rows allExpenses() { return await(loadAllExpenses()); }

double teamPaid(const Rows &members)
{
    const MemberSettlements s = computeMemberSettlements(await(listAllAssignments()), allExpenses(), {});
    return sumTeamPayouts(members, s).paid;
}

// Every money figure a payout of an order must move.
struct MoneyFigures
{
    double orderOwn = 0, ownAll = 0, ownMonth = 0, cancelled = 0, ofOrder = 0;
};
MoneyFigures moneyFigures(Database &db, qint64 taskId)
{
    const Rows ex = allExpenses();
    const NoteIdSets ids = noteIdSets(db);
    MoneyFigures f;
    f.orderOwn = splitExpensesByOrder(ex).value(taskId).own;
    f.ownAll = sumOwnExpensesIn(ex, ids.live);
    f.ownMonth = monthAmount(ownExpensesByMonthIn(ex, ids.live, {}), QStringLiteral("2026-03"));
    f.cancelled = cancelledOrderExpensesIn(ex, ids.cancelled, {});
    f.ofOrder = await(sumOwnExpensesOfOrder(taskId));
    return f;
}
} // namespace

class TestPayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TeamService::instance().resetForTest(); }

    void payoutWritesTheRemainder_data()
    {
        QTest::addColumn<QStringList>("slots");
        QTest::addColumn<QStringList>("paid");
        QTest::addColumn<QString>("amountText");
        QTest::newRow("whole") << QStringList{"7500"} << QStringList{} << "7500.0";
        QTest::newRow("half") << QStringList{"12345.5"} << QStringList{} << "12345.5";
        QTest::newRow("part paid") << QStringList{"4000", "6000"} << QStringList{"3000"} << "7000.0";
        QTest::newRow("float crumbs round to kopecks") << QStringList{"0.10", "0.10", "0.10", "0.10"} << QStringList{"0.30"}
                                                       << "0.1";
        QTest::newRow("sub-rouble") << QStringList{"1000.40"} << QStringList{"1000"} << "0.4";
    }
    void payoutWritesTheRemainder()
    {
        QFETCH(QStringList, slots);
        QFETCH(QStringList, paid);
        QFETCH(QString, amountText);
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addMember(5, QStringLiteral("Дима"));
        for (int i = 0; i < slots.size(); ++i)
            f.addSlot(100 + i, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), slots[i]);
        for (int i = 0; i < paid.size(); ++i)
            f.addExpense(200 + i, 10, 5, paid[i]);
        QSignalSpy version(&DataVersion::instance(), &DataVersion::changed);
        const PayoutResult r = await(recordMemberPayout(5, 10, QStringLiteral("Дима")));
        QCOMPARE(r.status, PayoutResult::Recorded);
        QCOMPARE(version.size(), 1);
        const Rows rows = f.db->rawQuery(QStringLiteral("SELECT * FROM expenses WHERE id = ?"), {r.expenseId});
        QCOMPARE(rows.size(), 1);
        const Row e = rows.first();
        QCOMPARE(e.value("amount").toString(), amountText);
        QCOMPARE(e.value("category").toString(), QStringLiteral("Подряд"));
        QCOMPARE(e.value("title").toString(), QStringLiteral("Выплата: Дима"));
        QCOMPARE(e.value("payer").toString(), QString(""));
        QCOMPARE(e.value("taskId").toLongLong(), 10);
        QCOMPARE(e.value("memberId").toLongLong(), 5);
        QCOMPARE(e.value("createdAt").toString(), toIsoLocal(kTeamNoon));
        // Closed to the kopeck afterwards: no position is left.
        const QList<OpenPosition> left = listOpenPositions(await(listAllAssignments()), allExpenses(),
                                                           {{10, f.db->rawQuery("SELECT * FROM notes WHERE id = 10").first()}},
                                                           await(listTeamMembers()));
        QVERIFY(left.isEmpty());
        // The undo deletes exactly that row.
        QVERIFY(await(undoMemberPayout(r.expenseId)));
        QCOMPARE(f.count("expenses"), paid.size());
        QVERIFY(!await(undoMemberPayout(r.expenseId)));
    }

    void aDoubleTapPaysOnce()
    {
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("7500"));
        // Both taps start before either has written.
        QCoro::Task<PayoutResult> first = recordMemberPayout(5, 10, QStringLiteral("Дима"));
        QCoro::Task<PayoutResult> second = recordMemberPayout(5, 10, QStringLiteral("Дима"));
        const PayoutResult a = await(std::move(first));
        const PayoutResult b = await(std::move(second));
        QCOMPARE(int(a.status == PayoutResult::Recorded) + int(b.status == PayoutResult::Recorded), 1);
        QCOMPARE(f.count("expenses"), 1);
        // A third tap after the reload finds nothing owed.
        QCOMPARE(await(recordMemberPayout(5, 10, QStringLiteral("Дима"))).status, PayoutResult::NothingOwed);
        QCOMPARE(f.count("expenses"), 1);
    }

    void aPayoutSyncedInBeforeTheTapLeavesNothingToPay()
    {
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("7500"));
        // Arrived from another device as text ids.
        f.db->rawInsert(QStringLiteral("INSERT INTO expenses (id, taskId, memberId, amount, payer, category, createdAt) "
                                       "VALUES (900, '10', '5', '7500.0', '', 'Подряд', '2026-03-14T11:00:00.000')"));
        QSignalSpy version(&DataVersion::instance(), &DataVersion::changed);
        QCOMPARE(await(recordMemberPayout(5, 10, QStringLiteral("Дима"))).status, PayoutResult::NothingOwed);
        QCOMPARE(f.count("expenses"), 1);
        QCOMPARE(version.size(), 0);
    }

    void withoutTheRightNothingIsWritten()
    {
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"));
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("7500"));
        TeamService::State st;
        st.teamId = "t1";
        st.teamRole = "viewer";
        st.activeWorkspace = "team";
        TeamService::instance().setState(st);
        QCOMPARE(await(recordMemberPayout(5, 10, QStringLiteral("Дима"))).status, PayoutResult::Forbidden);
        QCOMPARE(f.count("expenses"), 0);
    }

    void markPaidNeedsTheFinanceRight()
    {
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("Завершено"), {}, {}, {}, QStringLiteral("50000"));
        financeRightCheck() = [] { return TeamService::instance().canEditFinances(); };
        TeamService::State st;
        st.teamId = "t1";
        st.teamRole = "viewer";
        st.activeWorkspace = "team";
        TeamService::instance().setState(st);
        AdvisorFinding finding;
        finding.id = QStringLiteral("unpaid");
        finding.orderId = 10;
        FindingAction markPaid;
        markPaid.id = QStringLiteral("mark_paid");
        QCOMPARE(await(applyFindingFix(finding, markPaid)), QStringLiteral("Финансы правит только владелец базы"));
        QCOMPARE(f.count("payments"), 0);
        st.teamRole = "owner";
        TeamService::instance().setState(st);
        QVERIFY(await(applyFindingFix(finding, markPaid)) != QStringLiteral("Финансы правит только владелец базы"));
        QCOMPARE(f.count("payments"), 1);
        TeamService::instance().resetForTest();
        grantOwnWorkspaceFinanceRight();
    }

    void moneyAgreesWithTheSettlements_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("trashed");
        QTest::newRow("delivered") << "Завершено" << false;
        QTest::newRow("cancelled") << "Отменено" << false;
        QTest::newRow("trashed") << "Завершено" << true;
    }
    void moneyAgreesWithTheSettlements()
    {
        QFETCH(QString, status);
        QFETCH(bool, trashed);
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), status, {}, {}, trashed ? QVariant("2026-03-13T10:00:00.000") : QVariant());
        f.addOrder(11, QStringLiteral("Клип"));
        f.addMember(5, QStringLiteral("Дима"));
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("0.10"));
        f.addSlot(2, 10, 5, QStringLiteral("Дима"), QStringLiteral("оператор"), QStringLiteral("0.10"));
        f.addSlot(3, 10, 5, QStringLiteral("Дима"), QStringLiteral("звук"), QStringLiteral("12345.60"));
        f.addExpense(1, 11, 0, QStringLiteral("1000"), QString(), QStringLiteral("2026-03-02T10:00:00.000"), "Аренда");
        f.addExpense(2, 10, 0, QStringLiteral("500"), QStringLiteral("client"), QStringLiteral("2026-03-02T10:00:00.000"), "Аренда");
        const Rows members = await(listTeamMembers());
        const double paidBefore = teamPaid(members);
        const MoneyFigures before = moneyFigures(*f.db, 10);
        const PayoutResult r = await(recordMemberPayout(5, 10, QStringLiteral("Дима")));
        QCOMPARE(r.status, PayoutResult::Recorded);
        QCOMPARE(r.amount, 12345.8);
        const double moved = roundKopecks(teamPaid(members) - paidBefore);
        QCOMPARE(moved, 12345.8);
        const MoneyFigures after = moneyFigures(*f.db, 10);
        const double counted = trashed ? 0.0 : moved;
        QCOMPARE(roundKopecks(after.orderOwn - before.orderOwn), moved); // by order id, trashed or not
        QCOMPARE(roundKopecks(after.ownAll - before.ownAll), counted);
        QCOMPARE(roundKopecks(after.ownMonth - before.ownMonth), counted);
        QCOMPARE(roundKopecks(after.cancelled - before.cancelled), status == "Отменено" ? moved : 0.0);
        QCOMPARE(roundKopecks(after.ofOrder - before.ofOrder), moved);
        QVERIFY(await(undoMemberPayout(r.expenseId)));
        const MoneyFigures back = moneyFigures(*f.db, 10);
        QCOMPARE(roundKopecks(back.ownAll - before.ownAll), 0.0);
        QCOMPARE(roundKopecks(back.orderOwn - before.orderOwn), 0.0);
        QCOMPARE(roundKopecks(back.ofOrder - before.ofOrder), 0.0);
        QCOMPARE(roundKopecks(teamPaid(members) - paidBefore), 0.0);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPayouts)
#include "tst_payouts.moc"
