#pragma once

#include "platform/apperror.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace tarvolen {

// A record crosses every boundary as a map keyed by its column names.
using Row = QVariantMap;
using Rows = QList<Row>;

// A failed statement. The message is SQLite's; it never carries a key.
class DbError : public AppError
{
public:
    DbError(int sqliteCode, const QString &message)
        : AppError(QStringLiteral("db_error"), message)
        , m_sqliteCode(sqliteCode)
    {
    }
    int sqliteCode() const { return m_sqliteCode; } // extended result code
    int primaryCode() const { return m_sqliteCode & 0xff; }

private:
    int m_sqliteCode;
};

enum class Conflict { None, Rollback, Abort, Fail, Ignore, Replace };

// One row of a typed read (Database::scan), valid only inside the callback.
// Columns are found by name once (`column`) and then read by that index.
class RowCursor
{
public:
    virtual ~RowCursor() = default;
    // The index of a result column, -1 when the result has none by that name.
    virtual int column(const char *name) const = 0;
    // A missing column (-1) reads as NULL.
    virtual bool isNull(int column) const = 0;
    virtual QString text(int column) const = 0; // NULL gives a null QString
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    // The column as query() reads it: an integer, a double, a text, bytes or null.
    virtual QVariant value(int column) const = 0;
};

// The database interface shared by the SQLite connection and its caching
// wrapper, so callers cannot tell them apart. Every statement is prepared and
// its values bound; no value is ever spliced into SQL text.
class Database
{
public:
    virtual ~Database() = default;

    // `columns` empty means all columns; `limit` < 0 means none.
    virtual Rows query(const QString &table, const QStringList &columns = {}, const QString &where = {},
                       const QVariantList &whereArgs = {}, const QString &orderBy = {}, int limit = -1) = 0;
    virtual Rows rawQuery(const QString &sql, const QVariantList &args = {}) = 0;
    // Steps through the result of `sql`, handing each row to `each` as it
    // comes, for reads too long to hold as maps. Never cached; `each` must not
    // run statements on this database.
    virtual void scan(const QString &sql, const QVariantList &args, const std::function<void(const RowCursor &)> &each) = 0;
    // One or more statements without arguments.
    virtual void execute(const QString &sql) = 0;
    virtual qint64 insert(const QString &table, const Row &values, Conflict conflict = Conflict::None) = 0;
    virtual int update(const QString &table, const Row &values, const QString &where = {},
                       const QVariantList &whereArgs = {}) = 0;
    virtual int remove(const QString &table, const QString &where = {}, const QVariantList &whereArgs = {}) = 0;
    virtual qint64 rawInsert(const QString &sql, const QVariantList &args = {}) = 0;
    virtual int rawUpdate(const QString &sql, const QVariantList &args = {}) = 0;
    virtual int rawDelete(const QString &sql, const QVariantList &args = {}) = 0;
    // Runs `action` in one transaction; any exception rolls it back and propagates.
    virtual void transaction(const std::function<void(Database &txn)> &action) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString path() const = 0;
};

// Convenience readers for the first row of a result.
inline QVariant firstValue(const Rows &rows, const QString &column)
{
    return rows.isEmpty() ? QVariant() : rows.first().value(column);
}

} // namespace tarvolen
