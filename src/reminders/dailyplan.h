#pragma once

#include <QCoroTask>

namespace tarvolen {

// The 09:00 "план на день" notification.
class DailyPlan
{
public:
    // Queues the next 09:00 by the calendar when the digest switch is on; the
    // text is composed when it fires. Never throws.
    static QCoro::Task<void> planDailyDigest();
};

} // namespace tarvolen
