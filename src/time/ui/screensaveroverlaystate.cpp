#include "screensaveroverlaystate.h"

#include "platform/clock.h"

namespace tarvolen {

ScreensaverOverlayState::ScreensaverOverlayState(QObject *parent)
    : QObject(parent)
    , m_clockTime(Clock::instance().now())
{
    m_clockTimer.setInterval(kClockMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &ScreensaverOverlayState::refreshClock);
    m_armTimer.setSingleShot(true);
    m_armTimer.setInterval(kArmMs);
    connect(&m_armTimer, &QTimer::timeout, this, [this] { setArmed(true); });
    m_taglineTimer.setInterval(kTaglineMs);
    connect(&m_taglineTimer, &QTimer::timeout, this, [this] {
        ++m_taglineIndex;
        Q_EMIT taglineChanged();
    });
}

std::function<QStringList()> &ScreensaverOverlayState::taglineSource()
{
    static std::function<QStringList()> source;
    return source;
}

void ScreensaverOverlayState::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on) {
        activate();
    } else {
        m_clockTimer.stop();
        m_armTimer.stop();
        m_taglineTimer.stop();
        setArmed(false);
    }
    Q_EMIT activeChanged();
}

void ScreensaverOverlayState::activate()
{
    m_clockTime = Clock::instance().now();
    Q_EMIT clockChanged();
    if (m_onScreen)
        m_clockTimer.start();
    setArmed(false);
    m_hasRest = false;
    m_armTimer.start();
    if (m_onScreen)
        m_taglineTimer.start();
}

void ScreensaverOverlayState::setOnScreen(bool on)
{
    if (on == m_onScreen)
        return;
    m_onScreen = on;
    if (m_active) {
        if (on) {
            refreshClock();
            m_clockTimer.start();
            m_taglineTimer.start();
        } else {
            m_clockTimer.stop();
            m_taglineTimer.stop();
        }
    }
    Q_EMIT onScreenChanged();
}

void ScreensaverOverlayState::setArmed(bool on)
{
    if (on == m_armed)
        return;
    m_armed = on;
    Q_EMIT armedChanged();
}

void ScreensaverOverlayState::wakeGesture()
{
    if (m_active && m_armed)
        Q_EMIT wake();
}

void ScreensaverOverlayState::pointerAt(qreal x, qreal y)
{
    const QPointF at(x, y);
    if (!m_active || !m_armed || !m_hasRest) {
        m_rest = at;
        m_hasRest = true;
        return;
    }
    const QPointF d = at - m_rest;
    if (d.x() * d.x() + d.y() * d.y() > kMovePx * kMovePx)
        Q_EMIT wake();
}

void ScreensaverOverlayState::refreshClock()
{
    const QDateTime now = Clock::instance().now();
    if (now.time().minute() == m_clockTime.time().minute() && now.date().day() == m_clockTime.date().day())
        return;
    m_clockTime = now;
    Q_EMIT clockChanged();
}

QString ScreensaverOverlayState::clockText() const { return m_clockTime.toString(QStringLiteral("HH:mm")); }

QString ScreensaverOverlayState::dateLine(const QDate &date)
{
    static const char *const weekdays[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
    static const char *const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                         "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    if (!date.isValid())
        return {};
    return QString::fromUtf8(weekdays[date.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(date.day())
        + QLatin1Char(' ') + QString::fromUtf8(months[date.month() - 1]);
}

QString ScreensaverOverlayState::dateText() const { return dateLine(m_clockTime.date()); }

QString ScreensaverOverlayState::tagline() const
{
    const QStringList lines = taglineSource() ? taglineSource()() : QStringList();
    if (lines.isEmpty())
        return QStringLiteral("Порядок в делах — спокойствие в голове");
    return lines.at(m_taglineIndex % lines.size());
}

} // namespace tarvolen
