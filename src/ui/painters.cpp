#include "painters.h"

#include "palette.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

void setupItem(QQuickPaintedItem *item)
{
    item->setAntialiasing(true);
    item->setFillColor(Qt::transparent);
}

// Rounded top corners, square bottom.
QPainterPath topRounded(const QRectF &r, double radius)
{
    radius = std::min({radius, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

// QPainter has no blur: a soft glow is a few widening strokes of falling opacity.
void softGlow(QPainter *p, const QPainterPath &shape, const QColor &c, double sigma)
{
    p->save();
    p->setBrush(Qt::NoBrush);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        const double w = sigma * 2.0 * i / steps;
        QColor k = c;
        k.setAlphaF(float(c.alphaF() / steps));
        p->setPen(QPen(k, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPath(shape);
    }
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    p->drawPath(shape);
    p->restore();
}

double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

} // namespace

RoundedGradientPainter::RoundedGradientPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setupItem(this); }

void RoundedGradientPainter::paint(QPainter *p)
{
    const double w = width(), h = height();
    if (w <= 1 || h <= 1)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    // The 1 px border lies inside the box, as the half-pixel inset path drew it.
    const QRectF box(0.5, 0.5, w - 1, h - 1);
    const double r = std::max(0.0, std::min({m_radius, box.width() / 2, box.height() / 2}));
    QLinearGradient fill(0, 0, w, h);
    fill.setColorAt(0, m_startColour);
    fill.setColorAt(1, m_endColour);
    p->setBrush(fill);
    p->setPen(m_borderColour.alpha() > 0 ? QPen(m_borderColour, 1) : QPen(Qt::NoPen));
    p->drawRoundedRect(box, r, r);
}

BarChartPainter::BarChartPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setupItem(this); }

double BarChartPainter::scaleOf(const QList<qreal> &values, const QList<qreal> &lineValues)
{
    double m = 0;
    for (double v : values)
        m = std::max(m, v);
    for (double v : lineValues)
        m = std::max(m, v);
    return std::max(m, 1.0);
}

double BarChartPainter::barHeight(double v, double scale, double chartHeight)
{
    return std::max(v / scale * (chartHeight - 2), 4.0);
}

void BarChartPainter::paint(QPainter *p)
{
    const double w = width(), h = height();
    const qsizetype n = m_values.size();
    if (n == 0 || w <= 0 || h <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    const double scale = scaleOf(m_values, m_lineValues);
    const bool withLabels = m_labels.size() == n;
    const double o = topInset(int(n), int(m_labels.size()));
    const double H = std::max(h - o, 8.0);

    p->setPen(QPen(m_axisColour, 1));
    p->drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    p->setPen(QPen(withOpacity(m_axisColour, m_axisColour.alphaF() * 0.5), 1));
    p->drawLine(QPointF(0, o + H / 3), QPointF(w, o + H / 3));
    p->drawLine(QPointF(0, o + 2 * H / 3), QPointF(w, o + 2 * H / 3));

    const double u = w / double(n);
    const double b = std::min(0.66 * u, 92.0);
    QFont labelFont(QStringLiteral("Inter"));
    labelFont.setPixelSize(13);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);

    for (qsizetype j = 0; j < n; ++j) {
        const bool last = j == n - 1;
        const double cx = (j + 0.5) * u;
        const double v = m_values[j];
        QLinearGradient track(0, o, 0, o + H - 1);
        track.setColorAt(0, withOpacity(m_axisColour, 0.04));
        track.setColorAt(1, withOpacity(m_axisColour, 0.16));
        p->setPen(Qt::NoPen);
        p->setBrush(track);
        p->drawPath(topRounded(QRectF(cx - b / 2, o, b, H - 1), 8));

        double top = h;
        if (v > 0) {
            const double B = barHeight(v, scale, H);
            top = h - B;
            const QRectF bar(cx - b / 2, h - B, b, B);
            if (last) {
                QPainterPath glow;
                glow.addRoundedRect(bar.adjusted(-3, -3, 3, 3), 11, 11);
                softGlow(p, glow, withOpacity(accentBright, 0.22), 9);
            }
            QLinearGradient fill(0, h - B, 0, h);
            fill.setColorAt(0, last ? accentBright : withOpacity(accentBright, 0.6));
            fill.setColorAt(1, last ? QColor(0x9A, 0x5C, 0xF6) : withOpacity(accentBright, 0.32));
            p->setBrush(fill);
            p->drawPath(topRounded(bar, 8));
        }
        if (withLabels && !m_labels[j].isEmpty()) {
            labelFont.setWeight(v > 0 ? QFont::Bold : QFont::Medium);
            p->setFont(labelFont);
            const QFontMetricsF fm(labelFont);
            const QString text = fm.elidedText(m_labels[j], Qt::ElideRight, u);
            const double tw = fm.horizontalAdvance(text);
            const double bottom = std::max((v > 0 ? top : h) - 5, fm.height());
            p->setPen(last ? accentBright : withOpacity(m_textColour, v > 0 ? 0.92 : 0.45));
            p->drawText(QPointF(cx - tw / 2, bottom - fm.descent()), text);
        }
    }

    if (m_lineValues.size() == n && std::any_of(m_lineValues.begin(), m_lineValues.end(), [](qreal x) { return x > 0; })) {
        QPolygonF pts;
        for (qsizetype j = 0; j < n; ++j)
            pts << QPointF((j + 0.5) * u, h - std::max(m_lineValues[j] / scale * (H - 2), 0.0));
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(warningColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPolyline(pts);
        p->setPen(Qt::NoPen);
        p->setBrush(warningColor);
        for (qsizetype j = 0; j < n; ++j) {
            const double r = j == n - 1 ? 3.5 : 3;
            p->drawEllipse(pts[j], r, r);
        }
    }
}

MonthBarsPainter::MonthBarsPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setupItem(this); }

void MonthBarsPainter::paint(QPainter *p)
{
    const qsizetype n = m_values.size();
    const double w = width(), h = height();
    if (n == 0 || w <= 0 || h <= 0)
        return;
    const double largest = *std::max_element(m_values.begin(), m_values.end());
    if (largest <= 0)
        return;
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    const double u = w / double(n);
    const double b = std::min(0.62 * u, 10.0);
    for (qsizetype j = 0; j < n; ++j) {
        const double cx = (j + 0.5) * u;
        p->setBrush(withOpacity(dangerColor, 0.10));
        p->drawRoundedRect(QRectF(cx - b / 2, 0, b, h), 2.5, 2.5);
        const double v = m_values[j];
        if (v > 0) {
            const double bh = std::max(v / largest * h, 3.0);
            p->setBrush(j == n - 1 ? dangerColor : withOpacity(dangerColor, 0.5));
            p->drawRoundedRect(QRectF(cx - b / 2, h - bh, b, bh), 2.5, 2.5);
        }
    }
}

ProgressPainter::ProgressPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setupItem(this); }

TourChartPainter::TourChartPainter(QQuickItem *parent) : ProgressPainter(parent) {}

void TourChartPainter::paint(QPainter *p)
{
    const double w = width(), h = height();
    const double t = clamp01(progress());
    if (w <= 0 || h <= 0 || t <= 0)
        return;
    static const double f[7] = {0.85, 0.7, 0.75, 0.5, 0.55, 0.32, 0.2};
    QPainterPath path;
    path.moveTo(0, f[0] * h);
    for (int j = 1; j < 7; ++j)
        path.lineTo(j * w / 6, f[j] * h);
    // The first `progress` of the length, cut at the percentage point.
    QPainterPath part;
    const double total = path.length();
    const double want = total * t;
    part.moveTo(path.pointAtPercent(0));
    const int samples = 120;
    for (int i = 1; i <= samples; ++i) {
        const double len = want * i / samples;
        part.lineTo(path.pointAtPercent(path.percentAtLength(len)));
    }
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(successColor, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPath(part);
}

PomodoroRingPainter::PomodoroRingPainter(QQuickItem *parent) : ProgressPainter(parent) {}

void PomodoroRingPainter::paint(QPainter *p)
{
    const double r = std::min(width(), height()) / 2 - 5;
    if (r <= 0)
        return;
    const QPointF c(width() / 2, height() / 2);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(m_trackColour, 10, Qt::SolidLine, Qt::RoundCap));
    p->drawEllipse(box);
    const double t = clamp01(progress());
    if (progress() > 0) {
        // Qt counts angles anticlockwise from 3 o'clock in 1/16 degrees.
        QColor soft = m_colour;
        soft.setAlphaF(float(m_colour.alphaF() * 0.35));
        p->setPen(QPen(soft, 11.2, Qt::SolidLine, Qt::RoundCap));
        p->drawArc(box, 90 * 16, int(-t * 360 * 16));
        p->setPen(QPen(m_colour, 10, Qt::SolidLine, Qt::RoundCap));
        p->drawArc(box, 90 * 16, int(-t * 360 * 16));
    }
}

LogoOrbitPainter::LogoOrbitPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setupItem(this); }

void LogoOrbitPainter::paint(QPainter *p)
{
    const double r = width() / 2 - 2;
    if (r <= 0)
        return;
    const QPointF c(width() / 2, height() / 2);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(withOpacity(m_colour, 0.5), 2));
    p->drawEllipse(box);
    // Sweep from the top, clockwise: Qt's conical gradient runs anticlockwise from 3 o'clock.
    QConicalGradient sweep(c, 90);
    sweep.setColorAt(0, accentColor);
    sweep.setColorAt(0.0001, accentBright);
    sweep.setColorAt(1, accentColor);
    p->setPen(QPen(QBrush(sweep), 2.5, Qt::SolidLine, Qt::RoundCap));
    if (m_ready) {
        p->drawEllipse(box);
    } else {
        const double startDeg = m_phase * 360 - 90; // clockwise from 3 o'clock
        p->drawArc(box, int(-startDeg * 16), int(-0.62 * 180 * 16));
    }
}

LockRingPainter::LockRingPainter(QQuickItem *parent) : ProgressPainter(parent) {}

void LockRingPainter::paint(QPainter *p)
{
    const double t = progress();
    const double r = 46 + 32 * t;
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(withOpacity(accentBright, (1 - t) * 0.55), 2));
    p->drawEllipse(QPointF(width() / 2, height() / 2), r, r);
}

FarewellRingPainter::FarewellRingPainter(QQuickItem *parent) : ProgressPainter(parent) {}

void FarewellRingPainter::paint(QPainter *p)
{
    const double t = progress();
    const double r = 78 - 38 * t;
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(withOpacity(accentBright, t * 0.55), 2));
    p->drawEllipse(QPointF(width() / 2, height() / 2), r, r);
}

TourSpotlightPainter::TourSpotlightPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setupItem(this); }

void TourSpotlightPainter::paint(QPainter *p)
{
    const QRectF box(0, 0, width(), height());
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    if (m_hole.isEmpty()) {
        p->fillRect(box, m_scrimColour);
        return;
    }
    QPainterPath scrim;
    scrim.setFillRule(Qt::OddEvenFill);
    scrim.addRect(box);
    scrim.addRoundedRect(m_hole, 14, 14);
    p->setBrush(m_scrimColour);
    p->drawPath(scrim);

    const double grow = 6 * m_pulse + 2;
    QPainterPath halo;
    halo.addRoundedRect(m_hole.adjusted(-grow, -grow, grow, grow), 18, 18);
    p->setBrush(Qt::NoBrush);
    for (int i = 4; i >= 1; --i) {
        p->setPen(QPen(withOpacity(accentColor, (1 - m_pulse) * 0.12 / 4), 2 + 4 * i));
        p->drawPath(halo);
    }
    p->setPen(QPen(withOpacity(accentColor, (1 - m_pulse) * 0.12), 2));
    p->drawPath(halo);
    QPainterPath edge;
    edge.addRoundedRect(m_hole, 14, 14);
    p->setPen(QPen(withOpacity(accentColor, 0.55 + 0.35 * m_pulse), 1.6 + m_pulse));
    p->drawPath(edge);
}

} // namespace tarvolen
