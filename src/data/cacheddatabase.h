#pragma once

#include "database.h"

#include <memory>

namespace tarvolen {

// The write-through wrapper every caller gets: table queries are answered from
// QueryCache, every write drops what it may have changed. It holds no data of its own.
class CachedDatabase final : public Database
{
public:
    explicit CachedDatabase(std::unique_ptr<Database> inner);
    ~CachedDatabase() override;

    Rows query(const QString &table, const QStringList &columns = {}, const QString &where = {},
               const QVariantList &whereArgs = {}, const QString &orderBy = {}, int limit = -1) override;
    Rows rawQuery(const QString &sql, const QVariantList &args = {}) override;
    void scan(const QString &sql, const QVariantList &args, const std::function<void(const RowCursor &)> &each) override;
    void execute(const QString &sql) override;
    qint64 insert(const QString &table, const Row &values, Conflict conflict = Conflict::None) override;
    int update(const QString &table, const Row &values, const QString &where = {},
               const QVariantList &whereArgs = {}) override;
    int remove(const QString &table, const QString &where = {}, const QVariantList &whereArgs = {}) override;
    qint64 rawInsert(const QString &sql, const QVariantList &args = {}) override;
    int rawUpdate(const QString &sql, const QVariantList &args = {}) override;
    int rawDelete(const QString &sql, const QVariantList &args = {}) override;
    // The action's statements go to the bare connection, bypassing the cache;
    // after it, and on failure, the cache drops what they may have changed
    // (the tables they name, or everything for a statement it cannot place).
    void transaction(const std::function<void(Database &txn)> &action) override;
    void close() override;
    bool isOpen() const override { return m_inner && m_inner->isOpen(); }
    QString path() const override { return m_inner ? m_inner->path() : QString(); }

    Database &inner() { return *m_inner; }

private:
    std::unique_ptr<Database> m_inner;
};

} // namespace tarvolen
