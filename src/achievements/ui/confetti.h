#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// A pill as wide as its corners are round: the shape of a confetti particle.
QPainterPath confettiPillPath(QSizeF size);

// The toast's confetti: blasts from the top centre in all directions for the
// emission time, then lets the particles fall out. One painted item stepped on
// a 60 fps frame clock; nothing runs while `running` is false.
class ConfettiField : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int particleCount READ particleCount NOTIFY stepped)
public:
    explicit ConfettiField(QQuickItem *parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool on);
    int particleCount() const { return int(m_particles.size()); }

    // Starts a new emission of 2 s.
    Q_INVOKABLE void start();
    // One frame of the particle step (tests call it directly).
    void step();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void runningChanged();
    void stepped();

private:
    struct Particle
    {
        QPointF pos, vel;
        QSizeF size;
        QColor colour;
        qreal angle = 0, spin = 0;
    };
    void emitBurst();
    qreal uniform(qreal from, qreal to);
    void updateTimer();

    QList<Particle> m_particles;
    QTimer m_frame;
    int m_emitFrames = 0;
    bool m_running = true;
};

} // namespace tarvolen
