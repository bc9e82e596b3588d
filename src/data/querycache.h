#pragma once

#include "database.h"

#include <QHash>
#include <optional>

namespace tarvolen {

// Process-wide cache of table query results. A write to a known table drops
// that table's results only (the others may be whole tables, dear to read
// and to free); any other write empties it. Bounded by key count: at 256
// keys it empties completely (no LRU).
class QueryCache
{
public:
    static constexpr int kMaxKeys = 256;
    static QueryCache &instance();

    std::optional<Rows> lookup(const QString &key) const;
    // `table` is the one table the rows come from; empty when they may
    // depend on any (a subquery), so that any write drops them. Returns the
    // rows as kept: those equal to a row of the key's last read are that
    // row's shared map, so the books and screens still holding the last read
    // and the callers of this one share one copy.
    Rows store(const QString &key, const Rows &rows, const QString &table = {});
    void clear();
    // Before a write to `table`: its results go, and those the sync
    // triggers' own table holds, which every write may touch.
    void invalidate(const QString &table);
    int size() const { return int(m_entries.size()); }
    // Results a clear took out, not yet freed: freeing thousands of rows
    // (and the allocator's merging of their memory that follows) would hold
    // back the frame that shows the write, so they go a moment later, on the
    // event loop.
    static constexpr int kReleaseDelayMs = 250;
    int pendingRelease() const { return int(m_cleared.size()); }
    void releaseCleared();
    // Freeing this many rows at once gives the allocator's free pages back.
    static constexpr int kTrimAfterRows = 2000;
    // A result this long is matched against the key's last read; a shorter
    // one costs little to hold twice.
    static constexpr int kShareMinRows = 32;
    // Keys whose last read is kept to be matched, for tests.
    int lastReadKeys() const { return int(m_lastRead.size()); }
    // Counters for tests and the benchmark.
    qint64 hits() const { return m_hits; }
    qint64 misses() const { return m_misses; }
    // Moves at every clear, so every write but to the app's own bookkeeping
    // (the telemetry queue, the assistant's conversation, which no derived
    // figure reads): a result derived from cached rows is stale once it
    // moved (an overflow does not move it).
    quint64 generation() const { return m_dataGeneration; }
    // As generation(), but kept where every write since was to `table`: the
    // key of a result that never reads that table (the money figures and the
    // important events the start files beside them).
    quint64 generationApartFrom(const QString &table) const { return m_dataGeneration - m_dataMovesBy.value(table); }
    // Moves at every write that may have changed `table`'s rows: a result
    // derived from that table alone is stale once it moved.
    quint64 tableGeneration(const QString &table) const;

    // The key of one table query. Every part is written so that no two
    // different queries share a key: texts are length-prefixed, and list
    // elements compare by their text, so [1, 2] and ["1", "2"] do share one.
    static QString keyFor(const QString &table, const QStringList &columns, const QString &where,
                          const QVariantList &whereArgs, const QString &orderBy, int limit);

private:
    struct Entry
    {
        Rows rows;
        QString table;
    };
    void releaseLater(QHash<QString, Entry> &&entries);
    QHash<QString, Entry> m_entries;
    QList<QHash<QString, Entry>> m_cleared;
    // The last read of each long result, kept past a clear while someone
    // else still holds its rows.
    QHash<QString, Rows> m_lastRead;
    void dropUnheldLastReads();
    bool m_releaseDue = false;
    QHash<QString, quint64> m_tableWrites;
    // How often a write to each table moved the data generation.
    QHash<QString, quint64> m_dataMovesBy;
    quint64 m_lastClear = 0;
    mutable qint64 m_hits = 0;
    mutable qint64 m_misses = 0;
    quint64 m_generation = 0;
    quint64 m_dataGeneration = 0;
};

} // namespace tarvolen
