#include "recordid.h"

#include "platform/clock.h"
#include "platform/random.h"

#include <mutex>

namespace tarvolen {

namespace {
qint64 g_lastIssued = 0;
// A restore upgrades its candidate copy on a worker thread, and the upgrade
// issues identifiers too.
std::mutex g_lock;
}

qint64 newRecordId()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    const qint64 millis = Clock::instance().microsSinceEpoch() / 1000;
    const qint64 seconds = millis / 1000;
    const qint64 r = qint64(Random::instance().below(quint64(1) << 20));
    const qint64 candidate = seconds * (qint64(1) << 20) + r;
    g_lastIssued = candidate > g_lastIssued ? candidate : g_lastIssued + 1;
    return g_lastIssued;
}

void resetRecordIdsForTest()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_lastIssued = 0;
}

} // namespace tarvolen
