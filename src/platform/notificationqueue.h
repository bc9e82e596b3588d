#pragma once

#include "notifier.h"
#include "timersource.h"

#include <QHash>
#include <unordered_map>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

// The application's own queue of notifications waiting for their wall-clock
// moment. One timer is armed on the earliest entry; when it fires, the clock
// is set or the machine wakes, everything due is shown once, earliest first.
// An entry found more than a day late is dropped (a week-old alarm helps
// nobody), and each (key, moment) that fired is remembered for a day, so a
// clock set back or a re-plan does not ring it twice.
class NotificationQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kLateLimitMs = 24LL * 3600 * 1000;
    static constexpr qint64 kFiredKeepMs = 24LL * 3600 * 1000;

    // Shows one notification as its moment comes (already composed).
    using Deliver = std::function<QCoro::Task<void>(DesktopNotification)>;

    // Takes the timer; a timerfd one when none is given. Times come from Clock.
    explicit NotificationQueue(TimerSource *timer = nullptr, QObject *parent = nullptr);
    ~NotificationQueue() override;

    void setDeliver(Deliver deliver) { m_deliver = std::move(deliver); }

    // Replaces what waits under the key. False, and nothing queued, for an
    // invalid moment, one already past, or a (key, moment) that already fired.
    bool schedule(const DesktopNotification &notification, const QDateTime &when);
    // True when something waited under the key.
    bool cancel(const NotificationKey &key);
    int pendingCount() const { return int(m_entries.size()); }
    bool isPending(const NotificationKey &key) const { return m_entries.count(key) > 0; }
    std::optional<QDateTime> pendingMoment(const NotificationKey &key) const;
    // The moment the timer is armed on, if any.
    std::optional<qint64> armedAt() const { return m_armedAt; }

    // Looks at the clock again: shows what is due and re-arms. Called by the
    // timer, on a clock change and after the machine wakes.
    void recheck();
    bool busy() const { return m_running; }

Q_SIGNALS:
    // A pass over the due entries has ended (tests wait for it).
    void passFinished();

private:
    struct Entry
    {
        DesktopNotification notification;
        qint64 at = 0;
        quint64 order = 0; // schedule order, for entries due at the same moment
    };
    struct Fired
    {
        NotificationKey key;
        qint64 at = 0;
        friend bool operator==(const Fired &a, const Fired &b) { return a.at == b.at && a.key == b.key; }
        friend size_t qHash(const Fired &f, size_t seed = 0) { return qHashMulti(seed, f.key, f.at); }
    };

    QCoro::Task<void> runPasses();
    void rearm();
    // The same after one entry left (at `removed`) or came (at `added`): only a
    // change at or before the armed moment can move it, so thousands of
    // schedules in a row do not each walk every entry.
    void rearmAfter(std::optional<qint64> removed, std::optional<qint64> added);
    void pruneFired(qint64 now);

    TimerSource *m_timer = nullptr;
    Deliver m_deliver;
    struct KeyHash
    {
        size_t operator()(const NotificationKey &key) const { return qHash(key); }
    };
    // Node-based, with the hashes kept: growing past tens of thousands of
    // entries relinks nodes instead of moving every notification in one go.
    std::unordered_map<NotificationKey, Entry, KeyHash> m_entries;
    QHash<Fired, bool> m_fired;
    quint64 m_nextOrder = 0;
    std::optional<qint64> m_armedAt;
    bool m_running = false;
    bool m_again = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
