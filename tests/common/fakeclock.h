#pragma once

#include "platform/clock.h"

namespace tarvolen::test {

// Makes a fake clock the process clock for tests that never put it back
// themselves. The clock it replaces is freed; the last one stays until exit.
inline FakeClock *installFakeClock(const QDateTime &start = FakeClock().now())
{
    static FakeClock *installed = nullptr;
    auto *next = new FakeClock(start);
    Clock::setInstance(next);
    delete installed;
    installed = next;
    return next;
}

} // namespace tarvolen::test
