#include "sleepwatch.h"

#include "clock.h"
#include "systembus.h"

#include <QDBusConnectionInterface>
#include <memory>
#include <time.h>

namespace tarvolen {

namespace {

std::unique_ptr<SleepWatch> &slot()
{
    static std::unique_ptr<SleepWatch> watch;
    return watch;
}

qint64 msOf(clockid_t id)
{
    timespec ts{};
    if (clock_gettime(id, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

} // namespace

SleepWatch::SleepWatch(QObject *parent)
    : QObject(parent)
    , m_clocks(&SleepWatch::systemClocks)
{
}

SleepWatch &SleepWatch::instance()
{
    if (!slot())
        slot() = std::make_unique<SleepWatch>();
    return *slot();
}

void SleepWatch::setInstance(SleepWatch *watch) { slot().reset(watch); }

std::pair<qint64, qint64> SleepWatch::systemClocks() { return {msOf(CLOCK_BOOTTIME), msOf(CLOCK_MONOTONIC)}; }

bool SleepWatch::listen()
{
    if (m_listening)
        return true;
    const std::optional<QDBusConnection> bus = systemBusIfAny(); // says once when there is none
    return bus && listen(*bus);
}

bool SleepWatch::listen(QDBusConnection bus)
{
    if (m_listening)
        return true;
    if (!bus.isConnected())
        return false;
    m_listening = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                              SLOT(onPrepareForSleep(bool)));
    return m_listening;
}

void SleepWatch::mark()
{
    const auto [boot, mono] = m_clocks();
    m_boot = boot;
    m_mono = mono;
    m_marked = true;
    m_lastCheck = Clock::instance().now();
}

bool SleepWatch::checkForSleep()
{
    if (!m_marked) {
        mark();
        return false;
    }
    const QDateTime before = m_lastCheck;
    const auto [boot, mono] = m_clocks();
    const qint64 gap = (boot - m_boot) - (mono - m_mono);
    m_boot = boot;
    m_mono = mono;
    m_lastCheck = Clock::instance().now();
    if (gap <= kMinGapMs)
        return false;
    // After PrepareForSleep(true) its moment is the better one.
    if (!m_asleep)
        m_sleptAt = before;
    m_asleep = false;
    Q_EMIT resumed(m_sleptAt);
    return true;
}

void SleepWatch::onPrepareForSleep(bool starting)
{
    if (starting) {
        m_asleep = true;
        m_sleptAt = Clock::instance().now();
        Q_EMIT aboutToSleep();
        return;
    }
    if (!m_asleep)
        return;
    m_asleep = false;
    // The check starts afresh, so the same sleep is not told twice.
    mark();
    Q_EMIT resumed(m_sleptAt);
}

} // namespace tarvolen
