// The notification service's alarms of one record: start, deadline, nags and checklist steps.
#include "notificationservice.h"

#include "alarmplan.h"
#include "notificationids.h"

namespace tarvolen {

namespace {

QCoro::Task<bool> queueAll(NotificationService &service, QList<PlannedAlarm> alarms)
{
    bool any = false;
    for (const PlannedAlarm &a : alarms) {
        const bool queued = co_await service.scheduleNotification(a.key, a.title, a.body, a.at, QString(), a.loud);
        any = any || queued;
    }
    co_return any;
}

QCoro::Task<void> cancelAll(NotificationService &service, QList<NotificationKey> keys)
{
    for (const NotificationKey &key : keys)
        co_await service.cancelNotification(key);
}

} // namespace

QCoro::Task<bool> NotificationService::scheduleStartAlarms(qint64 id, QString title, QString datetime, QString location)
{
    co_await initNotifications();
    co_await cancelStartAlarms(id);
    const AlarmSwitches switches = AlarmSwitches::read();
    if (!switches.deadlines)
        co_return false;
    const QDateTime start = readAlarmDate(datetime);
    if (!start.isValid())
        co_return false;
    QList<PlannedAlarm> plan = startAlarmPlan(id, title, start, location, switches);
    const bool any = co_await queueAll(*this, std::move(plan));
    co_return any;
}

QCoro::Task<void> NotificationService::cancelStartAlarms(qint64 id)
{
    co_await initNotifications();
    co_await cancelAll(*this, startAlarmKeys(id));
}

QCoro::Task<bool> NotificationService::scheduleDeadlineAlarms(qint64 id, QString title, QString deadline)
{
    co_await initNotifications();
    co_await cancelDeadlineAlarms(id);
    const AlarmSwitches switches = AlarmSwitches::read();
    if (!switches.deadlines)
        co_return false;
    const QDateTime due = readAlarmDate(deadline);
    if (!due.isValid())
        co_return false;
    QList<PlannedAlarm> plan = deadlineAlarmPlan(id, title, due, switches);
    const bool any = co_await queueAll(*this, std::move(plan));
    co_return any;
}

QCoro::Task<void> NotificationService::cancelDeadlineAlarms(qint64 id)
{
    co_await initNotifications();
    co_await cancelAll(*this, deadlineAlarmKeys(id));
}

QCoro::Task<bool> NotificationService::scheduleEscalationAlarms(NagKey nagKey, qint64 id, QString title, QDateTime base)
{
    co_await initNotifications();
    QList<NotificationKey> nags{nagKey(id, 0), nagKey(id, 1)};
    co_await cancelAll(*this, std::move(nags));
    QList<PlannedAlarm> plan = escalationAlarmPlan(nagKey, id, title, base, AlarmSwitches::read());
    const bool any = co_await queueAll(*this, std::move(plan));
    co_return any;
}

QCoro::Task<bool> NotificationService::scheduleStageAlarm(qint64 id, int slot, QString orderTitle, QString stepTitle,
                                                          QDateTime at)
{
    co_await initNotifications();
    QList<PlannedAlarm> plan = stageAlarmPlan(id, slot, orderTitle, stepTitle, at, AlarmSwitches::read());
    const bool any = co_await queueAll(*this, std::move(plan));
    co_return any;
}

QCoro::Task<void> NotificationService::cancelStageAlarms(qint64 id)
{
    co_await initNotifications();
    co_await cancelAll(*this, stageAlarmKeys(id));
}

QCoro::Task<void> NotificationService::cancelOrderAlarms(qint64 id)
{
    co_await initNotifications();
    co_await cancelAll(*this, orderAlarmKeys(id));
}

} // namespace tarvolen
