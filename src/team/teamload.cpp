#include "teamload.h"

#include "teamrows.h"

#include "data/databaseservice.h"
#include "data/datastate.h"
#include "platform/clock.h"
#include "money/expenses.h"
#include "orders/orderstore.h"
#include "time/worksessions.h"

#include <QSet>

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

namespace {
const QString kTeamLoadId = QStringLiteral("id");
const QString kTeamLoadTitle = QStringLiteral("title");

// The columns of a notes row the figures read, besides its checklist.
Row teamOrderColumns(const Row &note)
{
    Row out;
    for (const QString &c : {kTeamLoadId, kTeamLoadTitle, QStringLiteral("status"), QStringLiteral("deadline"),
                             QStringLiteral("fee"), QStringLiteral("amount")})
        if (auto it = note.constFind(c); it != note.constEnd())
            out.insert(c, *it);
    return out;
}

// A column's index in the scan's result, found once per scan.
struct TeamScanColumns
{
    explicit TeamScanColumns(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            m_names.append(n);
    }
    int at(const RowCursor &row, int i)
    {
        if (m_index.isEmpty())
            for (const char *n : std::as_const(m_names))
                m_index.append(row.column(n));
        return m_index.at(i);
    }
    QList<const char *> m_names;
    QList<int> m_index;
};
} // namespace

TeamData loadTeamData(Database &db, bool slotsOnly)
{
    TeamData d;
    d.members = listTeamMembers(db);
    d.assignments = listAllAssignments(db);
    // The same statements as the row lists', so equal sort keys come in the same order.
    TeamScanColumns ex{"memberId", "taskId", "amount", "payer", "createdAt"};
    db.scan(QStringLiteral("SELECT * FROM expenses ORDER BY id DESC"), {}, [&](const RowCursor &r) {
        const qint64 m = teamIntField(r.value(ex.at(r, 0)));
        if (!m)
            return;
        d.expenses.append({m, teamIntField(r.value(ex.at(r, 1))), teamAmountField(r.value(ex.at(r, 2))),
                           r.value(ex.at(r, 3)).toString().trimmed().toLower() == QLatin1String("client"),
                           r.value(ex.at(r, 4)).toString()});
    });
    TeamScanColumns ws{"memberId", "seconds", "startedAt"};
    db.scan(QStringLiteral("SELECT * FROM work_sessions ORDER BY startedAt DESC"), {}, [&](const RowCursor &r) {
        const qint64 m = teamIntField(r.value(ws.at(r, 0)));
        if (m)
            d.sessions.append({m, teamIntField(r.value(ws.at(r, 1))), r.value(ws.at(r, 2)).toString()});
    });
    // The screens read an order's columns only where someone has a slot on
    // it, and its steps only where it has a checklist: for them the other
    // orders (most of a big business) are passed over without being copied.
    QSet<qint64> assigned;
    for (const Row &a : std::as_const(d.assignments))
        assigned.insert(teamIntField(a.value(QStringLiteral("taskId"))));
    TeamScanColumns nc{"id", "type", "title", "status", "deadline", "fee", "amount", "checklist", "deletedAt"};
    db.scan(QStringLiteral("SELECT id, type, title, status, deadline, fee, amount, checklist, deletedAt FROM notes"
                           " WHERE deletedAt IS NULL ORDER BY id DESC"),
            {}, [&](const RowCursor &r) {
        const QVariant id = r.value(nc.at(r, 0));
        const qint64 noteId = teamIntField(id);
        const bool hasSlot = !slotsOnly || assigned.contains(noteId);
        QString checklist = r.value(nc.at(r, 7)).toString();
        if (!hasSlot && checklist.trimmed().isEmpty())
            return;
        TeamNoteSteps n;
        n.id = noteId;
        n.type = r.value(nc.at(r, 1)).toString();
        n.title = r.value(nc.at(r, 2));
        const QVariant status = r.value(nc.at(r, 3)), deadline = r.value(nc.at(r, 4));
        n.status = status.toString();
        n.deadline = deadline.toString();
        n.checklist = std::move(checklist);
        n.deleted = !r.value(nc.at(r, 8)).toString().trimmed().isEmpty();
        if (!hasSlot) {
            d.notes.append(std::move(n));
            return;
        }
        Row order;
        order.insert(kTeamLoadId, id);
        order.insert(kTeamLoadTitle, n.title);
        order.insert(QStringLiteral("status"), status);
        order.insert(QStringLiteral("deadline"), deadline);
        order.insert(QStringLiteral("fee"), r.value(nc.at(r, 5)));
        order.insert(QStringLiteral("amount"), r.value(nc.at(r, 6)));
        d.ordersById.insert(n.id, order);
        d.notes.append(std::move(n));
    });
    return d;
}

QCoro::Task<TeamData> loadTeamData(bool slotsOnly)
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    TeamData d = loadTeamData(*db, slotsOnly);
    co_return d;
}

TeamData teamDataOf(const TeamRows &rows)
{
    TeamData d;
    d.members = rows.members;
    d.assignments = rows.assignments;
    const TeamLedger ledger = readTeamLedger({}, rows.expenses, rows.sessions);
    d.expenses = ledger.expenses;
    d.sessions = ledger.sessions;
    d.notes.reserve(rows.notes.size());
    for (const Row &n : rows.notes) {
        d.notes.append(teamNoteSteps(n));
        d.ordersById.insert(d.notes.constLast().id, teamOrderColumns(n));
    }
    return d;
}

TeamFigures computeTeamFigures(const TeamRows &rows, const QDateTime &now) { return computeTeamFigures(teamDataOf(rows), now); }

TeamFigures computeTeamFigures(const TeamData &data, const QDateTime &now)
{
    TeamFigures f;
    f.active = activeMembers(data.members);
    f.archived = archivedMembers(data.members);
    TeamLedger ledger = readTeamLedger(data.assignments, {}, {});
    ledger.expenses = data.expenses;
    ledger.sessions = data.sessions;
    f.settlements = computeMemberSettlements(ledger);
    f.steps = summarizeMemberSteps(data.notes, now);
    f.ordersById = data.ordersById;
    f.orderTitles.reserve(data.notes.size());
    for (const TeamNoteSteps &n : data.notes)
        f.orderTitles.insert(n.id, n.title.isNull() ? QStringLiteral("Без названия") : n.title.toString());
    f.openPositions = listOpenPositions(ledger, f.ordersById, f.active);
    f.monthOutput = computeMonthOutput(ledger.sessions, QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
    f.lastPayoutAt = latestPayoutDates(ledger.expenses);
    return f;
}

TeamSnapshot makeTeamSnapshot(const TeamData &data, const QDateTime &now)
{
    TeamSnapshot s;
    s.members = data.members;
    s.assignments = data.assignments;
    s.figures = computeTeamFigures(data, now);
    // The screens look orders up by a slot's task only: the rest of the orders are not kept.
    QHash<qint64, Row> orders;
    QHash<qint64, QString> titles;
    for (const Row &a : std::as_const(s.assignments)) {
        const qint64 task = teamIntField(a.value(QStringLiteral("taskId")));
        if (auto o = s.figures.ordersById.constFind(task); o != s.figures.ordersById.constEnd())
            orders.insert(task, *o);
        if (auto t = s.figures.orderTitles.constFind(task); t != s.figures.orderTitles.constEnd())
            titles.insert(task, *t);
    }
    s.figures.ordersById = std::move(orders);
    s.figures.orderTitles = std::move(titles);
    return s;
}

namespace {
KeptAtDataState<std::shared_ptr<const TeamSnapshot>> &keptTeamSnapshot()
{
    static KeptAtDataState<std::shared_ptr<const TeamSnapshot>> kept;
    return kept;
}
} // namespace

int teamSnapshotReads() { return keptTeamSnapshot().reads; }

std::shared_ptr<const TeamSnapshot> currentTeamSnapshot()
{
    const auto *kept = keptTeamSnapshot().at(currentDataStateKey());
    if (!kept || !*kept)
        return nullptr;
    // A step falling due turns overdue with no write: the figures are made again then.
    const std::optional<QDateTime> &due = (*kept)->figures.steps.nextDue;
    return !due || Clock::instance().now() < *due ? *kept : nullptr;
}

namespace {
// Reads and keeps the snapshot; `key` and `now` are taken before the read.
std::shared_ptr<const TeamSnapshot> readTeamSnapshot(Database &db, const DataStateKey &key, const QDateTime &now)
{
    auto snapshot = std::make_shared<const TeamSnapshot>(makeTeamSnapshot(loadTeamData(db, true), now));
    keptTeamSnapshot().keep(key, snapshot);
    return snapshot;
}
} // namespace

std::shared_ptr<const TeamSnapshot> teamSnapshotIfReadable()
{
    if (std::shared_ptr<const TeamSnapshot> s = currentTeamSnapshot())
        return s;
    const std::shared_ptr<Database> db = DatabaseService::instance().openDatabaseIfReady();
    if (!db)
        return nullptr;
    try {
        return readTeamSnapshot(*db, currentDataStateKey(), Clock::instance().now());
    } catch (const std::exception &) {
        return nullptr; // the screen's own load reads again and reports it
    }
}

QCoro::Task<std::shared_ptr<const TeamSnapshot>> loadTeamSnapshot()
{
    const DataStateKey key = currentDataStateKey();
    const QDateTime now = Clock::instance().now();
    if (std::shared_ptr<const TeamSnapshot> s = currentTeamSnapshot())
        co_return s;
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    co_return readTeamSnapshot(*db, key, now);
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
