#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>

namespace tarvolen {

// Which notification this is: the record it belongs to, the kind of alarm and
// the slot within that kind. Numeric ids may collide between records (hashed,
// overlapping ranges); keys never do, so the queue and the desktop's ids are
// keyed by them. `id` is the application's number for the notification; it
// travels along (logs, the fake) but takes no part in equality.
struct NotificationKey
{
    qint64 record = 0; // notes or message row; 0 for the application's fixed ones
    QString kind;      // "start", "deadline", "stage", "digest", "next_up", "test", "important", "lead"
    QString slot;      // within the kind, e.g. "due", "due-1d", "nag0", "stage3", "stage3-1d"
    int id = 0;

    QString text() const; // "kind:record:slot", for logs and stored fired pairs
    friend bool operator==(const NotificationKey &a, const NotificationKey &b)
    {
        return a.record == b.record && a.kind == b.kind && a.slot == b.slot;
    }
};

inline size_t qHash(const NotificationKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.record, key.kind, key.slot);
}

// One notification as the application asks for it. Showing a second one under
// the same key replaces the first.
struct DesktopNotification
{
    NotificationKey key;
    QString channel; // alarm_channel, tasks_channel, important_channel, next_up_channel
    QString title;
    QString body;
    QString payload; // handed back when the user taps it
    // When set, called as a queued entry fires; what it returns is shown in its
    // place (the daily plan is written from that morning's data, not from the
    // moment it was queued). Not called for show().
    std::function<QCoro::Task<DesktopNotification>(DesktopNotification)> composeAtFire;
};

// What the desktop's notification facility said about itself.
struct NotifierStatus
{
    bool allowed = true; // someone owns the service name or it is activatable
    QString serverName;
    QString vendor;
    QString version;
    QString specVersion;
    QStringList capabilities;
    // The desktop holds back every program's notifications ("do not disturb"),
    // where it says so.
    bool inhibited = false;
};

// What the desktop's notification facility announces by itself, process-wide
// (the notifier in use may be replaced; its listeners need not know).
class NotifierEvents : public QObject
{
    Q_OBJECT
public:
    static NotifierEvents &instance();
Q_SIGNALS:
    void inhibitedChanged(bool inhibited);

private:
    NotifierEvents() = default;
};

// The desktop's notification facility, with the application's own queue of
// notifications waiting for their wall-clock moment. The Linux one speaks the
// freedesktop notification service over D-Bus; tests use FakeNotifier.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // At once. False when the facility did not take it (no service, refused).
    virtual QCoro::Task<bool> show(const DesktopNotification &notification) = 0;
    // Queued to be shown at `when`, replacing what waits or shows under the same
    // key. False, and nothing queued, for an invalid moment or one already past.
    virtual bool schedule(const DesktopNotification &notification, const QDateTime &when) = 0;
    // Drops what waits under the key and closes what shows; an unknown key is no error.
    virtual QCoro::Task<void> cancel(const NotificationKey &key) = 0;
    // Entries waiting in the queue.
    virtual int pendingCount() const = 0;
    virtual QCoro::Task<NotifierStatus> queryStatus() = 0;

    // Called with the payload when the user taps a notification.
    void setTapHandler(std::function<void(const QString &payload)> handler) { m_tap = std::move(handler); }

    static Notifier &instance();
    // Replace the process notifier; takes ownership. nullptr restores the default.
    static void setInstance(Notifier *notifier);

protected:
    void tapped(const QString &payload)
    {
        if (m_tap)
            m_tap(payload);
    }

private:
    std::function<void(const QString &)> m_tap;
};

// Records what it was asked to do; nothing fires by itself.
class FakeNotifier final : public Notifier
{
public:
    struct Scheduled
    {
        DesktopNotification notification;
        QDateTime when;
    };

    QCoro::Task<bool> show(const DesktopNotification &notification) override;
    bool schedule(const DesktopNotification &notification, const QDateTime &when) override;
    QCoro::Task<void> cancel(const NotificationKey &key) override;
    int pendingCount() const override { return int(pending.size()); }
    QCoro::Task<NotifierStatus> queryStatus() override;

    // What waits under each key now.
    bool isPending(const NotificationKey &key) const { return pending.contains(key); }
    // Shows and drops every pending entry due at or before `now`, earliest first.
    QCoro::Task<void> fireDue(const QDateTime &now);
    // Acts as a tap on a notification carrying `payload`.
    void tap(const QString &payload) { tapped(payload); }

    QList<DesktopNotification> shown;
    QList<Scheduled> scheduled;            // every accepted schedule call, in order
    QList<NotificationKey> cancelled;      // every cancel call, in order (each with its id)
    QHash<NotificationKey, Scheduled> pending;
    NotifierStatus status;
    bool accept = true;
    QDateTime now; // moments before it are refused; the system clock when not set
};

} // namespace tarvolen
