#pragma once

#include "datachange.h"
#include "platform/clock.h"
#include "querycache.h"

#include <QDate>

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

} // namespace tarvolen
