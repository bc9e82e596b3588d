#pragma once

#include "datachange.h"
#include "platform/clock.h"
#include "querycache.h"

#include <QDate>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tarvolen {

// What a screen made of the rows depends on: an announced change or any
// write moves it, and the day moves due dates and overdue counts. A screen
// made again at the same key may show what the last one made.
struct DataStateKey
{
    int dataVersion = 0;
    quint64 writes = 0;
    QDate day;
    bool operator==(const DataStateKey &) const = default;
};

inline DataStateKey currentDataStateKey()
{
    return DataStateKey{DataVersion::instance().value(), QueryCache::instance().generation(),
                        Clock::instance().now().date()};
}

// What a result reads, narrower than the whole data state: the write
// generations of its own tables, and the day. A write to any other table
// leaves a result made at the same key good.
struct TablesStateKey
{
    QList<quint64> generations;
    QDate day;
    bool operator==(const TablesStateKey &) const = default;
};

inline TablesStateKey currentTablesStateKey(std::initializer_list<QString> tables)
{
    TablesStateKey key{{}, Clock::instance().now().date()};
    key.generations.reserve(qsizetype(tables.size()));
    for (const QString &table : tables)
        key.generations.append(QueryCache::instance().tableGeneration(table));
    return key;
}

// What was made of the rows at one data state (or a narrower `Key`), kept
// for the screens made again at it; `reads` counts how often it had to be
// made (for tests).
template <typename T, typename Key = DataStateKey>
struct KeptAtDataState
{
    std::optional<Key> key;
    T value{};
    int reads = 0;

    // The kept value when it was made at `state`, else null.
    const T *at(const Key &state) const { return key && *key == state ? &value : nullptr; }
    // `state` is the key taken before the read: a write during it leaves what is kept stale.
    void keep(const Key &state, T made)
    {
        ++reads;
        key = state;
        value = std::move(made);
    }
};

} // namespace tarvolen
