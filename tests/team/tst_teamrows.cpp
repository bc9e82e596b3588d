#include "../common/testmain.h"
#include "teamfixture.h"

using namespace tarvolen;
using namespace tarvolen::test;

class TestTeamRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void membersSortByAsciiNocase()
    {
        TeamFixture f;
        f.addMember(1, QStringLiteral("анна"));
        f.addMember(2, QStringLiteral("Юрий"));
        f.addMember(3, QStringLiteral("boris"));
        f.addMember(4, QStringLiteral("Alex"), QStringLiteral("staff"), QStringLiteral("2026-02-01T10:00:00.000"));
        const Rows rows = await(listTeamMembers());
        QStringList names;
        for (const Row &r : rows)
            names << r.value("name").toString();
        // NOCASE folds ASCII only: the capital Ю (U+042E) sorts before the small а (U+0430).
        QCOMPARE(names, (QStringList{"Alex", "boris", "Юрий", "анна"}));
    }

    void insertKeepsAGivenIdAndMakesOneOtherwise()
    {
        TeamFixture f;
        const qint64 given = await(insertTeamMember(Row{{"id", 777}, {"name", "Дима"}, {"createdAt", isoNow()}}));
        QCOMPARE(given, 777);
        const qint64 made = await(insertTeamMember(Row{{"id", QVariant()}, {"name", "Оля"}, {"createdAt", isoNow()}}));
        QVERIFY(made > 0 && made != 777);
        QCOMPARE(f.count("team_members"), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, await(insertTeamMember(Row{{"name", "x"}, {"createdAt", isoNow()}, {"name; DROP", 1}})));
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateTeamMember(777, Row{{"nope", 1}})));
        QCOMPARE(await(updateTeamMember(777, Row{{"phone", "+7 900"}})), 1);
        QCOMPARE(await(updateTeamMember(4242, Row{{"phone", "+7 900"}})), 0);
    }

    void assign_data()
    {
        // Starting slots on order 10: "open:<role>" is an open slot, "<member>:<role>" a person's row.
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("returnedIndex"); // index into the start rows, -1 for a new row
        QTest::addColumn<QStringList>("after");
        QTest::newRow("new person, no role") << QStringList{} << "" << -1 << QStringList{"5:"};
        QTest::newRow("new person, role trimmed") << QStringList{} << "  монтажёр " << -1 << QStringList{"5:монтажёр"};
        QTest::newRow("fills the open slot") << QStringList{"0:оператор"} << "оператор" << 0 << QStringList{"5:оператор"};
        QTest::newRow("latin case folds") << QStringList{"0:Editor"} << "editor" << 0 << QStringList{"5:Editor"};
        QTest::newRow("cyrillic case does not fold")
            << QStringList{"0:Оператор"} << "оператор" << -1 << QStringList{"0:Оператор", "5:оператор"};
        QTest::newRow("blank role never fills") << QStringList{"0:оператор"} << "   " << -1 << QStringList{"0:оператор", "5:"};
        QTest::newRow("person already on, blank role")
            << QStringList{"5:монтажёр"} << "" << 0 << QStringList{"5:монтажёр"};
        QTest::newRow("person keeps the role they have")
            << QStringList{"5:монтажёр"} << "оператор" << 0 << QStringList{"5:монтажёр"};
        QTest::newRow("roleless row takes the role") << QStringList{"5:"} << "оператор" << 0 << QStringList{"5:оператор"};
        QTest::newRow("open slot wins over own row")
            << QStringList{"5:монтажёр", "0:оператор"} << "оператор" << 1 << QStringList{"5:монтажёр", "5:оператор"};
        QTest::newRow("another person's slot is not open")
            << QStringList{"6:оператор"} << "оператор" << -1 << QStringList{"6:оператор", "5:оператор"};
    }
    void assign()
    {
        QFETCH(QStringList, start);
        QFETCH(QString, role);
        QFETCH(int, returnedIndex);
        QFETCH(QStringList, after);
        TeamFixture f;
        QList<qint64> ids;
        for (int i = 0; i < start.size(); ++i) {
            const QStringList parts = start[i].split(':');
            const qint64 member = parts[0].toLongLong();
            ids << f.addSlot(100 + i, 10, member, member ? QStringLiteral("M%1").arg(member) : QString(), parts[1],
                             QStringLiteral("1000"), QStringLiteral("заметка"));
        }
        const qint64 got = await(assignMemberToOrder(10, 5, QStringLiteral("M5"), role));
        if (returnedIndex >= 0)
            QCOMPARE(got, ids[returnedIndex]);
        else
            QVERIFY(!ids.contains(got));
        QStringList seen;
        for (const Row &r : f.slotsOf(10))
            seen << QStringLiteral("%1:%2").arg(r.value("memberId").toLongLong()).arg(r.value("role").toString());
        QCOMPARE(seen, after);
        // A filled open slot keeps its note and pay.
        if (returnedIndex >= 0) {
            const Rows rows = f.db->rawQuery(QStringLiteral("SELECT * FROM task_assignees WHERE id = ?"), {got});
            QCOMPARE(rows.first().value("amount").toString(), QStringLiteral("1000"));
            QCOMPARE(rows.first().value("note").toString(), QStringLiteral("заметка"));
        } else {
            const Rows rows = f.db->rawQuery(QStringLiteral("SELECT * FROM task_assignees WHERE id = ?"), {got});
            QCOMPARE(rows.first().value("note").toString(), QString(""));
            QCOMPARE(rows.first().value("createdAt").toString(), toIsoLocal(kTeamNoon));
            QVERIFY(rows.first().value("amount").isNull());
        }
    }

    void unassignLeavesAnOpenSlotThatTheNextAssignFills()
    {
        TeamFixture f;
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("5000"), QStringLiteral("смонтировал"));
        await(unassignMember(1));
        Row r = f.slotsOf(10).first();
        QVERIFY(isRolePlaceholder(r));
        QCOMPARE(r.value("role").toString(), QStringLiteral("монтажёр"));
        QCOMPARE(r.value("amount").toString(), QStringLiteral("5000"));
        QCOMPARE(r.value("note").toString(), QStringLiteral("смонтировал"));
        QCOMPARE(await(assignMemberToOrder(10, 6, QStringLiteral("Оля"), QStringLiteral("монтажёр"))), 1);
        r = f.slotsOf(10).first();
        QCOMPARE(r.value("memberId").toLongLong(), 6);
        QCOMPARE(r.value("amount").toString(), QStringLiteral("5000"));
        QCOMPARE(f.count("task_assignees"), 1);
    }

    void slotEdits()
    {
        TeamFixture f;
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"));
        QCOMPARE(await(updateAssignment(1, Row{})), 0);
        QCOMPARE(await(updateAssignment(1, Row{{"amount", "7500"}})), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, await(updateAssignment(1, Row{{"amount = 0 --", "1"}})));
        QCOMPARE(await(setAssignmentNote(1, QStringLiteral("собрал"))), 1);
        QCOMPARE(await(setAssignmentNote(99, QStringLiteral("x"))), 0);
        await(setAssignmentMember(1, 6, QStringLiteral("Оля")));
        const Row r = f.slotsOf(10).first();
        QCOMPARE(r.value("memberName").toString(), QStringLiteral("Оля"));
        QCOMPARE(r.value("amount").toString(), QStringLiteral("7500"));
        QCOMPARE(r.value("note").toString(), QStringLiteral("собрал"));
        QCOMPARE(await(deleteAssignment(1)), 1);
        QCOMPARE(await(deleteAssignment(1)), 0);
    }

    void listsOrderById()
    {
        TeamFixture f;
        f.addSlot(30, 10, 5, QStringLiteral("a"));
        f.addSlot(20, 11, 5, QStringLiteral("a"));
        f.addSlot(10, 10, 6, QStringLiteral("b"));
        QList<qint64> ids;
        for (const Row &r : await(listOrderAssignments(10)))
            ids << r.value("id").toLongLong();
        QCOMPARE(ids, (QList<qint64>{10, 30}));
        ids.clear();
        for (const Row &r : await(listAllAssignments()))
            ids << r.value("id").toLongLong();
        QCOMPARE(ids, (QList<qint64>{10, 20, 30}));
    }

    void deleteMemberTakesSlotsNotMoney()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Дима"));
        f.addMember(6, QStringLiteral("Оля"));
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("5000"));
        f.addSlot(2, 11, 5, QStringLiteral("Дима"));
        f.addSlot(3, 11, 6, QStringLiteral("Оля"));
        f.addExpense(1, 10, 5, QStringLiteral("2000"));
        f.addSession(1, 5, 600, QStringLiteral("2026-03-10T10:00:00.000"));
        QCOMPARE(await(deleteTeamMember(5)), 1);
        QCOMPARE(f.count("team_members"), 1);
        QCOMPARE(f.count("task_assignees"), 1);
        QCOMPARE(f.count("expenses"), 1);
        QCOMPARE(f.count("work_sessions"), 1);
        QCOMPARE(await(deleteTeamMember(5)), 0);
    }

    void failedMemberDeleteKeepsTheSlots()
    {
        TeamFixture f;
        f.addMember(5, QStringLiteral("Дима"));
        f.addSlot(1, 10, 5, QStringLiteral("Дима"), QStringLiteral("монтажёр"), QStringLiteral("5000"));
        f.db->execute(QStringLiteral("CREATE TRIGGER refuse_member_delete BEFORE DELETE ON team_members "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, await(deleteTeamMember(5)));
        QCOMPARE(f.count("team_members"), 1);
        QCOMPARE(f.count("task_assignees"), 1);
    }

    void fieldReading_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("id");
        QTest::newRow("integer") << QVariant(qint64(42)) << qint64(42);
        QTest::newRow("int") << QVariant(7) << qint64(7);
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << qint64(12);
        QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 12 ")) << qint64(12);
        QTest::newRow("whole double") << QVariant(12.0) << qint64(12);
        QTest::newRow("fraction") << QVariant(12.5) << qint64(0);
        QTest::newRow("garbage") << QVariant(QStringLiteral("abc")) << qint64(0);
        QTest::newRow("null") << QVariant() << qint64(0);
        QTest::newRow("bool") << QVariant(true) << qint64(0);
        QTest::newRow("nan") << QVariant(std::nan("")) << qint64(0);
    }
    void fieldReading()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, id);
        QCOMPARE(teamIntField(value), id);
    }

    void amountsOfJunkAreZero_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("amount");
        QTest::newRow("text") << QVariant(QStringLiteral("7500.0")) << 7500.0;
        QTest::newRow("grouped") << QVariant(QStringLiteral("7 500 ₽")) << 7500.0;
        QTest::newRow("real") << QVariant(0.1) << 0.1;
        QTest::newRow("no number") << QVariant(QStringLiteral("много")) << 0.0;
        QTest::newRow("inf") << QVariant(std::numeric_limits<double>::infinity()) << 0.0;
        QTest::newRow("nan") << QVariant(std::nan("")) << 0.0;
        QTest::newRow("null") << QVariant() << 0.0;
    }
    void amountsOfJunkAreZero()
    {
        QFETCH(QVariant, value);
        QFETCH(double, amount);
        QCOMPARE(teamAmountField(value), amount);
    }

    void rowKinds_data()
    {
        QTest::addColumn<QVariant>("memberId");
        QTest::addColumn<QVariant>("memberName");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("kind");
        QTest::newRow("open") << QVariant(0) << QVariant(QString()) << "монтажёр" << "open";
        QTest::newRow("open, null id and name") << QVariant() << QVariant() << "" << "open";
        QTest::newRow("open, blank name") << QVariant(0) << QVariant("  ") << "x" << "open";
        QTest::newRow("name without id is a person") << QVariant(0) << QVariant("Дима") << "x" << "filled";
        QTest::newRow("filled") << QVariant(5) << QVariant("Дима") << " монтажёр " << "filled";
        QTest::newRow("no role") << QVariant(5) << QVariant("Дима") << "   " << "person";
    }
    void rowKinds()
    {
        QFETCH(QVariant, memberId);
        QFETCH(QVariant, memberName);
        QFETCH(QString, role);
        QFETCH(QString, kind);
        const Row r{{"memberId", memberId}, {"memberName", memberName}, {"role", role}};
        const QString got = isRolePlaceholder(r) ? "open" : isFilledSlot(r) ? "filled" : isPersonWithoutRole(r) ? "person" : "?";
        QCOMPARE(got, kind);
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamRows)
#include "tst_teamrows.moc"
