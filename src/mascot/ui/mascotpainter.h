#pragma once

#include "mascot/mascotbus.h"

#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace tarvolen {

// The ten inputs of one still frame of the cat.
struct MascotFrame
{
    MascotMood mood = MascotMood::idle;
    double idlePhase = 0;
    double reactionPhase = 1;
    double blink = 0;
    QPointF eyeOffset;
    double hop = 0;
    bool dark = true;
    double walkWeight = 0;
    double walkPhase = 0;
    double direction = 0;

    // Exact comparison, so a NaN always repaints.
    bool operator==(const MascotFrame &o) const
    {
        return mood == o.mood && idlePhase == o.idlePhase && reactionPhase == o.reactionPhase && blink == o.blink
               && eyeOffset.x() == o.eyeOffset.x() && eyeOffset.y() == o.eyeOffset.y() && hop == o.hop && dark == o.dark
               && walkWeight == o.walkWeight && walkPhase == o.walkPhase && direction == o.direction;
    }
};

bool mascotShouldRepaint(const MascotFrame &previous, const MascotFrame &next);
// Draws the frame into the box; the 100 × 130 design space is scaled by the
// smaller factor and centred.
void paintMascot(QPainter &p, QSizeF box, const MascotFrame &f);
// The design-space scale and offset for a box (tests).
QPointF mascotOrigin(QSizeF box, double *scale);

// The cat as a painted item: repainted only when an input changed.
class MascotPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mood READ mood WRITE setMood NOTIFY inputsChanged)
    Q_PROPERTY(double idlePhase READ idlePhase WRITE setIdlePhase NOTIFY inputsChanged)
    Q_PROPERTY(double reactionPhase READ reactionPhase WRITE setReactionPhase NOTIFY inputsChanged)
    Q_PROPERTY(double blink READ blink WRITE setBlink NOTIFY inputsChanged)
    Q_PROPERTY(QPointF eyeOffset READ eyeOffset WRITE setEyeOffset NOTIFY inputsChanged)
    Q_PROPERTY(double hop READ hop WRITE setHop NOTIFY inputsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY inputsChanged)
    Q_PROPERTY(double walkWeight READ walkWeight WRITE setWalkWeight NOTIFY inputsChanged)
    Q_PROPERTY(double walkPhase READ walkPhase WRITE setWalkPhase NOTIFY inputsChanged)
    Q_PROPERTY(double direction READ direction WRITE setDirection NOTIFY inputsChanged)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY inputsChanged)
public:
    explicit MascotPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;

    const MascotFrame &frame() const { return m_frame; }
    void setFrame(const MascotFrame &f);
    int mood() const { return int(m_frame.mood); }
    void setMood(int m);
    double idlePhase() const { return m_frame.idlePhase; }
    void setIdlePhase(double v) { auto f = m_frame; f.idlePhase = v; setFrame(f); }
    double reactionPhase() const { return m_frame.reactionPhase; }
    void setReactionPhase(double v) { auto f = m_frame; f.reactionPhase = v; setFrame(f); }
    double blink() const { return m_frame.blink; }
    void setBlink(double v) { auto f = m_frame; f.blink = v; setFrame(f); }
    QPointF eyeOffset() const { return m_frame.eyeOffset; }
    void setEyeOffset(QPointF v) { auto f = m_frame; f.eyeOffset = v; setFrame(f); }
    double hop() const { return m_frame.hop; }
    void setHop(double v) { auto f = m_frame; f.hop = v; setFrame(f); }
    bool dark() const { return m_frame.dark; }
    void setDark(bool v) { auto f = m_frame; f.dark = v; setFrame(f); }
    double walkWeight() const { return m_frame.walkWeight; }
    void setWalkWeight(double v) { auto f = m_frame; f.walkWeight = v; setFrame(f); }
    double walkPhase() const { return m_frame.walkPhase; }
    void setWalkPhase(double v) { auto f = m_frame; f.walkPhase = v; setFrame(f); }
    double direction() const { return m_frame.direction; }
    void setDirection(double v) { auto f = m_frame; f.direction = v; setFrame(f); }
    // Repaints asked for since creation (tests).
    int updateRequests() const { return m_updates; }
    int paintCount() const { return m_paints; }

Q_SIGNALS:
    void inputsChanged();

private:
    MascotFrame m_frame;
    int m_updates = 0;
    int m_paints = 0;
};

} // namespace tarvolen
