#include "confetti.h"

#include "platform/random.h"

#include <QPainter>
#include <QtMath>

namespace tarvolen {

namespace {
constexpr int kEmitFrames = 120;        // 2 s at 60 fps
constexpr qreal kEmissionChance = 0.03; // of a further emission per frame
constexpr int kPerEmission = 16;
constexpr qreal kGravity = 0.22;
constexpr qreal kDrag = 0.06;
} // namespace

QPainterPath confettiPillPath(QSizeF size)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(QPointF(0, 0), size), size.width() / 2, size.width() / 2);
    return p;
}

ConfettiField::ConfettiField(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, &ConfettiField::step);
    setAcceptedMouseButtons(Qt::NoButton);
}

void ConfettiField::setRunning(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    updateTimer();
    Q_EMIT runningChanged();
}

void ConfettiField::updateTimer()
{
    const bool busy = m_emitFrames > 0 || !m_particles.isEmpty();
    if (m_running && busy)
        m_frame.start();
    else
        m_frame.stop();
}

qreal ConfettiField::uniform(qreal from, qreal to)
{
    return from + (to - from) * qreal(Random::instance().below(10000)) / 10000.0;
}

void ConfettiField::start()
{
    m_emitFrames = kEmitFrames;
    emitBurst();
    updateTimer();
}

void ConfettiField::emitBurst()
{
    static const QColor colours[] = {QColor(0x6E59F0), QColor(0x7B6BFF), QColor(0x9A5CF6), QColor(0xF5A623),
                                     QColor(0xFFFFFF)};
    const QPointF origin(width() / 2, 0);
    for (int i = 0; i < kPerEmission; ++i) {
        Particle p;
        const qreal direction = uniform(0, 2 * M_PI);
        const qreal force = uniform(4, 14);
        p.pos = origin;
        p.vel = QPointF(std::cos(direction) * force, std::sin(direction) * force);
        const qreal t = uniform(0, 1);
        p.size = QSizeF(3 + 2 * t, 8 + 5 * t);
        p.colour = colours[Random::instance().below(5)];
        p.angle = uniform(0, 360);
        p.spin = uniform(-9, 9);
        m_particles.append(p);
    }
}

void ConfettiField::step()
{
    if (m_emitFrames > 0) {
        --m_emitFrames;
        if (uniform(0, 1) < kEmissionChance)
            emitBurst();
    }
    const qreal bottom = height() + 20;
    for (Particle &p : m_particles) {
        p.vel *= (1 - kDrag);
        p.vel.ry() += kGravity;
        p.pos += p.vel;
        p.angle += p.spin;
    }
    m_particles.removeIf([bottom, this](const Particle &p) {
        return p.pos.y() > bottom || p.pos.x() < -40 || p.pos.x() > width() + 40;
    });
    updateTimer();
    update();
    Q_EMIT stepped();
}

void ConfettiField::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Particle &p : m_particles) {
        painter->save();
        painter->translate(p.pos);
        painter->rotate(p.angle);
        painter->translate(-p.size.width() / 2, -p.size.height() / 2);
        painter->setBrush(p.colour);
        painter->drawPath(confettiPillPath(p.size));
        painter->restore();
    }
}

} // namespace tarvolen
