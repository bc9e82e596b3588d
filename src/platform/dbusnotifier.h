#pragma once

#include "notifier.h"

#include <QHash>

namespace tarvolen {

// org.freedesktop.Notifications on the session bus. The service numbers its
// notifications itself, so the application's ids are mapped to the service's
// to replace or close them.
class DbusNotifier final : public Notifier
{
public:
    QCoro::Task<bool> show(const DesktopNotification &notification) override;
    QCoro::Task<void> cancel(int id) override;

private:
    QHash<int, uint> m_serviceIds;
};

} // namespace tarvolen
