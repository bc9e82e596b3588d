#pragma once

#include <QString>
#include <QStringList>

namespace tarvolen {

// The record kinds of a team that are money: written only by the owner and
// admins. The server gates the same kinds by their table name, which it can
// read; their payload it cannot.
const QStringList &teamMoneyTables();
bool isTeamMoneyTable(const QString &table);

// Whether this device may send rows of `table` in the active workspace.
bool maySendInWorkspace(const QString &table);

} // namespace tarvolen
