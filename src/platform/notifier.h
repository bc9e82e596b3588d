#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QCoroTask>

namespace tarvolen {

// One notification as the application asks for it. `id` is the application's
// own number for it: showing a second one with the same id replaces the first.
struct DesktopNotification
{
    int id = 0;
    QString channel; // the application's channel id, e.g. important_channel
    QString title;
    QString body;
    QString payload; // handed back when the user taps it
};

// The desktop's notification facility. The Linux one speaks the freedesktop
// notification service over D-Bus; tests use FakeNotifier.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // False when the facility did not take it (no service, refused).
    virtual QCoro::Task<bool> show(const DesktopNotification &notification) = 0;
    virtual QCoro::Task<void> cancel(int id) = 0;

    static Notifier &instance();
    // Replace the process notifier; takes ownership. nullptr restores the default.
    static void setInstance(Notifier *notifier);
};

// Records what it was asked to show.
class FakeNotifier final : public Notifier
{
public:
    QCoro::Task<bool> show(const DesktopNotification &notification) override;
    QCoro::Task<void> cancel(int id) override;

    QList<DesktopNotification> shown;
    QList<int> cancelled;
    bool accept = true;
};

} // namespace tarvolen
