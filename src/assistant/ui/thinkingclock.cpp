#include "thinkingclock.h"

#include "platform/clock.h"

namespace tarvolen {

ThinkingClock::ThinkingClock(QObject *parent)
    : QObject(parent)
    , m_startedUs(Clock::instance().microsSinceEpoch())
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ThinkingClock::tick);
    m_timer.start();
}

QString ThinkingClock::labelFor(qint64 elapsedMs)
{
    const qint64 seconds = elapsedMs / 1000;
    if (seconds < 5)
        return {};
    return QString::number(seconds) + QStringLiteral(" с");
}

void ThinkingClock::tick()
{
    const QString next = labelFor((Clock::instance().microsSinceEpoch() - m_startedUs) / 1000);
    if (next == m_label)
        return;
    m_label = next;
    Q_EMIT labelChanged();
}

} // namespace tarvolen
