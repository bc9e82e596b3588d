#pragma once

#include <QString>
#include <QTimeZone>
#include <QCoroTask>

namespace tarvolen {

// One notification channel: how the application groups its notifications.
struct NotificationChannel
{
    QString id;
    QString name;
    QString description;
};

// The one way the application talks to the desktop's notifications; every
// operation makes sure the service is initialised first.
class NotificationService
{
public:
    static const NotificationChannel &importantChannel();

    static NotificationService &instance();

    // Once per run: the local time zone ("Europe/Moscow" when the system gives
    // none) and the desktop's notification facility.
    QCoro::Task<void> initNotifications();
    bool initialised() const { return m_initialised; }
    QTimeZone localZone() const { return m_zone; }

    // An immediate notification on important_channel; false when the desktop
    // did not take it.
    QCoro::Task<bool> showImportantPopup(int id, const QString &title, const QString &body);

    void resetForTest();

private:
    NotificationService() = default;
    bool m_initialised = false;
    QTimeZone m_zone;
};

} // namespace tarvolen
