#include "../common/testmain.h"
#include "teamfixture.h"

#include "team/teamload.h"

#include <QTest>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {

QString describe(const TeamFigures &f)
{
    QStringList out;
    for (qint64 id : f.settlements.ids) {
        const MemberSettlement s = f.settlements.value(id);
        out << QStringLiteral("settle %1: %2 %3 %4 %5 %6 %7")
                   .arg(id)
                   .arg(s.accrued)
                   .arg(s.paid)
                   .arg(s.paidByClient)
                   .arg(s.seconds)
                   .arg(s.sessions)
                   .arg(s.orders);
    }
    for (qint64 id : f.steps.ids) {
        const MemberStepSummary s = f.steps.value(id);
        out << QStringLiteral("steps %1: %2 %3").arg(id).arg(s.open).arg(s.done);
        for (const OverdueStep &o : s.overdue)
            out << QStringLiteral("  overdue %1 %2 %3 %4").arg(o.orderId).arg(o.orderTitle, o.stepTitle, o.due.toString(Qt::ISODate));
    }
    for (const OpenPosition &p : f.openPositions)
        out << QStringLiteral("open %1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(p.memberId)
                   .arg(p.memberName)
                   .arg(p.taskId)
                   .arg(p.orderTitle)
                   .arg(p.accrued)
                   .arg(p.paid)
                   .arg(p.orderClosed)
                   .arg(p.deadline ? p.deadline->toString(Qt::ISODate) : QStringLiteral("-"));
    QList<qint64> keys = f.monthOutput.keys();
    std::sort(keys.begin(), keys.end());
    for (qint64 id : keys)
        out << QStringLiteral("month %1: %2 %3").arg(id).arg(f.monthOutput.value(id).seconds).arg(f.monthOutput.value(id).sessions);
    keys = f.lastPayoutAt.keys();
    std::sort(keys.begin(), keys.end());
    for (qint64 id : keys)
        out << QStringLiteral("paid %1: %2").arg(id).arg(f.lastPayoutAt.value(id).toString(Qt::ISODateWithMs));
    keys = f.orderTitles.keys();
    std::sort(keys.begin(), keys.end());
    for (qint64 id : keys) {
        const Row o = f.ordersById.value(id);
        out << QStringLiteral("order %1: %2 | %3 %4 %5 %6")
                   .arg(id)
                   .arg(f.orderTitles.value(id))
                   .arg(o.value("title").toString(), o.value("status").toString(), o.value("fee").toString(),
                        o.value("amount").toString());
    }
    for (const Row &m : f.active)
        out << QStringLiteral("active ") + m.value("name").toString();
    for (const Row &m : f.archived)
        out << QStringLiteral("archived ") + m.value("name").toString();
    return out.join(u'\n');
}

} // namespace

class TestTeamLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screens read the lists through the typed read; rows synced in from
    // peers hold anything, and the figures must come out as from the row lists.
    void typedReadGivesTheFiguresOfTheRowLists()
    {
        TeamFixture f;
        f.addMember(1, QStringLiteral("Анна"));
        f.addMember(2, QStringLiteral("Борис"), QStringLiteral("staff"));
        f.addMember(3, QStringLiteral("Вера"), QStringLiteral("contractor"), QStringLiteral("2026-02-01T10:00:00.000"));
        const QString list = QStringLiteral("[{\"text\":\"Монтаж — до 10.03\",\"memberId\":1},"
                                            "{\"title\":\"Цвет\",\"memberId\":\"2\",\"datetime\":\"2026-03-12T10:00:00.000\"},"
                                            "{\"text\":\"Сдано\",\"memberId\":2,\"done\":true},"
                                            "{\"text\":\"Потом\",\"memberId\":1,\"offsetDays\":-3}]");
        f.addOrder(10, QStringLiteral("Логотип"), QStringLiteral("В работе"), QStringLiteral("2026-03-20T18:00:00.000"), list, {},
                   QStringLiteral("100000"), QStringLiteral("40000"));
        f.addOrder(11, QStringLiteral("Сайт"), QStringLiteral("Завершено"), QStringLiteral("2026-03-01"), list);
        f.addOrder(12, QStringLiteral("Старый"), QStringLiteral("В работе"), {}, list, QStringLiteral("2026-03-02T10:00:00.000"));
        f.addOrder(13, QStringLiteral("Не список"), QStringLiteral("В работе"), QStringLiteral("мусор"), QStringLiteral("{\"a\":1}"));
        f.addOrder(14, QStringLiteral("Смешанный"), QStringLiteral("В работе"), {}, QStringLiteral("[1,{\"memberId\":3}]"));
        f.db->rawUpdate(QStringLiteral("UPDATE notes SET title = NULL WHERE id = 14"));
        f.db->rawInsert(QStringLiteral("INSERT INTO notes (id, type, title, body, checklist, createdAt) "
                                       "VALUES (15, 'заметка', 'Идеи', '', ?, '2026-01-02T10:00:00.000')"),
                        {list});
        // Ids as integers, text, whole and fractional reals, junk; amounts as text, numbers and junk.
        f.addSlot(1, 10, 1, QStringLiteral("Анна"), QStringLiteral("монтаж"), QStringLiteral("1500.50"));
        f.addSlot(2, QStringLiteral(" 11 "), QStringLiteral("2"), QStringLiteral("Борис"), QStringLiteral("цвет"), 2000.0);
        f.addSlot(3, 11.0, 2.0, QStringLiteral("Борис"), QStringLiteral("звук"), QStringLiteral("NaN"));
        f.addSlot(4, 10, 2.5, QStringLiteral("?"), QStringLiteral("свет"), QStringLiteral("700"));
        f.addSlot(5, 10, QStringLiteral("1x"), QStringLiteral("?"), QStringLiteral("грим"), QStringLiteral("800"));
        f.addSlot(6, 12, 0, QString(), QVariant(), QStringLiteral("300"));
        f.addSlot(7, 10, 3, QStringLiteral("Вера"), QStringLiteral("текст"), QStringLiteral("0.10"));
        f.addExpense(1, 10, 1, QStringLiteral("500"));
        f.addExpense(2, 11, QStringLiteral("2"), 1000.0, QStringLiteral(" Client "));
        f.addExpense(3, 11, 2.0, QStringLiteral("1e400"), QString(), QStringLiteral("2026-03-06T08:00:00"));
        f.addExpense(4, 10, QVariant(), QStringLiteral("900"));
        f.addExpense(5, 10, 3, QStringLiteral("0.10"), QString(), QStringLiteral("вчера"));
        f.addExpense(6, 10, 1, QStringLiteral("250"), QString(), QStringLiteral("2026-03-07T10:00:00.000+03:00"));
        // Equal start times of different members, seconds as text and reals.
        f.addSession(1, 2, 600, QStringLiteral("2026-03-10T09:00:00.000"));
        f.addSession(2, 1, QStringLiteral("1200"), QStringLiteral("2026-03-10T09:00:00.000"));
        f.addSession(3, 3, 1800.0, QStringLiteral("2026-02-27T09:00:00.000"));
        f.addSession(4, QStringLiteral("1"), QStringLiteral("абв"), QStringLiteral("2026-03-01T00:00:00"));
        f.addSession(5, 0, 600, QStringLiteral("2026-03-11T09:00:00.000"));

        const QString fromRows = describe(computeTeamFigures(loadTeamRows(*f.db), kTeamNoon));
        const TeamData typed = loadTeamData(*f.db);
        QCOMPARE(describe(computeTeamFigures(typed, kTeamNoon)), fromRows);
        // The rows handed on whole are the row lists' own.
        QCOMPARE(typed.members, listTeamMembers(*f.db));
        QCOMPARE(typed.assignments, listAllAssignments(*f.db));
        QVERIFY(fromRows.contains(QStringLiteral("overdue")));
        QVERIFY(fromRows.contains(QStringLiteral("open ")));
    }
    // The screens' snapshot keeps the orders with a slot and the steps of
    // checklists: its read passes over the other orders and comes out the same.
    void screensReadPassesOverOrdersWithoutSlotOrSteps()
    {
        TeamFixture f;
        f.addMember(1, QStringLiteral("Анна"));
        const QString list = QStringLiteral("[{\"text\":\"Монтаж — до 10.03\",\"memberId\":1}]");
        f.addOrder(10, QStringLiteral("Логотип"), QStringLiteral("В работе"), QStringLiteral("2026-03-20T18:00:00.000"), {}, {},
                   QStringLiteral("100000"), QStringLiteral("40000"));
        f.addOrder(11, QStringLiteral("Сайт"), QStringLiteral("В работе"), QStringLiteral("2026-03-01"), list);
        for (int id = 100; id < 160; ++id)
            f.addOrder(id, QStringLiteral("Чужой %1").arg(id), QStringLiteral("В работе"), {}, id % 2 ? QStringLiteral("  ") : QString());
        f.addSlot(1, 10, 1, QStringLiteral("Анна"), QStringLiteral("монтаж"), QStringLiteral("1500"));
        f.addExpense(1, 10, 1, QStringLiteral("500"));

        const TeamData whole = loadTeamData(*f.db);
        const TeamData lean = loadTeamData(*f.db, true);
        QCOMPARE(describe(makeTeamSnapshot(lean, kTeamNoon).figures), describe(makeTeamSnapshot(whole, kTeamNoon).figures));
        QVERIFY(describe(makeTeamSnapshot(lean, kTeamNoon).figures).contains(QStringLiteral("open 1 Анна 10 Логотип")));
        QVERIFY(describe(makeTeamSnapshot(lean, kTeamNoon).figures).contains(QStringLiteral("overdue 11")));
        QCOMPARE(whole.notes.size(), 62);
        QCOMPARE(lean.notes.size(), 2);
        QCOMPARE(lean.ordersById.keys(), QList<qint64>{10});
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestTeamLoad)
#include "tst_teamload.moc"
