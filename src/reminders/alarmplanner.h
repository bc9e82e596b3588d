#pragma once

#include <QCoroTask>

namespace tarvolen {

// Turns the dates of orders and other dated notes into desktop alarms.
class AlarmPlanner
{
public:
    enum class Resync {
        IfChanged, // skipped when this process already planned the same rows today
        Always,    // a switch changed: plan again whatever the rows say
    };

    // Plans every alarm again (and cancels what is no longer planned), then the
    // next-up line. Never throws; one pass at a time, a request meanwhile queues one more.
    static QCoro::Task<void> resyncAllAlarms(Resync mode = Resync::IfChanged);
};

} // namespace tarvolen
