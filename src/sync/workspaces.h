#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace tarvolen {

// A team id as it may enter a file name or a filter: [A-Za-z0-9-]{1,64}.
bool isSafeTeamId(const QString &teamId);

// "team_" + the team id in the team workspace, else "own".
QString workspaceScope();

QCoro::Task<void> snapshotOwnWorkspace();
QCoro::Task<void> deleteOwnSnapshot();
QCoro::Task<bool> loadOwnSnapshot();
// False when the workspace has no snapshot. Replaces the synced tables and
// sync_state in one transaction; a snapshot table that exists but does not
// read fails the load and leaves the live tables as they were.
QCoro::Task<bool> loadWorkspaceSnapshot(const QString &scope);
QCoro::Task<std::unique_ptr<Database>> openDatabaseReadOnly(const QString &path);
// The cursor of the workspace active now, and the legacy one.
QCoro::Task<void> resetPullCursor();
QCoro::Task<void> raiseIdSequences();
// Every row to send again; in a team without the finance right, the money rows stay as they are.
QCoro::Task<int> markAllDirty();
QCoro::Task<void> setTeamWorkspace(QString teamId, QString teamName, QString role, QString teamKey);
QCoro::Task<void> clearTeamWorkspace();
// Both wait for a running cycle and hold the engine until restartSync; any
// failure keeps the previous workspace, its preference and its tables.
QCoro::Task<void> switchToTeamWorkspace();
QCoro::Task<void> switchToOwnWorkspace();

} // namespace tarvolen
