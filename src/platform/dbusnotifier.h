#pragma once

#include "notifier.h"

#include <QHash>

namespace tarvolen {

// org.freedesktop.Notifications on the session bus. The service numbers its
// notifications itself, so the application's keys are mapped to the service's
// to replace or close them.
class DbusNotifier final : public Notifier
{
public:
    QCoro::Task<bool> show(const DesktopNotification &notification) override;
    bool schedule(const DesktopNotification &notification, const QDateTime &when) override;
    QCoro::Task<void> cancel(const NotificationKey &key) override;
    int pendingCount() const override { return 0; }
    QCoro::Task<NotifierStatus> queryStatus() override;

private:
    QHash<NotificationKey, uint> m_serviceIds;
};

} // namespace tarvolen
