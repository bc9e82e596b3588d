#pragma once

#include "platform/notifier.h"

#include <QDateTime>
#include <QString>
#include <QCoroTask>

namespace tarvolen {

// The 09:00 "план на день" notification.
class DailyPlan
{
public:
    // Queues the next 09:00 by the calendar when the digest switch is on; the
    // text is composed when it fires. Never throws.
    static QCoro::Task<void> planDailyDigest();
    // The next 09:00 after `now`: today's while it is ahead, else tomorrow's by the calendar.
    static QDateTime nextPlanMoment(const QDateTime &now);
    // The plan's text from the orders as they stand at `now`.
    static QCoro::Task<QString> composeDailyPlanText(QDateTime now);
    // Called by the queue as the plan fires: writes its text, then plans the next morning.
    static QCoro::Task<DesktopNotification> composeAtFire(DesktopNotification notification);
};

} // namespace tarvolen
