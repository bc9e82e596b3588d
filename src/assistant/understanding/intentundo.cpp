#include "intentundo.h"

namespace tarvolen {

ColumnSnapshot snapshotColumns(const QString &table, const Row &row, const QStringList &columns)
{
    ColumnSnapshot s;
    s.table = table;
    s.id = row.value(QStringLiteral("id")).toLongLong();
    for (const QString &c : columns) {
        const QVariant v = row.value(c);
        s.values.insert(c, v.isNull() || !v.isValid() ? QVariant(QString()) : v);
    }
    return s;
}

void writeBackColumns(Database &db, const ColumnSnapshot &snapshot)
{
    if (snapshot.values.isEmpty())
        return;
    db.update(snapshot.table, snapshot.values, QStringLiteral("id = ?"), {snapshot.id});
}

} // namespace tarvolen
