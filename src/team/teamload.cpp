#include "teamload.h"

#include "teamrows.h"

#include "data/databaseservice.h"
#include "money/expenses.h"
#include "orders/orderstore.h"
#include "time/worksessions.h"

namespace tarvolen {

TeamRows loadTeamRows(Database &db)
{
    TeamRows r;
    r.members = listTeamMembers(db);
    r.assignments = listAllAssignments(db);
    r.expenses = db.query(QStringLiteral("expenses"), {}, {}, {}, QStringLiteral("id DESC"));
    r.sessions = db.rawQuery(QStringLiteral("SELECT * FROM work_sessions ORDER BY startedAt DESC")); // as listWorkSessions
    r.notes = listNotes(db);
    return r;
}

QCoro::Task<TeamRows> loadTeamRows()
{
    TeamRows r;
    r.members = co_await listTeamMembers();
    r.assignments = co_await listAllAssignments();
    r.expenses = co_await loadAllExpenses();
    r.sessions = co_await listWorkSessions();
    r.notes = co_await listNotes();
    co_return r;
}

TeamFigures computeTeamFigures(const TeamRows &rows, const QDateTime &now)
{
    TeamFigures f;
    f.active = activeMembers(rows.members);
    f.archived = archivedMembers(rows.members);
    const TeamLedger ledger = readTeamLedger(rows.assignments, rows.expenses, rows.sessions);
    f.settlements = computeMemberSettlements(ledger);
    f.steps = summarizeMemberSteps(rows.notes, now);
    f.ordersById.reserve(rows.notes.size());
    f.orderTitles.reserve(rows.notes.size());
    for (const Row &n : rows.notes) {
        const qint64 id = teamIntField(n.value(QStringLiteral("id")));
        f.ordersById.insert(id, n);
        const QVariant t = n.value(QStringLiteral("title"));
        f.orderTitles.insert(id, t.isNull() ? QStringLiteral("Без названия") : t.toString());
    }
    f.openPositions = listOpenPositions(ledger, f.ordersById, f.active);
    f.monthOutput = computeMonthOutput(ledger.sessions, QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
    f.lastPayoutAt = latestPayoutDates(ledger.expenses);
    return f;
}

QVariantList memberPositionsForCard(qint64 memberId, const Rows &assignments, const QHash<qint64, Row> &ordersById)
{
    QVariantList out;
    for (const Row &a : assignments) {
        if (teamIntField(a.value(QStringLiteral("memberId"))) != memberId)
            continue;
        QVariantMap p;
        p.insert(QStringLiteral("role"), a.value(QStringLiteral("role")).toString());
        p.insert(QStringLiteral("amount"), a.value(QStringLiteral("amount")));
        auto o = ordersById.constFind(teamIntField(a.value(QStringLiteral("taskId"))));
        if (o == ordersById.constEnd()) {
            p.insert(QStringLiteral("title"), QStringLiteral("Заказ"));
        } else {
            const QVariant t = o->value(QStringLiteral("title"));
            p.insert(QStringLiteral("title"), t.isNull() || t.toString().isEmpty() ? QStringLiteral("Заказ") : t.toString());
            p.insert(QStringLiteral("fee"), o->value(QStringLiteral("fee")));
            p.insert(QStringLiteral("budget"), o->value(QStringLiteral("amount")));
        }
        out << p;
    }
    return out;
}

} // namespace tarvolen
