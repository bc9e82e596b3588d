#include "bubbleface.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace tarvolen {

QPainterPath bubbleOutline(double w, double h, double radius, double tail, bool fromUser)
{
    const double limit = std::max(0.0, std::min(w, h) / 2);
    const double r = std::clamp(radius, 0.0, limit);
    const double t = std::clamp(tail, 0.0, limit);
    const double br = fromUser ? t : r; // lower right
    const double bl = fromUser ? r : t; // lower left
    QPainterPath p;
    p.moveTo(r, 0);
    p.lineTo(w - r, 0);
    p.quadTo(w, 0, w, r);
    p.lineTo(w, h - br);
    p.quadTo(w, h, w - br, h);
    p.lineTo(bl, h);
    p.quadTo(0, h, 0, h - bl);
    p.lineTo(0, r);
    p.quadTo(0, 0, r, 0);
    p.closeSubpath();
    return p;
}

BubbleFace::BubbleFace(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setFillColor(Qt::transparent);
}

void BubbleFace::paint(QPainter *p)
{
    const double w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, w, h);
    fill.setColorAt(0, m_start);
    fill.setColorAt(1, m_end);
    const QPainterPath outline = bubbleOutline(w, h, m_radius, m_tail, m_fromUser);
    p->fillPath(outline, fill);
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0)
        p->strokePath(outline, QPen(m_borderColor, m_borderWidth));
}

} // namespace tarvolen
