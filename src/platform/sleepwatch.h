#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <utility>

namespace tarvolen {

// When the machine goes to sleep and wakes. Timers stand still while it
// sleeps, so whatever counts time asks here instead of trusting a tick.
// Two sources: logind's PrepareForSleep(b) on the system bus, and a bus-free
// check at each heartbeat: CLOCK_BOOTTIME counts the sleep, CLOCK_MONOTONIC
// does not, so the first grown over a minute more than the second since the
// last check means the machine slept in between.
class SleepWatch : public QObject
{
    Q_OBJECT
public:
    // A sleep shorter than this is not told by the check (ticks drift, a
    // busy loop delays one).
    static constexpr qint64 kMinGapMs = 60'000;

    // Milliseconds of CLOCK_BOOTTIME and CLOCK_MONOTONIC, in that order.
    using Clocks = std::function<std::pair<qint64, qint64>()>;

    explicit SleepWatch(QObject *parent = nullptr);
    static SleepWatch &instance();
    // Replace the process watch (tests); takes ownership. nullptr gives a fresh one.
    static void setInstance(SleepWatch *watch);

    // Follows PrepareForSleep on that bus; the system bus when none is given.
    // False when the bus is not there: the check alone tells sleeps then.
    // Listening again does nothing, so every user may ask.
    bool listen();
    bool listen(QDBusConnection bus);
    bool listening() const { return m_listening; }

    // The heartbeat's check. True (and `resumed` emitted) when the machine
    // slept since the previous check; the first check only takes the mark.
    bool checkForSleep();
    void setClocks(Clocks clocks) { m_clocks = std::move(clocks); m_marked = false; }
    static std::pair<qint64, qint64> systemClocks();

    // The wall-clock moment the last sleep began, as well as it is known:
    // PrepareForSleep(true), else the last check before the gap.
    QDateTime sleptAt() const { return m_sleptAt; }

Q_SIGNALS:
    void aboutToSleep();
    void resumed(const QDateTime &sleptAt);

private Q_SLOTS:
    void onPrepareForSleep(bool starting);

private:
    void mark();
    Clocks m_clocks;
    bool m_listening = false;
    bool m_marked = false;
    bool m_asleep = false;
    qint64 m_boot = 0;
    qint64 m_mono = 0;
    QDateTime m_lastCheck;
    QDateTime m_sleptAt;
};

} // namespace tarvolen
