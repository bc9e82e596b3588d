#include "timersource.h"

#include "clock.h"
#include "diagnostics/log/logservice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tarvolen {

TimerFdSource::TimerFdSource(QObject *parent)
    : TimerSource(parent)
{
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        logError(QStringLiteral("notify"),
                 QStringLiteral("таймер напоминаний не создан: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TimerFdSource::onReadable);
}

TimerFdSource::~TimerFdSource()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TimerFdSource::arm(qint64 msecsSinceEpoch)
{
    if (m_fd < 0)
        return;
    // An all-zero value would disarm: a moment at or before the epoch is "now".
    const qint64 ms = std::max<qint64>(msecsSinceEpoch, 1);
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(ms / 1000);
    spec.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    if (::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0)
        logError(QStringLiteral("notify"),
                 QStringLiteral("таймер напоминаний не взведён: ") + QString::fromLocal8Bit(std::strerror(errno)));
}

void TimerFdSource::disarm()
{
    if (m_fd < 0)
        return;
    itimerspec spec{};
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
}

void TimerFdSource::onReadable()
{
    quint64 ticks = 0;
    const ssize_t n = ::read(m_fd, &ticks, sizeof ticks);
    if (n == sizeof ticks) {
        Q_EMIT expired();
        return;
    }
    if (n < 0 && errno == ECANCELED) {
        Q_EMIT clockChanged();
        return;
    }
    // EAGAIN: woken for nothing (the timer was re-armed in between).
}

void FakeTimerSource::sleepTo(const QDateTime &t)
{
    m_clock.set(t);
    if (m_armed && *m_armed <= t.toMSecsSinceEpoch()) {
        m_armed.reset();
        Q_EMIT expired();
    }
}

void FakeTimerSource::changeClockTo(const QDateTime &t)
{
    m_clock.set(t);
    m_armed.reset();
    Q_EMIT clockChanged();
}

} // namespace tarvolen
