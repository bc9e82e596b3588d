#pragma once

#include "notificationqueue.h"
#include "notifier.h"

#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

class ScreenLock;

namespace detail {
// Tells the calls waiting for a key that the one before them is done.
class NotifierKeyGate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void released();
};
} // namespace detail

// What goes out as a notification's text: control characters become spaces
// (line breaks too) or go, the text is cut to `limit` characters with an
// ellipsis, and with `markup` the server would read &, < and > as markup, so
// they are escaped.
QString plainNotificationText(const QString &text, int limit, bool markup);

// org.freedesktop.Notifications on the session bus, with the application's
// own queue for what waits. The service numbers its notifications itself, so
// the application's keys are mapped to the service's to replace or close them.
// While the screen is locked or a screensaver shows, every notification is
// shown without its names, the resident next-up line too (restored on unlock).
class DbusNotifier final : public QObject, public Notifier
{
    Q_OBJECT
public:
    static constexpr int kTitleLimit = 200;
    static constexpr int kBodyLimit = 1000;

    struct Options
    {
        TimerSource *timer = nullptr; // taken over; a timerfd one when null
        ScreenLock *screenLock = nullptr; // the process's when null
        int callTimeoutMs = 5000;
        // Where the ids of the resident lines are kept between runs, so a
        // line a crashed run left is replaced rather than doubled; the
        // session's runtime folder when empty.
        QString residentRecordPath;
    };

    DbusNotifier();
    explicit DbusNotifier(const Options &options);
    ~DbusNotifier() override;

    QCoro::Task<bool> show(const DesktopNotification &notification) override;
    bool schedule(const DesktopNotification &notification, const QDateTime &when) override;
    QCoro::Task<void> cancel(const NotificationKey &key) override;
    int pendingCount() const override { return m_queue->pendingCount(); }
    QCoro::Task<NotifierStatus> queryStatus() override;

    // Raises the application's window when a notification is clicked.
    void setShowWindow(std::function<void()> showWindow) { m_showWindow = std::move(showWindow); }

    NotificationQueue &queue() { return *m_queue; }
    // The service's number for what shows under the key; 0 when nothing does.
    uint serverId(const NotificationKey &key) const { return m_serverIds.value(key, 0); }
    // Closes the resident lines at once (the application quits): a line that
    // never expires must not outlive the program. Run on aboutToQuit.
    void closeResidentLines();

    static QString defaultResidentRecordPath();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    struct Shown
    {
        NotificationKey key;
        QString payload;
    };

    QCoro::Task<bool> deliver(DesktopNotification notification);
    QCoro::Task<void> deliverQueued(DesktopNotification notification);
    QCoro::Task<QStringList> capabilities();
    QCoro::Task<void> lockKey(const NotificationKey &key);
    void unlockKey(const NotificationKey &key);
    QCoro::Task<void> reshowResident();
    void forgetServerId(uint id);
    void noteClosing(uint id);
    void warnOnce(const QString &kind, const QString &text);
    void callFailed(const QString &what, const QDBusMessage &reply);
    void onOwnerChanged();
    QCoro::Task<bool> queryInhibited();
    QCoro::Task<void> announceInhibited();
    // True when a run before left a line under the key (taken over when its server still runs).
    QCoro::Task<bool> adoptLeftover(const NotificationKey &key);
    void writeResidentRecord();

    NotificationQueue *m_queue = nullptr;
    ScreenLock *m_lock = nullptr;
    int m_timeoutMs = 5000;
    std::function<void()> m_showWindow;
    QHash<NotificationKey, uint> m_serverIds;
    QHash<uint, Shown> m_byServerId;
    // The resident lines as asked, to show again as the lock comes and goes.
    QHash<NotificationKey, DesktopNotification> m_resident;
    // What was last sent for each resident line that shows: the same again is not re-sent.
    QHash<NotificationKey, QPair<QString, QString>> m_residentSent;
    // The lines a run before this one left: key text -> the service's id, valid for that owner.
    QHash<QString, uint> m_leftover;
    QString m_leftoverOwner;
    QString m_recordPath;
    QString m_owner; // the unique bus name that answered the last Notify
    std::optional<QStringList> m_capabilities;
    // One call at a time per key, so a cancel closes what a show just opened.
    QSet<NotificationKey> m_busyKeys;
    // Bumped by each cancel: a show begun before it does not reopen the key.
    QHash<NotificationKey, quint64> m_cancelled;
    // Ids this side closed or replaced; their NotificationClosed is expected.
    QSet<uint> m_closing;
    QSet<QString> m_warned;
    detail::NotifierKeyGate *m_gate = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
