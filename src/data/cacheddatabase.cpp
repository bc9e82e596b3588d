#include "cacheddatabase.h"

#include <QRegularExpression>

#include "querycache.h"

#include <algorithm>

namespace tarvolen {

CachedDatabase::CachedDatabase(std::unique_ptr<Database> inner)
    : m_inner(std::move(inner))
{
}

CachedDatabase::~CachedDatabase() = default;

Rows CachedDatabase::query(const QString &table, const QStringList &columns, const QString &where,
                           const QVariantList &whereArgs, const QString &orderBy, int limit)
{
    auto &cache = QueryCache::instance();
    const QString key = QueryCache::keyFor(table, columns, where, whereArgs, orderBy, limit);
    if (auto hit = cache.lookup(key))
        return *hit;
    Rows rows = m_inner->query(table, columns, where, whereArgs, orderBy, limit);
    // A subquery may read another table: then any write drops the rows.
    const auto readsOther = [](const QString &part) { return part.contains(QLatin1String("select"), Qt::CaseInsensitive); };
    const bool other = readsOther(where) || readsOther(orderBy)
                       || std::any_of(columns.begin(), columns.end(), readsOther);
    return cache.store(key, rows, other ? QString() : table);
}

Rows CachedDatabase::rawQuery(const QString &sql, const QVariantList &args) { return m_inner->rawQuery(sql, args); }

void CachedDatabase::scan(const QString &sql, const QVariantList &args, const std::function<void(const RowCursor &)> &each)
{
    m_inner->scan(sql, args, each);
}

namespace {

// The one table a plain "DELETE FROM t ..." removes rows from (what follows
// only reads), or empty when the statement is not of that shape.
QString deletedTable(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*DELETE\s+FROM\s+([A-Za-z_][A-Za-z0-9_]*)(\s|;|$))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Creating a table or an index only if it is not there changes no row.
bool createsIfMissing(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?(TABLE|INDEX)\s+IF\s+NOT\s+EXISTS\s)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch() && !sql.contains(QLatin1Char(';'));
}

} // namespace

void CachedDatabase::execute(const QString &sql)
{
    if (!createsIfMissing(sql))
        QueryCache::instance().clear();
    m_inner->execute(sql);
}

qint64 CachedDatabase::insert(const QString &table, const Row &values, Conflict conflict)
{
    QueryCache::instance().invalidate(table);
    return m_inner->insert(table, values, conflict);
}

int CachedDatabase::update(const QString &table, const Row &values, const QString &where, const QVariantList &whereArgs)
{
    QueryCache::instance().invalidate(table);
    return m_inner->update(table, values, where, whereArgs);
}

int CachedDatabase::remove(const QString &table, const QString &where, const QVariantList &whereArgs)
{
    QueryCache::instance().invalidate(table);
    return m_inner->remove(table, where, whereArgs);
}

qint64 CachedDatabase::rawInsert(const QString &sql, const QVariantList &args)
{
    QueryCache::instance().clear();
    return m_inner->rawInsert(sql, args);
}

int CachedDatabase::rawUpdate(const QString &sql, const QVariantList &args)
{
    QueryCache::instance().clear();
    return m_inner->rawUpdate(sql, args);
}

int CachedDatabase::rawDelete(const QString &sql, const QVariantList &args)
{
    // Dropped as a remove() of the same table is: its reads, the reads it
    // cannot place and the sync triggers' table.
    if (const QString table = deletedTable(sql); !table.isEmpty())
        QueryCache::instance().invalidate(table);
    else
        QueryCache::instance().clear();
    return m_inner->rawDelete(sql, args);
}

void CachedDatabase::transaction(const std::function<void(Database &txn)> &action)
{
    auto &cache = QueryCache::instance();
    cache.clear();
    try {
        m_inner->transaction(action);
    } catch (...) {
        cache.clear();
        throw;
    }
    cache.clear();
}

void CachedDatabase::close()
{
    QueryCache::instance().clear();
    if (m_inner)
        m_inner->close();
}

} // namespace tarvolen
