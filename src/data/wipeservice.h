#pragma once

#include "database.h"
#include "fileseams.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace tarvolen {

// The user's wipe: every row of the synced tables, with change capture on so
// the deletions reach the other devices; also the assistant conversation and
// the external income. Answers the number of deleted synced rows. One
// transaction: a failure deletes nothing and reaches the caller.
QCoro::Task<int> wipeBusinessData();

// The danger-zone action: asks, wipes, signals. Answers the snack text, none
// when the user did not confirm.
QCoro::Task<std::optional<QString>> confirmWipeBusinessData(Confirmation confirm);

// Appends a message to the assistant conversation; the assistant screen plugs
// in its own so the message also shows at once.
using ChatAppender = std::function<QCoro::Task<void>(const QString &role, const QString &text)>;
void setChatAppender(ChatAppender appender);

// Once per run, when the assistant loads its conversation: merges duplicate
// clients and removes expenses of orders that no longer exist, then reports.
// Never fails.
QCoro::Task<void> runStartupHygiene();
void resetStartupHygieneForTest();

// A duplicate's missing contact fields go to the survivor, its dossier is
// appended, its orders move over, and it goes to the trash (never a hard
// delete, so it can be restored). Answers the number of merged duplicates.
int mergeDuplicateClients(Database &db);
// Deletes nothing while a team's base is open.
int deleteOrphanExpenses(Database &db);

QString clientPhoneKey(const QVariant &phone);
QString clientNameKey(const QVariant &name);

} // namespace tarvolen
