#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

class QQuickWindow;

namespace tarvolen {

// The boot screen's entrance: a progress from 0 to 1 over `duration` ms of
// wall time, counted from the moment the window's first frame reached the
// screen. An animation started then would show its first step only a few
// frames later (the render loop's driver steps from the frame after it
// starts); this one shows it on the very next frame.
class EntranceClock : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
public:
    explicit EntranceClock(QQuickItem *parent = nullptr);
    ~EntranceClock() override;

    int duration() const { return m_duration; }
    void setDuration(int ms);
    qreal progress() const { return m_progress; }

Q_SIGNALS:
    void durationChanged();
    void progressChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void attach(QQuickWindow *window);
    void animating(); // GUI thread, before each frame's sync

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapped, m_animating;
    // Set on the render thread; shared, so a swap never reaches a clock that is going.
    std::shared_ptr<std::atomic<qint64>> m_firstFrameNs = std::make_shared<std::atomic<qint64>>(-1);
    int m_duration = 1000;
    qreal m_progress = 0;
};

} // namespace tarvolen
