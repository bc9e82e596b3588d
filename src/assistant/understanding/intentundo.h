#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>

namespace tarvolen {

// Columns of one row as they stood before an intent's write, so that its
// undo writes them back in one statement.
struct ColumnSnapshot
{
    QString table;
    qint64 id = 0;
    Row values; // a column that was absent or NULL is kept as ""
};

ColumnSnapshot snapshotColumns(const QString &table, const Row &row, const QStringList &columns);
// Inside the caller's transaction; nothing when no column was kept.
void writeBackColumns(Database &db, const ColumnSnapshot &snapshot);

} // namespace tarvolen
