#pragma once

#include "platform/clock.h"
#include "platform/random.h"

#include <memory>
#include <utility>

namespace tarvolen::test {

// Makes a new fake the process clock and lends it back: the process owns it,
// so it goes when the next clock (or nullptr) is set, or at exit.
template<class T = FakeClock, class... Args>
T &useClock(Args &&...args)
{
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T &fake = *owned;
    Clock::setInstance(std::move(owned));
    return fake;
}

// The same for the random source.
template<class T, class... Args>
T &useRandom(Args &&...args)
{
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T &fake = *owned;
    Random::setInstance(std::move(owned));
    return fake;
}

// For tests that never put the clock back themselves.
inline FakeClock *installFakeClock(const QDateTime &start = FakeClock().now())
{
    return &useClock(start);
}

} // namespace tarvolen::test
