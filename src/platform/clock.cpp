#include "clock.h"

#include <chrono>

namespace tarvolen {

namespace {
SystemClock g_system;
Clock *g_clock = &g_system;
} // namespace

Clock &Clock::instance() { return *g_clock; }
void Clock::setInstance(Clock *clock) { g_clock = clock ? clock : &g_system; }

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
