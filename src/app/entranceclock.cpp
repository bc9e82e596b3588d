#include "entranceclock.h"

#include <QQuickWindow>
#include <chrono>

namespace tarvolen {

namespace {
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

EntranceClock::EntranceClock(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void EntranceClock::setDuration(int ms)
{
    ms = std::max(1, ms);
    if (ms == m_duration)
        return;
    m_duration = ms;
    Q_EMIT durationChanged();
}

void EntranceClock::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange)
        attach(value.window);
    QQuickItem::itemChange(change, value);
}

EntranceClock::~EntranceClock()
{
    QObject::disconnect(m_swapped);
}

void EntranceClock::attach(QQuickWindow *window)
{
    if (window == m_window)
        return;
    QObject::disconnect(m_swapped);
    QObject::disconnect(m_animating);
    m_window = window;
    if (!window)
        return;
    m_swapped = connect(window, &QQuickWindow::frameSwapped, window, [window, firstFrame = m_firstFrameNs] {
        qint64 none = -1;
        // Nothing else may ask for the next frame.
        if (firstFrame->compare_exchange_strong(none, nowNs()))
            QMetaObject::invokeMethod(window, "update", Qt::QueuedConnection);
    }, Qt::DirectConnection);
    m_animating = connect(window, &QQuickWindow::afterAnimating, this, &EntranceClock::animating);
}

void EntranceClock::animating()
{
    const qint64 start = m_firstFrameNs->load();
    // A disabled clock (no animations) asks for no frames.
    if (start < 0 || m_progress >= 1 || !isEnabled())
        return;
    m_progress = std::min<qreal>(1, qreal(nowNs() - start) / (qreal(m_duration) * 1e6));
    Q_EMIT progressChanged();
    if (m_progress < 1 && m_window)
        m_window->update();
}

} // namespace tarvolen
