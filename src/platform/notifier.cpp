#include "notifier.h"

#include "dbusnotifier.h"

#include <algorithm>
#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<Notifier> g_notifier;
}

QString NotificationKey::text() const
{
    return kind + QLatin1Char(':') + QString::number(record) + QLatin1Char(':') + slot;
}

Notifier &Notifier::instance()
{
    if (!g_notifier)
        g_notifier = std::make_unique<DbusNotifier>();
    return *g_notifier;
}

void Notifier::setInstance(Notifier *notifier) { g_notifier.reset(notifier); }

NotifierEvents &NotifierEvents::instance()
{
    static NotifierEvents *events = new NotifierEvents;
    return *events;
}

QCoro::Task<bool> FakeNotifier::show(const DesktopNotification &notification)
{
    if (accept)
        shown.append(notification);
    co_return accept;
}

bool FakeNotifier::schedule(const DesktopNotification &notification, const QDateTime &when)
{
    const QDateTime reference = now.isValid() ? now : QDateTime::currentDateTime();
    if (!accept || !when.isValid() || when < reference)
        return false;
    const Scheduled entry{notification, when};
    scheduled.append(entry);
    pending.insert(notification.key, entry);
    return true;
}

QCoro::Task<void> FakeNotifier::cancel(const NotificationKey &key)
{
    cancelled.append(key);
    pending.remove(key);
    co_return;
}

QCoro::Task<NotifierStatus> FakeNotifier::queryStatus()
{
    const NotifierStatus copy = status; // co_return of a member moves it out
    co_return copy;
}

QCoro::Task<void> FakeNotifier::fireDue(const QDateTime &at)
{
    QList<Scheduled> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->when <= at) {
            due.append(*it);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Scheduled &a, const Scheduled &b) { return a.when < b.when; });
    for (const Scheduled &entry : due) {
        if (entry.notification.composeAtFire) {
            DesktopNotification composed = co_await entry.notification.composeAtFire(entry.notification);
            co_await show(composed);
        } else {
            co_await show(entry.notification);
        }
    }
}

} // namespace tarvolen
