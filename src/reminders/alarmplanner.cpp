#include "alarmplanner.h"

namespace tarvolen {

QCoro::Task<void> AlarmPlanner::resyncAllAlarms(Resync)
{
    co_return;
}

} // namespace tarvolen
