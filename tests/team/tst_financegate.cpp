#include "../common/testmain.h"
#include "teamfixture.h"

#include "home/paymentmark.h"
#include "money/advisor.h"
#include "money/expenses.h"
#include "money/ui/moneyactions.h"
#include "money/ui/moneystates.h"
#include "ui/overlayhost.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "data/backupservice.h"
#include "data/wipeservice.h"
#include "data/workspacekind.h"
#include "personal/trash/trash.h"
#include "platform/prefs.h"
#include "sync/workspaces.h"
#include "team/payouts.h"
#include "team/teamservice.h"

#include <functional>

using namespace tarvolen;
using namespace tarvolen::test;

namespace financegate {

const QString kRefusal = QStringLiteral("Финансы правит только владелец базы");

// Everything a writer of money could touch, as text, to see that a refusal changed nothing.
QString moneyState(Database &db)
{
    QString out;
    const QStringList selects{
        QStringLiteral("SELECT id, amount, fee, taxPercent, status, deletedAt, title FROM notes ORDER BY id"),
        QStringLiteral("SELECT id, taskId, amount, paidAt, plannedAt, kind FROM payments ORDER BY id"),
        QStringLiteral("SELECT id, taskId, amount, payer, category FROM expenses ORDER BY id"),
        QStringLiteral("SELECT id, name, rateKind, rateAmount, rateBase FROM team_members ORDER BY id"),
        QStringLiteral("SELECT id, taskId, memberId, memberName, role, amount FROM task_assignees ORDER BY id")};
    for (const QString &sql : selects)
        for (const Row &r : db.rawQuery(sql, {}))
            for (auto it = r.constBegin(); it != r.constEnd(); ++it)
                out += it.key() + u'=' + it.value().toString() + u';';
    return out;
}

// What a writer reports: refused (the gate's error or the refusal text), or done.
enum class Outcome { Done, Refused };

template<typename T>
Outcome runTask(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const AppError &e) {
        if (e.code() == kFinanceRightError)
            return Outcome::Refused;
        throw;
    }
    return Outcome::Done;
}
Outcome fromText(const QString &text) { return text == kRefusal ? Outcome::Refused : Outcome::Done; }

AdvisorFinding findingOn(qint64 orderId)
{
    AdvisorFinding f;
    f.id = QStringLiteral("test");
    f.kind = QStringLiteral("task");
    f.orderId = orderId;
    return f;
}
FindingAction action(const QString &id)
{
    FindingAction a;
    a.id = id;
    return a;
}

using Writer = std::function<Outcome(TeamFixture &)>;

// Each writer with whether it changes money; a writer that does not passes for every role.
struct WriterCase
{
    const char *name;
    bool money;
    Writer run;
    // Refused in a team's base whatever the role: it would reach every member.
    bool sharedBase = false;
};

QList<WriterCase> writers()
{
    const QDateTime now = kTeamNoon;
    return {
        {"payment insert", true, [](TeamFixture &) { return runTask(insertPayment(10, 1000)); }},
        {"payment update", true, [](TeamFixture &) { return runTask(updatePayment(300, {{"amount", "9000.0"}})); }},
        {"payment delete", true, [](TeamFixture &) { return runTask(deletePayment(300)); }},
        {"payment mark paid", true, [now](TeamFixture &) { return runTask(markPaymentPaid(300, now)); }},
        {"payment in a transaction (assistant)", true, [](TeamFixture &f) {
             try { f.db->transaction([](Database &t) { insertPayment(t, 10, 500); }); } catch (const AppError &e) {
                 return e.code() == kFinanceRightError ? Outcome::Refused : Outcome::Done; }
             return Outcome::Done; }},
        {"order amount", true, [](TeamFixture &) { return runTask(updateNote(10, {{"amount", "60000"}})); }},
        {"order fee", true, [](TeamFixture &) { return runTask(updateNote(10, {{"fee", "30000"}})); }},
        {"order tax", true, [](TeamFixture &) { return runTask(updateNote(10, {{"taxPercent", "4"}})); }},
        {"order fee with its title (transaction)", true, [](TeamFixture &f) {
             try { f.db->transaction([](Database &t) { updateNote(t, 10, {{"title", "Б"}, {"fee", "1"}}); }); } catch (const AppError &e) {
                 return e.code() == kFinanceRightError ? Outcome::Refused : Outcome::Done; }
             return Outcome::Done; }},
        {"expense insert", true, [](TeamFixture &) { return runTask(insertExpense(Row{{"taskId", 0}, {"category", "Аренда"}, {"title", "Аренда"}, {"amount", "700"}, {"payer", ""},
                                        {"createdAt", "2026-03-10T10:00:00.000"}})); }},
        {"expense update", true, [](TeamFixture &) { return runTask(updateExpense(200, {{"amount", "1"}})); }},
        {"expense delete", true, [](TeamFixture &) { return runTask(deleteExpense(200)); }},
        {"business expense (money screen)", true, [](TeamFixture &) {
             return fromText(await(storeBusinessExpense(QStringLiteral("Аренда"), QStringLiteral("Офис"), QStringLiteral("700")))); }},
        {"advice fee field", true, [](TeamFixture &) { return fromText(await(applyFeeInput(10, QStringLiteral("30000")))); }},
        {"advisor cancel", true, [](TeamFixture &) { return fromText(await(applyFindingFix(findingOn(10), action("set_cancelled")))); }},
        {"advisor trash", true, [](TeamFixture &) { return fromText(await(applyFindingFix(findingOn(10), action("trash")))); }},
        {"advisor mark paid", true, [](TeamFixture &) { return fromText(await(applyFindingFix(findingOn(11), action("mark_paid")))); }},
        {"pulse money came", true, [](TeamFixture &) {
             try { return await(markExpectedPaymentPaid(300)).outcome == PaymentMarkOutcome::Marked ? Outcome::Done : Outcome::Refused; }
             catch (const AppError &e) { return e.code() == kFinanceRightError ? Outcome::Refused : Outcome::Done; } }},
        {"pulse undo", true, [](TeamFixture &f) {
             try { undoPaymentMark(*f.db, 301, kTeamNoon); } catch (const AppError &e) {
                 return e.code() == kFinanceRightError ? Outcome::Refused : Outcome::Done; }
             return Outcome::Done; }},
        {"person delete", true, [](TeamFixture &) { return runTask(deleteTeamMember(5)); }},
        {"person card rate", true, [](TeamFixture &) { return runTask(updateTeamMember(5, {{"name", "Дима"}, {"rateKind", "fixed"}, {"rateAmount", "9000"}})); }},
        {"new person with a rate", true, [](TeamFixture &) { return runTask(insertTeamMember(Row{{"name", "Оля"}, {"rateKind", "shift"}, {"rateAmount", "3000"}, {"createdAt", "2026-03-10T10:00:00.000"}})); }},
        {"pay on an order", true, [](TeamFixture &) { return runTask(updateAssignment(100, {{"amount", "5000"}})); }},
        {"person with pay off the order", true, [](TeamFixture &) { return runTask(deleteAssignment(100)); }},
        {"order erased for good with its money", true, [](TeamFixture &) { return runTask(deleteOrderForever(10)); }},
        {"trashed order erased for good", true, [](TeamFixture &) { return runTask(deleteOrderForever(13)); }},
        {"trash emptied with an order of money in it", true, [](TeamFixture &) { return runTask(emptyTrash()); }},
        {"order with its money in one transaction (assistant)", true, [](TeamFixture &f) {
             qint64 id = 0;
             f.db->transaction([&](Database &t) { id = insertNote(t, Row{{"type", "задача"}, {"title", "Бриф"}, {"body", ""}, {"amount", "90000"},
                                                                        {"fee", "50000"}, {"taxPercent", "6"}, {"createdAt", "2026-03-10T10:00:00.000"}}); });
             // The order itself stands either way; whether its money went in is the question.
             const Row r = f.db->rawQuery(QStringLiteral("SELECT amount, fee, taxPercent FROM notes WHERE id = ?"), {id}).value(0);
             if (r.value("amount").toString().isEmpty() && r.value("fee").toString().isEmpty() && r.value("taxPercent").toString().isEmpty()) {
                 f.db->rawDelete(QStringLiteral("DELETE FROM notes WHERE id = ?"), {id});
                 return Outcome::Refused;
             }
             return Outcome::Done; }},
        {"start-up hygiene: expense of an order not here yet", true, [](TeamFixture &f) {
             return deleteOrphanExpenses(*f.db) > 0 ? Outcome::Done : Outcome::Refused; }, true},
        {"payout", true, [](TeamFixture &) {
             return await(recordMemberPayout(5, 10, QStringLiteral("Дима"))).status == PayoutResult::Forbidden ? Outcome::Refused
                                                                                                              : Outcome::Done; }},
        // Writes that leave money alone pass for every role.
        {"order title", false, [](TeamFixture &) { return runTask(updateNote(10, {{"title", "Б"}})); }},
        {"order fee as stored", false, [](TeamFixture &) { return runTask(updateNote(10, {{"title", "Б"}, {"fee", "40000"}})); }},
        {"person card without a rate change", false, [](TeamFixture &) { return runTask(updateTeamMember(5, {{"name", "Дмитрий"}, {"rateKind", "shift"}, {"rateAmount", "2000"}, {"rateBase", ""}})); }},
        {"new person without a rate", false, [](TeamFixture &) { return runTask(insertTeamMember(Row{{"name", "Оля"}, {"rateAmount", ""}, {"createdAt", "2026-03-10T10:00:00.000"}})); }},
        {"person without pay off the order", false, [](TeamFixture &) { return runTask(deleteAssignment(101)); }},
        {"order without money erased for good", false, [](TeamFixture &) { return runTask(deleteOrderForever(14)); }},
        {"order created without money", false, [](TeamFixture &) { return runTask(insertNote(Row{{"type", "задача"}, {"title", "Новый"}, {"body", ""},
                                                                                                    {"amount", ""}, {"createdAt", "2026-03-10T10:00:00.000"}})); }},
    };
}

} // namespace financegate

class TestFinanceGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As the app wires it.
        financeRightCheck() = [] { return TeamService::instance().canEditFinances(); };
    }
    void cleanupTestCase() { grantOwnWorkspaceFinanceRight(); }
    void cleanup() { TeamService::instance().resetForTest(); }

    void everyWriterFollowsTheRight_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<bool>("allowed");
        const QList<financegate::WriterCase> all = financegate::writers();
        for (int w = 0; w < all.size(); ++w)
            for (const char *role : {"owner", "admin", "editor", "viewer", "client"})
                for (const char *ws : {"own", "team"}) {
                    const bool right = QLatin1String(ws) == QLatin1String("own") || QLatin1String(role) == QLatin1String("owner") ||
                                       QLatin1String(role) == QLatin1String("admin");
                    const bool allowed = all[w].sharedBase ? QLatin1String(ws) == QLatin1String("own") : (right || !all[w].money);
                    QTest::addRow("%s / %s / %s", all[w].name, role, ws)
                        << w << QString::fromLatin1(role) << QString::fromLatin1(ws) << allowed;
                }
    }
    void everyWriterFollowsTheRight()
    {
        QFETCH(int, writer);
        QFETCH(QString, role);
        QFETCH(QString, workspace);
        QFETCH(bool, allowed);
        TeamFixture f;
        f.addOrder(10, QStringLiteral("Свадьба"), QStringLiteral("В работе"), {}, {}, {}, QStringLiteral("50000"),
                   QStringLiteral("40000"));
        f.addOrder(11, QStringLiteral("Юбилей"), QStringLiteral("Завершено"), {}, {}, {}, QStringLiteral("20000"));
        f.db->rawInsert(QStringLiteral("INSERT INTO payments (id, taskId, amount, kind, plannedAt, createdAt) "
                                       "VALUES (300, 10, '10000.0', 'prepay', '2026-03-20T00:00:00.000', '2026-03-01T09:00:00.000')"),
                        {});
        f.db->rawInsert(QStringLiteral("INSERT INTO payments (id, taskId, amount, kind, paidAt, createdAt) "
                                       "VALUES (301, 10, '5000.0', 'payment', ?, '2026-03-01T09:00:00.000')"),
                        {toIsoLocal(kTeamNoon)});
        f.addExpense(200, 10, 0, QStringLiteral("1500"), QString(), QStringLiteral("2026-03-05T10:00:00.000"), QStringLiteral("Прочее"));
        f.addMember(5, QStringLiteral("Дима"));
        f.db->rawInsert(QStringLiteral("UPDATE team_members SET rateKind = 'shift', rateAmount = '2000' WHERE id = 5"), {});
        f.addSlot(100, 10, 5, QStringLiteral("Дима"), QString(), QStringLiteral("3000"));
        f.addSlot(101, 10, 6, QStringLiteral("Оля"), QString());
        f.addOrder(13, QStringLiteral("Корпоратив"), QStringLiteral("Новые"), {}, {}, QStringLiteral("2026-03-09T10:00:00.000"),
                   QStringLiteral("70000"), QStringLiteral("20000"));
        f.addOrder(14, QStringLiteral("Черновик"), QStringLiteral("Новые"), {}, {}, QStringLiteral("2026-03-09T11:00:00.000"));
        // An expense whose order has not arrived from another device yet.
        f.addExpense(201, 999, 0, QStringLiteral("800"));
        Prefs::instance().setValue(QStringLiteral("team_id"), QStringLiteral("t1"));
        Prefs::instance().setValue(QStringLiteral("active_workspace"), workspace);
        TeamService::State s;
        s.teamId = QStringLiteral("t1");
        s.teamName = QStringLiteral("Команда");
        s.teamRole = role;
        s.teamKey = QStringLiteral("a2V5");
        s.activeWorkspace = workspace;
        TeamService::instance().setState(s);

        const QString before = financegate::moneyState(*f.db);
        const financegate::Outcome outcome = financegate::writers().at(writer).run(f);
        const QString after = financegate::moneyState(*f.db);
        if (allowed) {
            QCOMPARE(outcome, financegate::Outcome::Done);
            QVERIFY2(before != after, "the write went through but changed nothing");
        } else {
            QCOMPARE(outcome, financegate::Outcome::Refused);
            QCOMPARE(after, before);
        }
    }

    // A backup put back into a team's base would go out as the team's records.
    void restoreIsRefusedInATeamBase_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("workspace");
        for (const char *role : {"owner", "admin", "editor", "viewer"})
            for (const char *ws : {"own", "team"})
                QTest::addRow("%s / %s", role, ws) << QString::fromLatin1(role) << QString::fromLatin1(ws);
    }
    void restoreIsRefusedInATeamBase()
    {
        QFETCH(QString, role);
        QFETCH(QString, workspace);
        TeamFixture f;
        Prefs::instance().setValue(QStringLiteral("team_id"), QStringLiteral("t1"));
        Prefs::instance().setValue(QStringLiteral("team_role"), role);
        Prefs::instance().setValue(QStringLiteral("active_workspace"), workspace);
        bool asked = false;
        BackupService::instance().setFilePicker([&asked](const QStringList &) -> QCoro::Task<std::optional<PickedFile>> {
            asked = true;
            co_return std::nullopt;
        });
        const std::optional<QString> answer = await(BackupService::instance().restoreBackup());
        BackupService::instance().setFilePicker({});
        if (workspace == QLatin1String("team")) {
            QCOMPARE(answer, std::optional<QString>(kRestoreInTeamText));
            QVERIFY(!asked);
        } else {
            QCOMPARE(answer, std::optional<QString>(QString())); // the picker's cancel
            QVERIFY(asked);
        }
    }

    // "Переотправить всё": rows the server refuses to a member stay unsent
    // rather than waiting for good.
    void resendLeavesMoneyToThoseWithTheRight_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("dirty");
        const QString all = QStringLiteral("assignee_pay clients expenses member_rates notes order_money payments task_assignees team_members");
        const QString member = QStringLiteral("clients notes task_assignees team_members");
        for (const char *role : {"owner", "admin", "editor", "viewer"})
            for (const char *ws : {"own", "team"}) {
                const bool right = QLatin1String(ws) == QLatin1String("own") || QLatin1String(role) == QLatin1String("owner")
                                   || QLatin1String(role) == QLatin1String("admin");
                QTest::addRow("%s / %s", role, ws) << QString::fromLatin1(role) << QString::fromLatin1(ws) << (right ? all : member);
            }
    }
    void resendLeavesMoneyToThoseWithTheRight()
    {
        QFETCH(QString, role);
        QFETCH(QString, workspace);
        QFETCH(QString, dirty);
        TeamFixture f;
        f.db->rawDelete(QStringLiteral("DELETE FROM sync_state"));
        for (const char *t : {"notes", "clients", "payments", "expenses", "task_assignees", "team_members", "order_money", "member_rates",
                              "assignee_pay"})
            f.db->rawInsert(QStringLiteral("INSERT INTO sync_state (tableName, recordId, version, dirty) VALUES (?, 1, 3, 0)"),
                            {QString::fromLatin1(t)});
        TeamService::State s;
        s.teamId = QStringLiteral("t1");
        s.teamRole = role;
        s.teamKey = QStringLiteral("a2V5");
        s.activeWorkspace = workspace;
        TeamService::instance().setState(s);
        await(markAllDirty());
        QStringList marked;
        for (const Row &r : f.db->rawQuery(QStringLiteral("SELECT tableName FROM sync_state WHERE dirty = 1 ORDER BY tableName")))
            marked << r.value(QStringLiteral("tableName")).toString();
        QCOMPARE(marked.join(u' '), dirty);
    }

    // The money screens' "Добавить расход" and the advice's expense fix say
    // why at the tap, before a dialog is filled in for nothing.
    void moneyDialogsSayWhyBeforeTheyOpen_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<bool>("opens");
        for (const char *role : {"owner", "admin", "editor", "viewer"})
            for (const char *ws : {"own", "team"}) {
                const bool right = QLatin1String(ws) == QLatin1String("own") || QLatin1String(role) == QLatin1String("owner")
                                   || QLatin1String(role) == QLatin1String("admin");
                QTest::addRow("%s / %s", role, ws) << QString::fromLatin1(role) << QString::fromLatin1(ws) << right;
            }
    }
    void moneyDialogsSayWhyBeforeTheyOpen()
    {
        QFETCH(QString, role);
        QFETCH(QString, workspace);
        QFETCH(bool, opens);
        TeamService::State s;
        s.teamId = QStringLiteral("t1");
        s.teamRole = role;
        s.activeWorkspace = workspace;
        TeamService::instance().setState(s);
        OverlayHost::instance().hideSnack();
        QCOMPARE(moneyChangeAllowed(), opens);
        QCOMPARE(OverlayHost::instance().snackText(), opens ? QString() : financegate::kRefusal);
        OverlayHost::instance().hideSnack();
    }

    // No wire is no right: a program that forgets it must not write money.
    void anUnwiredRightRefuses()
    {
        const std::function<bool()> wired = financeRightCheck();
        financeRightCheck() = nullptr;
        const bool unwired = hasFinanceRight();
        financeRightCheck() = wired;
        QVERIFY(!unwired);
    }

    void refusalIsTheRightsText()
    {
        QCOMPARE(financeRefusalText(AppError(kFinanceRightError)), financegate::kRefusal);
        QVERIFY(financeRefusalText(AppError(QStringLiteral("invalid_amount"))).isEmpty());
        QVERIFY(financeRefusalText(std::runtime_error("finance_right")).isEmpty());
    }
};

TARVOLEN_TEST_MAIN(TestFinanceGate)
#include "tst_financegate.moc"
