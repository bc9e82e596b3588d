#include "../common/testmain.h"
#include "team/settlements.h"
#include "team/teamrows.h"

#include <QTest>

using namespace tarvolen;

Q_DECLARE_METATYPE(tarvolen::Rows)

namespace {
Row slot(QVariant member, QVariant task, QVariant amount) { return Row{{"memberId", member}, {"taskId", task}, {"amount", amount}}; }
Row pay(QVariant member, QVariant task, QVariant amount, QString payer = {}, QString at = "2026-03-05T10:00:00.000")
{
    return Row{{"memberId", member}, {"taskId", task}, {"amount", amount}, {"payer", payer}, {"createdAt", at}};
}
Row session(QVariant member, QVariant seconds, QString startedAt = "2026-03-10T10:00:00.000")
{
    return Row{{"memberId", member}, {"seconds", seconds}, {"startedAt", startedAt}};
}
Row member(qint64 id, QString name, QString kind = "contractor", QString archivedAt = {})
{
    return Row{{"id", id}, {"name", name}, {"kind", kind}, {"archivedAt", archivedAt}};
}
Row order(qint64 id, QVariant title, QString status = "В работе", QString deadline = {})
{
    return Row{{"id", id}, {"title", title}, {"status", status}, {"deadline", deadline}};
}
} // namespace

class TestSettlements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlement_data()
    {
        QTest::addColumn<Rows>("slots");
        QTest::addColumn<Rows>("expenses");
        QTest::addColumn<Rows>("sessions");
        QTest::addColumn<double>("accrued");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("byClient");
        QTest::addColumn<double>("debt");
        QTest::addColumn<int>("orders");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("sessionCount");
        QTest::newRow("slots on two orders, one twice")
            << Rows{slot(5, 10, "4000"), slot(5, 10, "6000"), slot(5, 11, "1000")} << Rows{} << Rows{}
            << 11000.0 << 0.0 << 0.0 << 11000.0 << 2 << qint64(0) << 0;
        QTest::newRow("client payer in capitals and blanks")
            << Rows{slot(5, 10, "10000")} << Rows{pay(5, 10, "5000", " CLIENT "), pay(5, 0, "7000", "")} << Rows{}
            << 10000.0 << 12000.0 << 5000.0 << -2000.0 << 1 << qint64(0) << 0;
        QTest::newRow("any category, order 0 counts as paid")
            << Rows{slot(5, 10, "3000")} << Rows{pay(5, 0, "1000")} << Rows{} << 3000.0 << 1000.0 << 0.0 << 2000.0 << 1
            << qint64(0) << 0;
        QTest::newRow("kopecks: 0.10 × 3 against 0.30 is closed")
            << Rows{slot(5, 10, "0.10"), slot(5, 10, "0.10"), slot(5, 10, "0.10")} << Rows{pay(5, 10, "0.30")} << Rows{}
            << 0.3 << 0.3 << 0.0 << 0.0 << 1 << qint64(0) << 0;
        QTest::newRow("sub-rouble debt stays owed") << Rows{slot(5, 10, "1000.40")} << Rows{pay(5, 10, "1000")} << Rows{}
                                                     << 1000.4 << 1000.0 << 0.0 << 0.4 << 1 << qint64(0) << 0;
        QTest::newRow("junk amounts and text ids")
            << Rows{slot("5", "10", "много"), slot(QStringLiteral(" 5 "), 10, "100"), slot(5, "мусор", "50")}
            << Rows{pay(QStringLiteral("5"), 10, QVariant(std::numeric_limits<double>::infinity()))} << Rows{} << 150.0
            << 0.0 << 0.0 << 150.0 << 2 << qint64(0) << 0;
        QTest::newRow("only sessions") << Rows{} << Rows{} << Rows{session(5, 600), session(5, "60"), session(5, "abc")}
                                        << 0.0 << 0.0 << 0.0 << 0.0 << 0 << qint64(660) << 3;
    }
    void settlement()
    {
        QFETCH(Rows, slots);
        QFETCH(Rows, expenses);
        QFETCH(Rows, sessions);
        const MemberSettlements all = computeMemberSettlements(slots, expenses, sessions);
        QVERIFY(all.contains(5));
        const MemberSettlement s = all.value(5);
        QTEST(s.accrued, "accrued");
        QTEST(s.paid, "paid");
        QTEST(s.paidByClient, "byClient");
        QTEST(s.debt(), "debt");
        QTEST(s.orders, "orders");
        QTEST(s.seconds, "seconds");
        QTEST(s.sessions, "sessionCount");
    }

    void entriesInOrderOfFirstMeeting()
    {
        const MemberSettlements all = computeMemberSettlements({slot(0, 10, "500"), slot(7, 10, "1"), slot(3, 10, "1")},
                                                               {pay(9, 0, "1"), pay(3, 0, "1"), pay(0, 10, "100")},
                                                               {session(2, 60), session(9, 60)});
        QCOMPARE(all.ids, (QList<qint64>{7, 3, 9, 2}));
        QVERIFY(!all.contains(0));
    }

    void totals()
    {
        const Rows members{member(1, "A"), member(2, "B"), member(3, "C")};
        const MemberSettlements s = computeMemberSettlements({slot(1, 10, "10000"), slot(2, 11, "1000")},
                                                             {pay(1, 10, "4000"), pay(2, 11, "3000")}, {});
        const TeamPayoutTotals t = sumTeamPayouts(members, s);
        QCOMPARE(t.members, 3);
        QCOMPARE(t.accrued, 11000.0);
        QCOMPARE(t.paid, 7000.0);
        QCOMPARE(t.owed, 6000.0);
        QCOMPARE(t.debtors, 1);
        // Three slots of 0.10 paid by 0.30: no debtor.
        const MemberSettlements k = computeMemberSettlements({slot(1, 10, 0.1), slot(1, 10, 0.1), slot(1, 10, 0.1)},
                                                             {pay(1, 10, 0.3)}, {});
        QCOMPARE(sumTeamPayouts(members, k).debtors, 0);
        QCOMPARE(sumTeamPayouts(members, k).owed, 0.0);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("archivedAt");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("archived");
        QTest::newRow("staff with blanks") << " staff " << "" << true << false;
        QTest::newRow("Staff capitalised is a contractor") << "Staff" << "" << false << false;
        QTest::newRow("no kind") << "" << "   " << false << false;
        QTest::newRow("archived") << "contractor" << "2026-02-01T10:00:00.000" << false << true;
    }
    void filters()
    {
        QFETCH(QString, kind);
        QFETCH(QString, archivedAt);
        const Row m = member(1, "A", kind, archivedAt);
        QTEST(isStaffMember(m), "staff");
        QTEST(isArchivedMember(m), "archived");
        QFETCH(bool, archived);
        QCOMPARE(activeMembers({m}).size(), archived ? 0 : 1);
        QCOMPARE(archivedMembers({m}).size(), archived ? 1 : 0);
    }

    void positions()
    {
        const Rows active{member(1, "Аня"), member(2, "Боря")};
        const QHash<qint64, Row> orders{{10, order(10, "Свадьба", "Завершено", "2026-03-20")},
                                        {11, order(11, "Клип", "В работе", "2026-03-18")},
                                        {12, order(12, QVariant(), "Отменено")},
                                        {13, order(13, "", "В работе")}};
        const Rows slots{slot(1, 11, "5000"), slot(1, 10, "4000"), slot(1, 10, "6000"), slot(2, 12, "700"),
                         slot(2, 13, "900"), slot(1, 14, "300"), slot(3, 10, "999"), slot(2, 0, "100"),
                         slot(1, 15, "0.10"), slot(1, 15, "0.10"), slot(1, 15, "0.10")};
        const Rows expenses{pay(1, 10, "3000"), pay(1, 0, "100000"), pay(2, 99, "1"), pay(1, 15, "0.30")};
        const QList<OpenPosition> p = listOpenPositions(slots, expenses, orders, active);
        QStringList seen;
        for (const OpenPosition &x : p)
            seen << QStringLiteral("%1/%2 %3 %4 %5").arg(x.memberId).arg(x.taskId).arg(x.orderTitle).arg(x.remainder()).arg(x.orderClosed);
        // Closed first (with deadline before without), then in work by deadline, a missing order last.
        QCOMPARE(seen, (QStringList{"1/10 Свадьба 7000 1", "2/12 Заказ 700 1", "1/11 Клип 5000 0", "2/13  900 0",
                                    "1/14 Заказ 300 0"}));
        QCOMPARE(p.first().paid, 3000.0);
        QVERIFY(p.first().deadline.has_value());
        QVERIFY(!p.last().deadline.has_value());
        // An archived member has a settlement but no position.
        QVERIFY(listOpenPositions(slots, expenses, orders, {member(2, "Боря")}).size() == 2);
    }

    void overpayOnOrderLeavesNoPosition()
    {
        const QList<OpenPosition> p =
            listOpenPositions({slot(1, 10, "10000")}, {pay(1, 10, "12000")}, {{10, order(10, "x")}}, {member(1, "A")});
        QVERIFY(p.isEmpty());
    }

    void monthOutput()
    {
        const QDateTime monthStart(QDate(2026, 3, 1), QTime(0, 0));
        const auto out = computeMonthOutput({session(1, 3600, "2026-02-28T23:59:00.000"), session(1, 600, "2026-03-01T00:00:00.000"),
                                             session(1, 60, "мусор"), session(0, 60), session(2, 120)},
                                            monthStart);
        QCOMPARE(out.value(1).seconds, qint64(600));
        QCOMPARE(out.value(1).sessions, 1);
        QCOMPARE(out.value(2).seconds, qint64(120));
        QVERIFY(!out.contains(0));
    }

    void latestPayouts()
    {
        const auto d = latestPayoutDates({pay(1, 0, "1", {}, "2026-03-05T10:00:00.000"), pay(1, 0, "1", {}, "2026-03-07T10:00:00.000"),
                                          pay(1, 0, "1", {}, "junk"), pay(0, 0, "1", {}, "2026-03-09T10:00:00.000"),
                                          pay(2, 0, "1", {}, "2026-03-01")});
        QCOMPARE(d.value(1), QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
        QCOMPARE(d.value(2).date(), QDate(2026, 3, 1));
        QVERIFY(!d.contains(0));
    }

    void defaultMember_data()
    {
        QTest::addColumn<Rows>("members");
        QTest::addColumn<Rows>("slots");
        QTest::addColumn<Rows>("expenses");
        QTest::addColumn<qint64>("expected"); // 0: none
        QTest::newRow("no members") << Rows{} << Rows{} << Rows{} << qint64(0);
        QTest::newRow("only archived") << Rows{member(1, "A", "staff", "2026-01-01")} << Rows{slot(1, 1, "5")} << Rows{}
                                        << qint64(0);
        QTest::newRow("largest debt") << Rows{member(1, "A"), member(2, "B")} << Rows{slot(1, 1, "5000"), slot(2, 1, "8000")}
                                      << Rows{} << qint64(2);
        QTest::newRow("equal debts, the earlier") << Rows{member(1, "A"), member(2, "B")}
                                                  << Rows{slot(1, 1, "5000"), slot(2, 1, "5000")} << Rows{} << qint64(1);
        QTest::newRow("no debts, the first") << Rows{member(3, "A"), member(2, "B")} << Rows{} << Rows{} << qint64(3);
        QTest::newRow("a float crumb is no debt")
            << Rows{member(1, "A"), member(2, "B")} << Rows{slot(2, 1, 0.1), slot(2, 1, 0.1), slot(2, 1, 0.1)}
            << Rows{pay(2, 1, 0.3)} << qint64(1);
        QTest::newRow("a true sub-rouble debt wins") << Rows{member(1, "A"), member(2, "B")} << Rows{slot(2, 1, "0.4")}
                                                     << Rows{} << qint64(2);
    }
    void defaultMember()
    {
        QFETCH(Rows, members);
        QFETCH(Rows, slots);
        QFETCH(Rows, expenses);
        QFETCH(qint64, expected);
        const auto got = pickDefaultMember(members, computeMemberSettlements(slots, expenses, {}));
        QCOMPARE(got.value_or(0), expected);
    }

    void rateText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("text");
        QTest::newRow("hour") << "hour" << "1500" << "" << "" << QString("1 500 ₽/час");
        QTest::newRow("shift") << " shift " << "5000" << "" << "" << QString("5 000 ₽/смена");
        QTest::newRow("fixed") << "fixed" << "30000" << "" << "" << QString("30 000 ₽");
        QTest::newRow("other kind") << "week" << "100" << "" << "" << QString("100 ₽");
        QTest::newRow("percent whole") << "percent" << "10" << "budget" << "" << QString("10% от бюджета");
        QTest::newRow("percent fraction, fee") << "percent" << "12.5" << "x" << "" << QString("12.5% от гонорара");
        QTest::newRow("no kind: legacy") << "" << "1500" << "" << " 2к/день " << QString("2к/день");
        QTest::newRow("zero amount: legacy") << "hour" << "0" << "" << "" << QString("");
    }
    void rateText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, base);
        QFETCH(QString, legacy);
        const Row m{{"rateKind", kind}, {"rateAmount", amount}, {"rateBase", base}, {"rate", legacy}};
        QFETCH(QString, text);
        QCOMPARE(memberRateText(m).replace(QChar(0xA0), ' '), text);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestSettlements)
#include "tst_settlements.moc"
