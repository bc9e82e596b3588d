#include "mascotpainter.h"

#include <QEasingCurve>
#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <cmath>

namespace tarvolen {

namespace {
constexpr double kPi = 3.14159265358979323846;

const QColor kSkinLight(0xF2, 0xDA, 0xC8), kSkinMid(0xDE, 0xBC, 0xA9), kSkinShade(0xBE, 0x97, 0x84);
const QColor kOutline(0x8F, 0x6A, 0x58), kPink(0xE8, 0xA1, 0x98), kLid(0xCB, 0xA4, 0x91);
const QColor kPupil(0x17, 0x16, 0x1B);
const QColor kPurple(0x7B, 0x6B, 0xFF), kAmber(0xF5, 0xA6, 0x23), kRed(0xFF, 0x5A, 0x6A), kGreen(0x23, 0xC9, 0x8C),
    kPinkProp(0xE8, 0x6A, 0x8C), kCyan(0x56, 0xC8, 0xE8), kSteel(0xB9, 0xC0, 0xE8), kBrown(0x8A, 0x6A, 0x4A);

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0) * c.alphaF()));
    return c;
}

double curve(double x1, double y1, double x2, double y2, double t)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c.valueForProgress(std::clamp(t, 0.0, 1.0));
}

QPen pen(const QColor &c, double w, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPen p(c, w);
    p.setCapStyle(cap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A blurred oval without a per-frame image blur: a radial gradient fading
// out, stretched to the oval. Given a shape, the shape itself is filled with
// it, which clips the shading without a clip path.
QBrush softBrush(const QRectF &r, const QColor &c)
{
    QRadialGradient g(QPointF(0, 0), 1);
    g.setColorAt(0, c);
    g.setColorAt(0.55, alpha(c, 0.55));
    g.setColorAt(1, alpha(c, 0));
    QBrush b(g);
    b.setTransform(QTransform().translate(r.center().x(), r.center().y()).scale(r.width() / 2, r.height() / 2));
    return b;
}

void softOval(QPainter &p, const QRectF &r, const QColor &c, const QPainterPath *within = nullptr)
{
    p.setPen(Qt::NoPen);
    p.setBrush(softBrush(r, c));
    if (within)
        p.drawPath(*within);
    else
        p.drawEllipse(r);
}

QLinearGradient skinGradient(QPointF a, QPointF b)
{
    QLinearGradient g(a, b);
    g.setColorAt(0, kSkinLight);
    g.setColorAt(0.55, kSkinMid);
    g.setColorAt(1, kSkinShade);
    return g;
}

// The light theme's drop shadow: the shape again, lower and faint.
void dropShadow(QPainter &p, const QPainterPath &path, double elevation)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 40, int(255 * 0.88 * 0.16)));
    p.drawPath(path.translated(0, elevation * 0.6));
}

struct BodyMotion
{
    double tilt = 0, stretch = 1, jump = 0, shake = 0, spin = 0;
};

BodyMotion bodyMotion(const MascotFrame &f)
{
    const double I = f.idlePhase, R = f.reactionPhase;
    BodyMotion m;
    switch (f.mood) {
    case MascotMood::idle:
    case MascotMood::watch:
        m.tilt = 0.03 * std::sin(2 * kPi * I);
        m.stretch = 1 + 0.014 * std::sin(2 * kPi * I);
        break;
    case MascotMood::think: m.tilt = 0.1 * std::sin(4 * kPi * I); break;
    case MascotMood::cheer:
        m.jump = -18 * std::sin(kPi * R);
        m.stretch = 1 + 0.12 * std::sin(kPi * R);
        break;
    case MascotMood::angry:
        m.shake = 3.2 * std::sin(12 * kPi * R);
        m.stretch = 1 - 0.06 * std::sin(kPi * R);
        break;
    case MascotMood::sleep:
        m.tilt = 0.12;
        m.stretch = 0.95 + 0.02 * std::sin(2 * kPi * I);
        break;
    case MascotMood::fix: m.tilt = 0.06 * std::sin(6 * kPi * R); break;
    case MascotMood::glue: m.tilt = -0.05; break;
    case MascotMood::snoop: m.tilt = 0.16; break;
    case MascotMood::nag: m.jump = -10 * std::abs(std::sin(3 * kPi * R)); break;
    case MascotMood::drag: m.tilt = 0.22 * std::sin(3 * kPi * I); break;
    case MascotMood::silly: m.spin = 2 * kPi * R; break;
    case MascotMood::shades:
        m.tilt = 0.1 * std::min(2 * R, 1.0);
        m.stretch = 1 + 0.05 * std::sin(kPi * R);
        break;
    case MascotMood::gun:
        m.tilt = -0.14 * std::min(3 * R, 1.0);
        if (R > 0.55 && R < 0.66)
            m.shake = -3.5;
        break;
    case MascotMood::party:
        m.jump = -12 * std::abs(std::sin(3 * kPi * R));
        m.stretch = 1 + 0.08 * std::sin(kPi * R);
        break;
    case MascotMood::troll: m.tilt = 0.08 * std::sin(6 * kPi * I); break;
    }
    m.stretch += 0.14 * f.hop;
    if (f.walkWeight > 0) {
        m.stretch += 0.03 * std::sin(4 * kPi * f.walkPhase) * f.walkWeight;
        m.tilt += 0.055 * f.direction * f.walkWeight;
    }
    return m;
}

void rotateAround(QPainter &p, QPointF c, double radians)
{
    p.translate(c);
    p.rotate(radians * 180 / kPi);
    p.translate(-c);
}

void strokeTail(QPainter &p, const QPainterPath &tail)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(alpha(kOutline, 0.45), 7));
    p.drawPath(tail);
    p.setPen(pen(kSkinMid, 5.4));
    p.drawPath(tail);
    p.setPen(pen(alpha(kSkinLight, 0.85), 1.8));
    p.drawPath(tail.translated(-0.7, -0.9));
}

QPainterPath trunkPath()
{
    QPainterPath path(QPointF(38, 60));
    path.cubicTo(30, 70, 26, 84, 27, 98);
    path.quadTo(28, 117, 44, 119);
    path.lineTo(58, 119);
    path.quadTo(74, 117, 74, 98);
    path.cubicTo(75, 84, 70, 70, 62, 60);
    path.closeSubpath();
    return path;
}

QPainterPath headPath()
{
    QPainterPath path(QPointF(27, 34));
    path.quadTo(26, 50, 40, 55);
    path.quadTo(50, 60, 60, 55);
    path.quadTo(74, 50, 73, 34);
    path.quadTo(70, 21, 50, 20);
    path.quadTo(30, 21, 27, 34);
    path.closeSubpath();
    return path;
}

// The parts that never change shape in their own frame (the trunk with its
// haunches, the head) are drawn once per resolution and theme and then
// placed with the pose: their many soft gradients would otherwise be filled
// again in every frame.
struct Sprite
{
    QImage image;
    QRectF rect; // in design units
};

enum class SpritePart { trunk, trunkLegs, head, earLeft, earRight };

const QRectF kTrunkRect(14, 52, 74, 74);
const QRectF kHeadRect(20, 14, 60, 52);
const QRectF kEarRect(-15, -23, 30, 31);

void paintTrunk(QPainter &p, bool dark);
void paintLegs(QPainter &p, double L);
void paintHeadSkin(QPainter &p, bool dark);
void paintEar(QPainter &p, double c);

QRectF spriteRect(SpritePart part)
{
    switch (part) {
    case SpritePart::trunk:
    case SpritePart::trunkLegs: return kTrunkRect;
    case SpritePart::head: return kHeadRect;
    case SpritePart::earLeft:
    case SpritePart::earRight: return kEarRect;
    }
    return {};
}

// By value: another thread may grow the table while this one draws.
Sprite sprite(SpritePart part, double pixelsPerUnit, bool dark)
{
    static QMutex mutex;
    static QHash<quint64, Sprite> cache;
    // A few hundredths of a pixel make no visible difference; the key rounds them away.
    const quint64 key = (quint64(std::lround(pixelsPerUnit * 100)) << 4) | (dark ? 8 : 0) | quint64(part);
    QMutexLocker lock(&mutex);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    if (cache.size() > 40) // a window moved between screens many times: start over
        cache.clear();
    Sprite s;
    s.rect = spriteRect(part);
    const double k = std::lround(pixelsPerUnit * 100) / 100.0;
    s.image = QImage(QSize(int(std::ceil(s.rect.width() * k)), int(std::ceil(s.rect.height() * k))),
                     QImage::Format_ARGB32_Premultiplied);
    s.image.fill(Qt::transparent);
    {
        QPainter q(&s.image);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(s.image.width() / s.rect.width(), s.image.height() / s.rect.height());
        q.translate(-s.rect.topLeft());
        switch (part) {
        case SpritePart::trunk: paintTrunk(q, dark); break;
        case SpritePart::trunkLegs:
            paintTrunk(q, dark);
            paintLegs(q, 0);
            break;
        case SpritePart::head: paintHeadSkin(q, dark); break;
        case SpritePart::earLeft: paintEar(q, 1); break;
        case SpritePart::earRight: paintEar(q, -1); break;
        }
    }
    return *cache.insert(key, s);
}

void drawSprite(QPainter &p, SpritePart part, bool dark)
{
    // Pixels per design unit on the device, the pose's squash left out.
    const QTransform t = p.deviceTransform();
    const double k = std::sqrt(std::abs(t.determinant()));
    if (!(k > 0) || !std::isfinite(k))
        return;
    const Sprite s = sprite(part, k, dark);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(s.rect, s.image);
    p.restore();
}

void paintTrunk(QPainter &p, bool dark)
{
    const QPainterPath trunk = trunkPath();
    const QRectF haunchL(29.5 - 9, 105 - 13.5, 18, 27), haunchR(70.5 - 9, 105 - 13.5, 18, 27);
    if (!dark) {
        QPainterPath all = trunk;
        all.addEllipse(haunchL);
        all.addEllipse(haunchR);
        all.setFillRule(Qt::WindingFill);
        dropShadow(p, all, 4);
    }
    // Trunk
    p.setPen(Qt::NoPen);
    p.setBrush(skinGradient(QPointF(26, 58), QPointF(75, 120)));
    p.drawPath(trunk);
    softOval(p, QRectF(27, 66, 18, 40), alpha(Qt::white, 0.45), &trunk);
    softOval(p, QRectF(60, 70, 20, 48), alpha(kSkinShade, 0.55), &trunk);
    softOval(p, QRectF(30, 108, 44, 18), alpha(kSkinShade, 0.45), &trunk);
    softOval(p, QRectF(40, 86, 22, 22), alpha(kPink, 0.35), &trunk);
    softOval(p, QRectF(36, 54, 30, 14), alpha(kOutline, 0.28), &trunk);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(alpha(kOutline, 0.55), 1.6));
    p.drawPath(trunk);
    p.setPen(pen(alpha(kSkinShade, 0.8), 1.4));
    QPainterPath wrinkles(QPointF(42, 76));
    wrinkles.quadTo(50, 86, 58, 76);
    wrinkles.moveTo(44, 84);
    wrinkles.quadTo(50, 92, 56, 84);
    p.drawPath(wrinkles);
    // Haunches
    for (const QRectF &h : {haunchL, haunchR}) {
        QPainterPath oval;
        oval.addEllipse(h);
        p.setPen(Qt::NoPen);
        p.setBrush(skinGradient(h.topLeft(), h.bottomRight()));
        p.drawPath(oval);
        softOval(p, QRectF(h.left() + 1, h.top() + 2, 9, 14), alpha(Qt::white, 0.35), &oval);
        softOval(p, QRectF(h.left() + 6, h.top() + 12, 14, 16), alpha(kSkinShade, 0.5), &oval);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(alpha(kOutline, 0.55), 1.6));
        p.drawPath(oval);
        const double x = h.center().x();
        QPainterPath toe(QPointF(x - 5, 110));
        toe.quadTo(x, 117, x + 5, 110);
        p.setPen(pen(alpha(kOutline, 0.5), 1.2));
        p.drawPath(toe);
    }
}

void paintLegs(QPainter &p, double L)
{
    for (const auto &[left, l] : {std::pair{40.0, L}, std::pair{52.0, -L}}) {
        p.save();
        p.translate(2.6 * l, -2.4 * std::max(0.0, l));
        const QRectF bar(left, 88, 9, 29);
        p.setPen(pen(alpha(kOutline, 0.55), 1.4));
        p.setBrush(skinGradient(bar.topLeft(), bar.bottomRight()));
        p.drawRoundedRect(bar, 4.5, 4.5);
        const QRectF paw(left + 4.5 - 6.5, 113, 13, 8);
        QLinearGradient g(paw.topLeft(), paw.bottomLeft());
        g.setColorAt(0, kSkinLight);
        g.setColorAt(1, kSkinMid);
        p.setBrush(g);
        p.setPen(pen(alpha(kOutline, 0.55), 1.3));
        p.drawEllipse(paw);
        p.setPen(pen(alpha(kOutline, 0.5), 1));
        p.drawLine(QPointF(left + 1.5, 116.5), QPointF(left + 1.5, 120));
        p.drawLine(QPointF(left + 4.5, 116.5), QPointF(left + 4.5, 120));
        p.restore();
    }
}

void paintHeadSkin(QPainter &p, bool dark)
{
    const QPainterPath head = headPath();
    if (!dark)
        dropShadow(p, head, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(skinGradient(QPointF(26, 20), QPointF(74, 60)));
    p.drawPath(head);
    softOval(p, QRectF(28, 19, 24, 18), alpha(Qt::white, 0.5), &head);
    softOval(p, QRectF(58, 26, 20, 30), alpha(kSkinShade, 0.5), &head);
    softOval(p, QRectF(38, 42, 24, 16), alpha(kSkinLight, 0.8), &head);
    softOval(p, QRectF(27, 41, 13, 9), alpha(kPink, 0.55));
    softOval(p, QRectF(60, 41, 13, 9), alpha(kPink, 0.55));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(alpha(kOutline, 0.55), 1.6));
    p.drawPath(head);
    QPainterPath wrinkles(QPointF(43, 24));
    wrinkles.quadTo(50, 19, 57, 24);
    wrinkles.moveTo(45, 27.5);
    wrinkles.quadTo(50, 23.5, 55, 27.5);
    p.setPen(pen(alpha(kSkinShade, 0.5), 1.2));
    p.drawPath(wrinkles);
}

void drawBody(QPainter &p, const MascotFrame &f)
{
    const double I = f.idlePhase, R = f.reactionPhase, W = f.walkWeight, P = f.walkPhase;
    const bool asleep = f.mood == MascotMood::sleep;
    QPainterPath tail;
    if (asleep) {
        tail.moveTo(70, 114);
        tail.quadTo(58, 124, 34, 120);
    } else {
        const double a = f.mood == MascotMood::angry ? 6 * std::sin(10 * kPi * R)
                                                     : 3 * std::sin(2 * kPi * I) + 4 * std::sin(2 * kPi * P) * W;
        tail.moveTo(70, 110);
        tail.quadTo(90, 106 - 6 * W, 88 + 0.4 * a, 82 - 8 * W + a);
        strokeTail(p, tail);
    }
    // Front legs, stepping in turn while walking; at rest they are part of the trunk's picture.
    const double L = std::sin(2 * kPi * P) * W;
    if (L == 0) {
        drawSprite(p, SpritePart::trunkLegs, f.dark);
    } else {
        drawSprite(p, SpritePart::trunk, f.dark);
        paintLegs(p, L);
    }
    if (asleep)
        strokeTail(p, tail);
}

void paintEar(QPainter &p, double c)
{
    QPainterPath outer(QPointF(-11 * c, 6));
    outer.quadTo(-13 * c, -9, -8 * c, -21);
    outer.quadTo(-c, -13, 10 * c, -4);
    outer.closeSubpath();
    QPainterPath inner(QPointF(-7 * c, 2));
    inner.quadTo(-8 * c, -6, -5.5 * c, -14);
    inner.quadTo(-0.5 * c, -8, 5 * c, -3);
    inner.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kSkinMid);
    p.drawPath(outer);
    // The soft shade along the outer edge: a gradient falling off towards the inner ear.
    {
        QLinearGradient g(QPointF(-12 * c, 0), QPointF(2 * c, -6));
        g.setColorAt(0, alpha(kOutline, 0.34));
        g.setColorAt(1, alpha(kOutline, 0));
        p.setBrush(g);
        p.drawPath(outer);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(kPink, 0.75));
    p.drawPath(inner);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(alpha(kOutline, 0.55), 1.6));
    p.drawPath(outer);
}

void drawEar(QPainter &p, QPointF at, double c, double m, bool dark)
{
    p.save();
    p.translate(at);
    p.rotate(-m * c * 180 / kPi);
    drawSprite(p, c > 0 ? SpritePart::earLeft : SpritePart::earRight, dark);
    p.restore();
}

// Whether an oval lies inside the centred oval of half-axes rx, ry: its rim sampled.
bool ovalWithin(const QRectF &r, double rx, double ry)
{
    const QPointF c = r.center();
    for (int i = 0; i < 24; ++i) {
        const double t = i * kPi / 12;
        const double x = c.x() + r.width() / 2 * std::cos(t), y = c.y() + r.height() / 2 * std::sin(t);
        if ((x / rx) * (x / rx) + (y / ry) * (y / ry) > 0.995)
            return false;
    }
    return true;
}

void drawEye(QPainter &p, QPointF at, double rotation, QPointF gaze, double f, double k, bool fromBelow)
{
    p.save();
    p.translate(at);
    p.rotate(rotation * 180 / kPi);
    const double rx = 22.05 / 2, ry = 17.85 / 2;
    const QRectF eye(-rx, -ry, 2 * rx, 2 * ry);
    QRadialGradient iris(QPointF(-0.3 * rx, -0.4 * ry), 1.15 * rx);
    iris.setColorAt(0.35, QColor(0xE3, 0xF2, 0xFB));
    iris.setColorAt(0.75, QColor(0xAF, 0xD2, 0xEA));
    iris.setColorAt(1, QColor(0x7F, 0xA9, 0xCC));
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(eye);
    QPainterPath clip;
    clip.addEllipse(eye);
    const QPointF c(std::clamp(gaze.x(), -3.4, 3.4), std::clamp(gaze.y(), -2.6, 2.6));
    const double pw = 21 * f, ph = 15.75;
    // The pupil and the lid stay inside the eye: each is its shape intersected with the eye.
    const QRectF pupilRect(c.x() - pw / 2, c.y() - ph / 2, pw, ph);
    p.setBrush(kPupil);
    if (ovalWithin(pupilRect, rx, ry)) {
        p.drawEllipse(pupilRect); // the path intersection costs more than the rest of the eye
    } else {
        QPainterPath pupil;
        pupil.addEllipse(pupilRect);
        p.drawPath(pupil.intersected(clip));
    }
    p.setBrush(alpha(Qt::white, 0.95));
    p.drawEllipse(c + QPointF(-2.31, -3.57), 1.68, 1.68);
    p.setBrush(alpha(Qt::white, 0.35));
    p.drawEllipse(c + QPointF(2.1, 3.15), 0.84, 0.84);
    if (k > 0.01) {
        const double h = 2 * ry * std::min(k, 1.0);
        p.setBrush(kLid);
        p.setPen(pen(kOutline, 1.2));
        const double edge = fromBelow ? ry - h : -ry + h;
        const double half = rx * std::sqrt(std::max(0.0, 1 - (edge / ry) * (edge / ry)));
        // The part of the oval beyond the lid's edge: an arc of the oval closed by the edge.
        {
            p.save();
            p.setPen(Qt::NoPen);
            const double a = std::asin(std::clamp(edge / ry, -1.0, 1.0)) * 180 / kPi; // below the centre is positive
            QPainterPath lid;
            if (fromBelow) {
                lid.arcMoveTo(eye, -a);
                lid.arcTo(eye, -a, -(180 - 2 * a));
            } else {
                lid.arcMoveTo(eye, -a);
                lid.arcTo(eye, -a, 180 + 2 * a);
            }
            lid.closeSubpath();
            p.drawPath(lid);
            p.restore();
        }
        p.drawLine(QPointF(-half, edge), QPointF(half, edge));
        p.setPen(Qt::NoPen);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(alpha(kOutline, 0.65), 1.3));
    p.drawEllipse(eye);
    p.restore();
}

void drawHead(QPainter &p, const MascotFrame &f)
{
    const double I = f.idlePhase, R = f.reactionPhase, W = f.walkWeight;
    const MascotMood mood = f.mood;
    double m = 0.05 * std::sin(2 * kPi * I);
    if (mood == MascotMood::angry)
        m = 0.6;
    else if (mood == MascotMood::gun)
        m = 0.35;
    else if (mood == MascotMood::sleep)
        m = 0.18;
    drawEar(p, QPointF(34, 24), 1, m, f.dark);
    drawEar(p, QPointF(66, 24), -1, m, f.dark);

    drawSprite(p, SpritePart::head, f.dark);

    // Face
    QPointF gaze = f.eyeOffset * 2.6;
    if (W > 0.2)
        gaze = QPointF(2.4 * f.direction, 0.5);
    switch (mood) {
    case MascotMood::troll: gaze = {-1.6, -1.2}; break;
    case MascotMood::gun: gaze = {2.8, 0.4}; break;
    case MascotMood::angry: gaze = {0, 1.2}; break;
    case MascotMood::snoop: gaze = {1.6, 1.8}; break;
    case MascotMood::think: gaze = {0.6, -2.6}; break;
    default: break;
    }
    double k = f.blink;
    switch (mood) {
    case MascotMood::troll: k = 0.3; break;
    case MascotMood::gun: k = 0.34; break;
    case MascotMood::angry: k = 0.3; break;
    case MascotMood::cheer: k = 0.42; break;
    case MascotMood::sleep: k = 1; break;
    default: break;
    }
    const bool fromBelow = mood == MascotMood::cheer || mood == MascotMood::party;
    double pf = 0.2;
    if (mood == MascotMood::angry || mood == MascotMood::gun)
        pf = 0.14;
    else if (mood == MascotMood::cheer || mood == MascotMood::party || mood == MascotMood::silly)
        pf = 0.34;
    else if (mood == MascotMood::watch || mood == MascotMood::snoop || mood == MascotMood::drag)
        pf = 0.3;
    drawEye(p, QPointF(37, 40), -0.1, gaze, pf, k, fromBelow);
    drawEye(p, QPointF(63, 40), 0.1, gaze, pf, k, fromBelow);

    double browY = 0.8 * std::sin(2 * kPi * I), browTilt = 0;
    if (mood == MascotMood::think) {
        browY = -2;
        browTilt = -0.22;
    } else if (mood == MascotMood::cheer) {
        browY = -4;
    } else if (mood == MascotMood::angry) {
        browY = 3;
        browTilt = 0.55;
    } else if (mood == MascotMood::nag) {
        browY = -3 - 2 * std::sin(kPi * R);
    }
    for (const auto &[cx, side] : {std::pair{36.0, -1.0}, std::pair{64.0, 1.0}}) {
        p.save();
        p.translate(cx, 30 + browY);
        p.rotate(browTilt * side * 180 / kPi);
        QPainterPath brow(QPointF(-8 * side, 2));
        brow.quadTo(-1 * side, -3.5, 8 * side, -1);
        p.setPen(pen(alpha(kOutline, 0.8), 2.8));
        p.drawPath(brow);
        p.restore();
    }
    QPainterPath nose(QPointF(46.5, 46.5));
    nose.lineTo(53.5, 46.5);
    nose.lineTo(50, 51);
    nose.closeSubpath();
    p.setBrush(kPink);
    p.setPen(pen(alpha(kOutline, 0.5), 1));
    p.drawPath(nose);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(alpha(kOutline, 0.85), 1.5));
    p.drawLine(QPointF(50, 51), QPointF(50, 53.6));
    if (mood != MascotMood::troll) {
        QPainterPath mouth(QPointF(50, 53.6));
        mouth.quadTo(47, 56.4 + (56.4 - 54.0) * 0, 43.8, 54.4);
        mouth.moveTo(50, 53.6);
        mouth.quadTo(53, 56.4, 56.2, 54.4);
        p.drawPath(mouth);
    }
    p.setPen(pen(alpha(kOutline, 0.4), 1.1));
    p.drawLine(QPointF(31, 47), QPointF(23, 49));
    p.drawLine(QPointF(31.5, 51), QPointF(24, 54.5));
    p.drawLine(QPointF(69, 47), QPointF(77, 49));
    p.drawLine(QPointF(68.5, 51), QPointF(76, 54.5));
}

void bang(QPainter &p, const QColor &c, double y)
{
    QFont font;
    font.setPixelSize(26);
    font.setWeight(QFont::Black);
    p.setFont(font);
    p.setPen(c);
    p.drawText(QRectF(78 - 10, y - 4, 20, 30), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("!"));
}

void drawProp(QPainter &p, const MascotFrame &f)
{
    const double I = f.idlePhase, R = f.reactionPhase;
    p.setPen(Qt::NoPen);
    switch (f.mood) {
    case MascotMood::think:
        for (int j = 0; j < 3; ++j) {
            const double q = std::sin(kPi * std::fmod(0.33 * j + 3 * I, 2.0));
            p.setBrush(alpha(kPurple, std::clamp(0.45 + 0.55 * q, 0.0, 1.0)));
            p.drawEllipse(QPointF(72 + 9 * j, 12 - 3 * q), 2.6, 2.6);
        }
        break;
    case MascotMood::cheer:
        for (int j = 0; j < 7; ++j) {
            const double a = (j - 3) * 0.34 - kPi / 2;
            const double d = 16 + 26 * std::sin(kPi * R);
            const double r = 2.2 * (1 - 0.6 * R);
            p.setBrush(alpha(kPurple, 1 - 0.8 * R));
            p.drawEllipse(QPointF(50 + d * std::cos(a), 26 + d * std::sin(a)), r, r);
        }
        break;
    case MascotMood::angry: bang(p, kRed, 16 - 4 * std::sin(kPi * R)); break;
    case MascotMood::nag: bang(p, kAmber, 16 - 4 * std::sin(kPi * R)); break;
    case MascotMood::sleep: {
        QFont font;
        font.setWeight(QFont::ExtraBold);
        for (int j = 0; j < 3; ++j) {
            const double q = std::fmod(0.33 * j + I, 2.0);
            font.setPixelSize(11 + 3 * j);
            p.setFont(font);
            p.setPen(alpha(QColor(0x9A, 0xA0, 0xD8), std::clamp(1 - q, 0.0, 1.0)));
            p.drawText(QPointF(72 + 6 * j, 20 - 22 * q), QStringLiteral("z"));
        }
        break;
    }
    case MascotMood::fix: {
        p.save();
        p.translate(74, 74);
        p.rotate((0.9 * std::sin(4 * kPi * R) - 0.8) * 180 / kPi);
        p.setBrush(kBrown);
        p.drawRoundedRect(QRectF(0, -2, 22, 4), 1.5, 1.5);
        p.setBrush(kSteel);
        p.drawRoundedRect(QRectF(20, -7, 10, 14), 2, 2);
        p.restore();
        if (std::sin(4 * kPi * R) > 0.85) {
            p.setBrush(alpha(kAmber, 0.8));
            p.drawEllipse(QPointF(96, 84), 3.4, 3.4);
        }
        break;
    }
    case MascotMood::glue:
        p.setBrush(alpha(QColor(0xE8, 0xD9, 0xA8), 0.85));
        p.drawRect(QRectF(70, 60, 10 + 22 * R, 7));
        p.setBrush(kSteel);
        p.drawEllipse(QPointF(70, 63), 9, 9);
        p.setBrush(QColor(0x3A, 0x3A, 0x46));
        p.drawEllipse(QPointF(70, 63), 3.4, 3.4);
        break;
    case MascotMood::snoop: {
        const QPointF c(70 + 2 * std::sin(2 * kPi * I), 66);
        p.setPen(pen(kBrown, 3.6));
        p.drawLine(c + QPointF(8, 8), c + QPointF(18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(QColor(0x87, 0xB7, 0xFF), 0.2));
        p.drawEllipse(c, 9.4, 9.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(kSteel, 3.4));
        p.drawEllipse(c, 11, 11);
        break;
    }
    case MascotMood::shades: {
        const double d = curve(0.175, 0.885, 0.32, 1.275, std::min(2.2 * R, 1.0));
        const double e = 63 * d - 30;
        p.setBrush(QColor(0x0B, 0x0B, 0x0F));
        p.drawRect(QRectF(QPointF(25, e), QPointF(48, e + 14)));
        p.drawRect(QRectF(QPointF(53, e + 3), QPointF(76, e + 17)));
        p.drawRect(QRectF(QPointF(46, e + 4), QPointF(55, e + 8)));
        p.drawRect(QRectF(QPointF(17, e + 2), QPointF(25, e + 5)));
        p.drawRect(QRectF(QPointF(76, e + 5), QPointF(84, e + 8)));
        if (d > 0.9) {
            p.setBrush(alpha(Qt::white, 0.25));
            p.drawRect(QRectF(QPointF(27, e + 2), QPointF(33, e + 5)));
        }
        break;
    }
    case MascotMood::gun: {
        const double e = curve(0.215, 0.61, 0.355, 1, std::min(2 * R, 1.0));
        const double k = R > 0.55 && R < 0.68 ? 4 : 0;
        const QPointF o(58 + 14 * e - k, 74);
        p.setBrush(QColor(0x8E, 0x93, 0xB4));
        p.drawRoundedRect(QRectF(o + QPointF(0, -4), o + QPointF(26, 4)), 2, 2);
        p.setBrush(QColor(0x3A, 0x3A, 0x46));
        p.drawRoundedRect(QRectF(o + QPointF(2, 2), o + QPointF(11, 15)), 2, 2);
        p.drawRect(QRectF(o + QPointF(11, 2), o + QPointF(16, 6)));
        if (R > 0.55 && R < 0.75) {
            p.setBrush(alpha(kAmber, 0.85));
            p.drawEllipse(o + QPointF(30, 0), 6, 6);
            p.setBrush(alpha(kAmber, 0.5));
            p.drawEllipse(o + QPointF(37, 0), 3.2, 3.2);
        }
        break;
    }
    case MascotMood::party: {
        p.save();
        p.translate(40, 7);
        p.rotate(0.12 * 180 / kPi);
        QPainterPath hat(QPointF(-10, 25));
        hat.lineTo(10, 25);
        hat.lineTo(0, 0);
        hat.closeSubpath();
        p.setBrush(kPinkProp);
        p.drawPath(hat);
        p.save();
        p.setClipPath(hat, Qt::IntersectClip);
        p.setBrush(kCyan);
        p.drawRect(QRectF(-10, 13, 20, 4));
        p.restore();
        p.setBrush(kAmber);
        p.drawEllipse(QPointF(0, 0), 3, 3);
        p.restore();
        const QColor colours[] = {kPurple, kAmber, kGreen, kPinkProp};
        for (int j = 0; j < 9; ++j) {
            const double q = std::fmod(0.11 * j + 1.6 * I, 2.0);
            p.setBrush(alpha(colours[j % 4], std::clamp(1 - q, 0.0, 1.0)));
            p.drawRect(QRectF((11 * j) % 84 + 8, q * 118, 4, 6));
        }
        break;
    }
    case MascotMood::troll: {
        QPainterPath smirk(QPointF(40, 56));
        smirk.quadTo(52, 63, 61, 52);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(kOutline, 2.6));
        p.drawPath(smirk);
        break;
    }
    default: break;
    }
}
} // namespace

bool mascotShouldRepaint(const MascotFrame &previous, const MascotFrame &next) { return !(previous == next); }

QPointF mascotOrigin(QSizeF box, double *scale)
{
    const double s = std::min(box.width() / 100, box.height() / 130);
    if (scale)
        *scale = s;
    return {(box.width() - 100 * s) / 2, (box.height() - 130 * s) / 2};
}

namespace {
void paintFrame(QPainter &p, QSizeF box, const MascotFrame &f)
{
    double s = 1;
    const QPointF origin = mascotOrigin(box, &s);
    if (s <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origin);
    p.scale(s, s);
    const BodyMotion m = bodyMotion(f);
    // Ground shadow, under the pose
    const double hop = f.hop;
    const double gw = 42 * (1 - 0.4 * hop), gh = 7 * (1 - 0.35 * hop);
    softOval(p, QRectF(50 - gw / 2 - 2.5, 127 + 0.06 * m.jump - gh / 2 - 2.5, gw + 5, gh + 5),
             QColor::fromRgbF(0, 0, 0, float(0.2 * (1 - 0.5 * hop))));
    p.save();
    p.translate(50, 65);
    p.translate(m.shake, m.jump);
    p.rotate((m.tilt + m.spin) * 180 / kPi);
    p.scale(1 / m.stretch, m.stretch);
    p.translate(-50, -65);
    drawBody(p, f);
    double headTurn = 0.035 * std::sin(2 * kPi * f.idlePhase - 0.9);
    if (f.walkWeight > 0)
        headTurn += 0.025 * std::sin(4 * kPi * f.walkPhase - 1.2) * f.walkWeight;
    if (f.mood == MascotMood::think)
        headTurn += 0.14;
    if (f.mood == MascotMood::troll)
        headTurn -= 0.1;
    p.save();
    rotateAround(p, QPointF(50, 52), headTurn);
    drawHead(p, f);
    p.restore();
    p.restore();
    drawProp(p, f);
    p.restore();
}
} // namespace

void paintMascot(QPainter &p, QSizeF box, const MascotFrame &f)
{
    // The raster engine splits every larger fill across the global thread
    // pool and waits for it, unless it already runs there; on a busy machine
    // each of the frame's fills then waits for the pool's threads. The frame
    // is drawn on one pool thread instead and laid on the target as it stands,
    // which needs a target not turned or sheared.
    const QTransform t = p.deviceTransform();
    QThreadPool *pool = QThreadPool::globalInstance();
    if (t.type() > QTransform::TxScale || pool->contains(QThread::currentThread())) {
        paintFrame(p, box, f);
        return;
    }
    const QRectF device = t.mapRect(QRectF(QPointF(0, 0), box));
    const QRect target = device.toAlignedRect();
    if (target.isEmpty())
        return;
    QImage frame(target.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    const auto draw = [&] {
        QPainter q(&frame);
        q.translate(-target.topLeft());
        q.setTransform(t, true);
        paintFrame(q, box, f);
    };
    QSemaphore done;
    if (pool->tryStart([&] {
            draw();
            done.release();
        }))
        done.acquire();
    else
        draw(); // the pool is taken: drawn here, fills split or not
    p.save();
    p.resetTransform();
    p.drawImage(target.topLeft(), frame);
    p.restore();
}

MascotPainter::MascotPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
}

void MascotPainter::paint(QPainter *p)
{
    ++m_paints;
    paintMascot(*p, size(), m_frame);
}

void MascotPainter::setFrame(const MascotFrame &f)
{
    if (!mascotShouldRepaint(m_frame, f))
        return;
    m_frame = f;
    ++m_updates;
    Q_EMIT inputsChanged();
    update();
}

void MascotPainter::setMood(int m)
{
    auto f = m_frame;
    f.mood = MascotMood(std::clamp(m, 0, kMascotMoodCount - 1));
    setFrame(f);
}

} // namespace tarvolen
