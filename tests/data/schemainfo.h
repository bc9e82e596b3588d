#pragma once

#include "data/database.h"

#include <QMap>
#include <QSet>

namespace tarvolen::test {

// What a file's schema holds, in a form two files can be compared by.
struct SchemaInfo
{
    QMap<QString, QSet<QString>> columns; // table -> "name type notnull default pk"
    QMap<QString, QString> indexes;       // index -> "table(columns)"
    QSet<QString> triggers;
    int userVersion = 0;

    static SchemaInfo read(Database &db)
    {
        SchemaInfo s;
        for (const Row &t : db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            const QString table = t.value(QStringLiteral("name")).toString();
            QSet<QString> cols;
            for (const Row &c : db.rawQuery(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'))) {
                cols.insert(QStringLiteral("%1 %2 %3 %4 %5")
                                .arg(c.value(QStringLiteral("name")).toString(), c.value(QStringLiteral("type")).toString())
                                .arg(c.value(QStringLiteral("notnull")).toInt())
                                .arg(c.value(QStringLiteral("dflt_value")).toString())
                                .arg(c.value(QStringLiteral("pk")).toInt()));
            }
            s.columns.insert(table, cols);
        }
        for (const Row &i : db.rawQuery(QStringLiteral(
                 "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex%'"))) {
            const QString name = i.value(QStringLiteral("name")).toString();
            QStringList cols;
            for (const Row &c : db.rawQuery(QStringLiteral("PRAGMA index_info(") + name + QLatin1Char(')')))
                cols << c.value(QStringLiteral("name")).toString();
            s.indexes.insert(name, i.value(QStringLiteral("tbl_name")).toString() + QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
        for (const Row &t : db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            s.triggers.insert(t.value(QStringLiteral("name")).toString());
        s.userVersion = int(firstValue(db.rawQuery(QStringLiteral("PRAGMA user_version")), QStringLiteral("user_version")).toLongLong());
        return s;
    }
};

} // namespace tarvolen::test
