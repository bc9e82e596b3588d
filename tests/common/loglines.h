#pragma once

#include "diagnostics/log/logservice.h"

namespace tarvolen::test {

// How many lines of the log kept in memory contain `needle`.
inline int countLogLines(const QString &needle)
{
    int n = 0;
    for (const QString &line : LogService::instance().lines())
        if (line.contains(needle))
            ++n;
    return n;
}

} // namespace tarvolen::test
