#include "dailyplan.h"

namespace tarvolen {

QCoro::Task<void> DailyPlan::planDailyDigest()
{
    co_return;
}

} // namespace tarvolen
