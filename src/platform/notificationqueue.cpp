#include "notificationqueue.h"

#include "clock.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"

#include <algorithm>

namespace tarvolen {

namespace {

const QString kQueueTag = QStringLiteral("notify");

// From the clock's UTC count: a local time would ask the C library for the zone at every call.
qint64 nowMs() { return Clock::instance().microsSinceEpoch() / 1000; }

QString momentText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

NotificationQueue::NotificationQueue(TimerSource *timer, QObject *parent)
    : QObject(parent)
    , m_timer(timer ? timer : new TimerFdSource)
{
    m_timer->setParent(this);
    connect(m_timer, &TimerSource::expired, this, [this] {
        m_armedAt.reset();
        recheck();
    });
    connect(m_timer, &TimerSource::clockChanged, this, [this] {
        m_armedAt.reset();
        recheck();
    });
}

NotificationQueue::~NotificationQueue() { *m_alive = false; }

bool NotificationQueue::schedule(const DesktopNotification &notification, const QDateTime &when)
{
    if (!when.isValid())
        return false;
    const qint64 at = when.toMSecsSinceEpoch();
    if (at < nowMs())
        return false;
    const NotificationKey &key = notification.key;
    std::optional<qint64> removed;
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        removed = it->second.at;
        m_entries.erase(it);
    }
    if (m_fired.contains(Fired{key, at})) {
        rearmAfter(removed, std::nullopt);
        return false;
    }
    m_entries.insert_or_assign(key, Entry{notification, at, m_nextOrder++});
    rearmAfter(removed, at);
    return true;
}

bool NotificationQueue::cancel(const NotificationKey &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return false;
    const qint64 removed = it->second.at;
    m_entries.erase(it);
    rearmAfter(removed, std::nullopt);
    return true;
}

std::optional<QDateTime> NotificationQueue::pendingMoment(const NotificationKey &key) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(it->second.at);
}

void NotificationQueue::rearm()
{
    if (m_running)
        return; // the pass re-arms when it ends
    std::optional<qint64> earliest;
    for (const auto &[key, e] : m_entries)
        if (!earliest || e.at < *earliest)
            earliest = e.at;
    if (earliest == m_armedAt)
        return;
    m_armedAt = earliest;
    if (earliest)
        m_timer->arm(*earliest);
    else
        m_timer->disarm();
}

void NotificationQueue::rearmAfter(std::optional<qint64> removed, std::optional<qint64> added)
{
    if (m_running)
        return;
    if (!m_armedAt || (removed && *removed <= *m_armedAt)) {
        rearm();
        return;
    }
    if (added && *added < *m_armedAt) {
        m_armedAt = added;
        m_timer->arm(*added);
    }
}

void NotificationQueue::pruneFired(qint64 now)
{
    for (auto it = m_fired.begin(); it != m_fired.end();) {
        if (now - it.key().at > kFiredKeepMs)
            it = m_fired.erase(it);
        else
            ++it;
    }
}

void NotificationQueue::recheck()
{
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    runDetached(runPasses(), kQueueTag, QStringLiteral("очередь напоминаний прервалась"));
}

QCoro::Task<void> NotificationQueue::runPasses()
{
    const std::shared_ptr<bool> alive = m_alive;
    do {
        m_again = false;
        const qint64 now = nowMs();
        pruneFired(now);

        QList<Entry> due;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.at <= now) {
                due.append(it->second);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(due.begin(), due.end(), [](const Entry &a, const Entry &b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });

        int late = 0;
        QString firstLate;
        for (const Entry &entry : std::as_const(due)) {
            if (now - entry.at > kLateLimitMs) {
                if (late++ == 0)
                    firstLate = entry.notification.key.text() + QStringLiteral(" на ") + momentText(entry.at);
                continue;
            }
            m_fired.insert(Fired{entry.notification.key, entry.at}, true);
            DesktopNotification shown = entry.notification;
            if (entry.notification.composeAtFire) {
                const auto compose = entry.notification.composeAtFire;
                try {
                    QCoro::Task<DesktopNotification> composing = compose(entry.notification);
                    shown = co_await std::move(composing);
                } catch (const std::exception &e) {
                    if (!*alive)
                        co_return;
                    logError(kQueueTag, QStringLiteral("текст напоминания ") + entry.notification.key.text()
                                       + QStringLiteral(" не составлен"), ErrorInfo::fromException(e));
                    continue;
                }
                if (!*alive)
                    co_return;
                shown.composeAtFire = nullptr;
            }
            if (m_deliver) {
                const Deliver deliver = m_deliver;
                try {
                    QCoro::Task<void> delivering = deliver(shown);
                    co_await std::move(delivering);
                } catch (const std::exception &e) {
                    if (*alive)
                        logError(kQueueTag, QStringLiteral("напоминание ") + entry.notification.key.text()
                                           + QStringLiteral(" не показано"), ErrorInfo::fromException(e));
                }
                if (!*alive)
                    co_return;
            }
        }
        if (late > 0)
            logWarn(kQueueTag, QStringLiteral("пропущено напоминаний, опоздавших больше чем на сутки: %1 (первое: %2)")
                              .arg(late)
                              .arg(firstLate));
    } while (m_again);
    m_running = false;
    m_armedAt.reset(); // whatever was armed may have fired meanwhile
    m_timer->disarm();
    rearm();
    Q_EMIT passFinished();
}

} // namespace tarvolen
