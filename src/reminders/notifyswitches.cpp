#include "notifyswitches.h"

#include "alarmplanner.h"
#include "dailyplan.h"
#include "notificationservice.h"
#include "platform/prefs.h"

namespace tarvolen {

const QList<NotifySwitch> &notifySwitches()
{
    static const QList<NotifySwitch> list = {
        {QStringLiteral("notif_deadlines"), true}, {QStringLiteral("notif_stages"), true},
        {QStringLiteral("notif_next_up"), true},   {QStringLiteral("notif_escalation"), true},
        {QStringLiteral("notif_digest"), false},   {QStringLiteral("notify_popup"), true},
        {QStringLiteral("notify_sound"), true},    {QStringLiteral("notify_barge"), false},
    };
    return list;
}

bool notifySwitchDefault(const QString &key)
{
    for (const NotifySwitch &s : notifySwitches())
        if (s.key == key)
            return s.fallback;
    return true;
}

QCoro::Task<void> applyNotifySwitch(const QString &key, bool value)
{
    Prefs::instance().setValue(key, value);
    NotificationService &service = NotificationService::instance();
    if (key == QLatin1String("notif_digest")) {
        if (value) {
            co_await service.requestNotificationPermissions();
            co_await DailyPlan::planDailyDigest();
        } else {
            co_await service.cancelDailyDigest();
        }
    } else if (key == QLatin1String("notif_next_up")) {
        // A switch does not change the rows, so the pass must not skip on them.
        if (value)
            co_await AlarmPlanner::resyncAllAlarms(AlarmPlanner::Resync::Always);
        else
            co_await service.hideNextUpLine();
    } else if (key == QLatin1String("notif_escalation") || key == QLatin1String("notif_deadlines")
               || key == QLatin1String("notif_stages")) {
        // The pass cancels what a switched-off kind no longer asks for and plans what an
        // enabled one does; unchanged rows would make it skip.
        co_await AlarmPlanner::resyncAllAlarms(AlarmPlanner::Resync::Always);
    }
}

NotifyHooks &NotifyHooks::instance()
{
    static NotifyHooks hooks;
    return hooks;
}

} // namespace tarvolen
