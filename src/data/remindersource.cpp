#include "databaseservice.h"

namespace tarvolen {

Rows DatabaseService::listReminderSourceRows(Database &db)
{
    return db.rawQuery(QStringLiteral(
        "SELECT id, title, datetime, deadline, location, status, checklist FROM notes "
        "WHERE deletedAt IS NULL AND ((datetime IS NOT NULL AND datetime <> '') "
        "OR (deadline IS NOT NULL AND deadline <> '') OR (checklist IS NOT NULL AND checklist <> ''))"));
}

QCoro::Task<Rows> DatabaseService::listReminderSourceRows()
{
    auto db = co_await getDatabase();
    Rows rows = listReminderSourceRows(*db);
    co_return rows;
}

} // namespace tarvolen
