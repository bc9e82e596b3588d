#pragma once

#include "membersteps.h"
#include "settlements.h"

#include <QCoroTask>
#include <memory>

namespace tarvolen {

// The five row lists the team screens read at every load, one after the other.
struct TeamRows
{
    Rows members;     // by name
    Rows assignments; // by id
    Rows expenses;
    Rows sessions;
    Rows notes;       // live rows of every type
};
QCoro::Task<TeamRows> loadTeamRows();
TeamRows loadTeamRows(Database &db);

// The screens' own read of the same five lists, through the typed read: the
// members and slots as rows (QML and the person card take them whole), the
// expenses and sessions straight into the facts the figures use, the live
// notes as the columns the figures read.
struct TeamData
{
    Rows members;     // by name
    Rows assignments; // by id
    QList<TeamExpenseFacts> expenses; // with a member, by id descending
    QList<TeamSessionFacts> sessions; // with a member, by start descending
    QList<TeamNoteSteps> notes;       // live rows of every type, by id descending
    QHash<qint64, Row> ordersById;    // the notes' id, title, status, deadline, fee and amount
};
// `slotsOnly`: the orders the screens' snapshot keeps, those with a slot (and
// the steps of those with a checklist); the rest of a big business is passed over.
QCoro::Task<TeamData> loadTeamData(bool slotsOnly = false);
TeamData loadTeamData(Database &db, bool slotsOnly = false);
// The same data taken from the row lists.
TeamData teamDataOf(const TeamRows &rows);

// Everything the team and contractors screens compute from those rows.
struct TeamFigures
{
    Rows active;
    Rows archived;
    MemberSettlements settlements;
    MemberStepSummaries steps;
    QHash<qint64, Row> ordersById;
    QHash<qint64, QString> orderTitles; // "Без названия" for a missing title
    QList<OpenPosition> openPositions;
    QHash<qint64, MemberMonthOutput> monthOutput;
    QHash<qint64, QDateTime> lastPayoutAt;
};
// `now` is local time; the month starts on its first day at 00:00.
TeamFigures computeTeamFigures(const TeamData &data, const QDateTime &now);
TeamFigures computeTeamFigures(const TeamRows &rows, const QDateTime &now);

// What the team screens show at one data state: the members and slots, and
// the figures over the five lists. The lists themselves are not kept, and the
// orders only as far as a slot names them (all the screens look up).
struct TeamSnapshot
{
    Rows members;     // by name
    Rows assignments; // by id
    TeamFigures figures;
};
TeamSnapshot makeTeamSnapshot(const TeamData &data, const QDateTime &now);
// The snapshot of the current data state: read and computed at most once per
// state (and again once a step's due moment passes), shared by every team
// screen made again with nothing changed.
QCoro::Task<std::shared_ptr<const TeamSnapshot>> loadTeamSnapshot();
// The snapshot kept for the current data state without reading, or null.
std::shared_ptr<const TeamSnapshot> currentTeamSnapshot();
// The same, read now when none is kept and the connection is open without
// waiting (no maintenance holds it); null otherwise, or when the read fails.
std::shared_ptr<const TeamSnapshot> teamSnapshotIfReadable();
// How many times loadTeamSnapshot read the rows, for tests.
int teamSnapshotReads();

// The person card's list of a member's slots: role, amount as stored, the
// order's title ("Заказ" when unknown) and its fee and budget when known.
QVariantList memberPositionsForCard(qint64 memberId, const Rows &assignments, const QHash<qint64, Row> &ordersById);

} // namespace tarvolen
