#include "cacheddatabase.h"

#include <QRegularExpression>
#include <QSet>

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

// What a write may have changed, dropped from the cache before it runs; a
// transaction's writes are also noted here, to be dropped again at its end.
struct Written
{
    QSet<QString> tables;
    bool unplaced = false;
};

// A write to one table drops its reads, the reads it cannot place and the
// sync triggers' table.
void dropTable(const QString &table, Written *noted)
{
    if (noted)
        noted->tables.insert(table);
    QueryCache::instance().invalidate(table);
}

void dropAll(Written *noted)
{
    if (noted)
        noted->unplaced = true;
    QueryCache::instance().clear();
}

void dropForExecute(const QString &sql, Written *noted)
{
    if (!createsIfMissing(sql))
        dropAll(noted);
}

void dropForDelete(const QString &sql, Written *noted)
{
    if (const QString table = deletedTable(sql); !table.isEmpty())
        dropTable(table, noted);
    else
        dropAll(noted);
}

void dropAgain(const Written &written)
{
    if (written.unplaced) {
        QueryCache::instance().clear();
        return;
    }
    for (const QString &table : written.tables)
        QueryCache::instance().invalidate(table);
}

// The connection a transaction's action writes through: each statement goes
// to the bare connection, and what it may have changed is dropped from the
// cache at once (a read through the wrapper in the middle sees the write)
// and again once the transaction is over (what such a read kept).
class WriteNoting final : public Database
{
public:
    explicit WriteNoting(Database &inner) : m_inner(inner) {}

    Rows query(const QString &table, const QStringList &columns, const QString &where, const QVariantList &whereArgs,
               const QString &orderBy, int limit) override
    {
        return m_inner.query(table, columns, where, whereArgs, orderBy, limit);
    }
    Rows rawQuery(const QString &sql, const QVariantList &args) override { return m_inner.rawQuery(sql, args); }
    void scan(const QString &sql, const QVariantList &args, const std::function<void(const RowCursor &)> &each) override
    {
        m_inner.scan(sql, args, each);
    }
    void execute(const QString &sql) override
    {
        dropForExecute(sql, &m_written);
        m_inner.execute(sql);
    }
    qint64 insert(const QString &table, const Row &values, Conflict conflict) override
    {
        dropTable(table, &m_written);
        return m_inner.insert(table, values, conflict);
    }
    int update(const QString &table, const Row &values, const QString &where, const QVariantList &whereArgs) override
    {
        dropTable(table, &m_written);
        return m_inner.update(table, values, where, whereArgs);
    }
    int remove(const QString &table, const QString &where, const QVariantList &whereArgs) override
    {
        dropTable(table, &m_written);
        return m_inner.remove(table, where, whereArgs);
    }
    qint64 rawInsert(const QString &sql, const QVariantList &args) override
    {
        dropAll(&m_written);
        return m_inner.rawInsert(sql, args);
    }
    int rawUpdate(const QString &sql, const QVariantList &args) override
    {
        dropAll(&m_written);
        return m_inner.rawUpdate(sql, args);
    }
    int rawDelete(const QString &sql, const QVariantList &args) override
    {
        dropForDelete(sql, &m_written);
        return m_inner.rawDelete(sql, args);
    }
    void transaction(const std::function<void(Database &txn)> &action) override
    {
        m_inner.transaction([&](Database &) { action(*this); });
    }
    void close() override
    {
        dropAll(&m_written);
        m_inner.close();
    }
    bool isOpen() const override { return m_inner.isOpen(); }
    QString path() const override { return m_inner.path(); }

    const Written &written() const { return m_written; }

private:
    Database &m_inner;
    Written m_written;
};

} // namespace

void CachedDatabase::execute(const QString &sql)
{
    dropForExecute(sql, nullptr);
    m_inner->execute(sql);
}

qint64 CachedDatabase::insert(const QString &table, const Row &values, Conflict conflict)
{
    dropTable(table, nullptr);
    return m_inner->insert(table, values, conflict);
}

int CachedDatabase::update(const QString &table, const Row &values, const QString &where, const QVariantList &whereArgs)
{
    dropTable(table, nullptr);
    return m_inner->update(table, values, where, whereArgs);
}

int CachedDatabase::remove(const QString &table, const QString &where, const QVariantList &whereArgs)
{
    dropTable(table, nullptr);
    return m_inner->remove(table, where, whereArgs);
}

qint64 CachedDatabase::rawInsert(const QString &sql, const QVariantList &args)
{
    dropAll(nullptr);
    return m_inner->rawInsert(sql, args);
}

int CachedDatabase::rawUpdate(const QString &sql, const QVariantList &args)
{
    dropAll(nullptr);
    return m_inner->rawUpdate(sql, args);
}

int CachedDatabase::rawDelete(const QString &sql, const QVariantList &args)
{
    dropForDelete(sql, nullptr);
    return m_inner->rawDelete(sql, args);
}

void CachedDatabase::transaction(const std::function<void(Database &txn)> &action)
{
    // Reads through this wrapper in the middle may have kept rows the
    // transaction wrote; those tables are dropped whether it commits or not.
    WriteNoting txn(*m_inner);
    try {
        m_inner->transaction([&](Database &) { action(txn); });
    } catch (...) {
        dropAgain(txn.written());
        throw;
    }
    dropAgain(txn.written());
}

void CachedDatabase::close()
{
    QueryCache::instance().clear();
    if (m_inner)
        m_inner->close();
}

} // namespace tarvolen
