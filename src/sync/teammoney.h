#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvolen {

// The money of a team travels in record kinds of its own: payments,
// expenses, and the money records beside orders, people and assignments
// (see moneyParts). The server writes them only for the owner and admins and
// stamps each row with its author's role; every device applies the same rule
// to what it pulls, so a device pulling for the first time and one that
// followed along end with the same money.
const QStringList &teamMoneyTables();
bool isTeamMoneyTable(const QString &table);

// Whether this device may send rows of `table` in the active workspace.
bool maySendInWorkspace(const QString &table);

// Whether a stamped author role holds the finance right. A row stored before
// the stamp (no role) passed the server's money rule of its time.
bool authorHoldsFinanceRight(const QVariantMap &raw);

// The rule for one pulled row of a team, applied inside the engine's
// transaction before the row is written: false to leave it unapplied. A
// money row needs an author with the right; the money columns of an order,
// person or assignment are taken from its money record when there is one,
// else from the row only when its author holds the right, else they keep
// their local values. A record whose money record holds money is not erased
// by an author without the right.
bool admitTeamRow(Database &db, const QString &table, qint64 id, bool deleted, const QVariantMap &raw, std::optional<Row> *map);

// Before a push. With the right (or in the own workspace): the money records
// made here without being queued (an upgrade, a pulled older row) are queued.
// Without it in a team: money rows changed here, which the server would
// refuse, are put back to the server's copy (or removed when it has none).
QCoro::Task<void> prepareMoneyPush();

} // namespace tarvolen
