#include "notifier.h"

#include "dbusnotifier.h"

#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<Notifier> g_notifier;
}

Notifier &Notifier::instance()
{
    if (!g_notifier)
        g_notifier = std::make_unique<DbusNotifier>();
    return *g_notifier;
}

void Notifier::setInstance(Notifier *notifier) { g_notifier.reset(notifier); }

QCoro::Task<bool> FakeNotifier::show(const DesktopNotification &notification)
{
    shown.append(notification);
    co_return accept;
}

QCoro::Task<void> FakeNotifier::cancel(int id)
{
    cancelled.append(id);
    co_return;
}

} // namespace tarvolen
