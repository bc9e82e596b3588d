#include "clock.h"

#include <chrono>

namespace tarvolen {

namespace {
SystemClock g_system;
std::unique_ptr<Clock> g_ownedClock;
Clock *g_clock = &g_system;
} // namespace

Clock &Clock::instance() { return *g_clock; }
void Clock::setInstance(std::unique_ptr<Clock> clock)
{
    // The new clock is in place before the old one goes, so "now" is never dangling.
    std::unique_ptr<Clock> old = std::move(g_ownedClock);
    g_ownedClock = std::move(clock);
    g_clock = g_ownedClock ? g_ownedClock.get() : &g_system;
}

QDateTime SystemClock::now() const
{
    const qint64 us = microsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(us / 1000);
}

qint64 SystemClock::microsSinceEpoch() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace tarvolen
