#include "patchitems.h"

#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQmlListReference>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGOpacityNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvolen {

void PatchAxis::stops(double length, double dpr, double pos[4], double tex[4]) const
{
    pos[0] = 0;
    pos[1] = startEdge / dpr;
    pos[2] = length - endEdge / dpr;
    pos[3] = length;
    tex[0] = 0;
    tex[1] = startEdge;
    tex[2] = content - endEdge;
    tex[3] = content;
}

namespace {

double glowClamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// An axis of `lengthDev` device pixels whose values settle `settleDev` pixels
// in from either end: the settled middle is one texel, stretched.
PatchAxis settlingAxis(double lengthDev, double settleDev)
{
    PatchAxis a;
    const int edge = int(std::ceil(std::max(0.0, settleDev))) + 1;
    if (lengthDev >= 2 * edge + 1) {
        a.texels = 2 * edge + 1;
        a.content = a.texels;
        a.startEdge = a.endEdge = edge;
        a.stretched = true;
    } else {
        a.texels = std::max(1, int(std::ceil(lengthDev)));
        a.content = std::max(0.0, lengthDev);
        a.startEdge = a.endEdge = a.content / 2;
    }
    return a;
}

// A texel's distance from the nearer end of what the axis stands for.
double texelDistance(const PatchAxis &a, int i)
{
    const double c = i + 0.5;
    return std::max(0.0, std::min(c, a.content - c));
}

// One texture per look per window, shared by every item drawing that look.
// The textures belong to the window's scene graph and go with it.
class PatchTextures
{
public:
    using Texture = std::shared_ptr<QSGTexture>;

    template<typename Make>
    static Texture get(QQuickWindow *window, const QByteArray &key, Make make)
    {
        QMutexLocker guard(&s_lock);
        auto found = s_windows.find(window);
        if (found == s_windows.end()) {
            found = s_windows.insert(window, {});
            const auto drop = [window] {
                QMutexLocker g(&s_lock);
                s_windows.remove(window);
            };
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, drop, Qt::DirectConnection);
            QObject::connect(window, &QObject::destroyed, drop);
        }
        QHash<QByteArray, Texture> &cache = found.value();
        if (const auto it = cache.constFind(key); it != cache.constEnd())
            return it.value();
        // Animated looks (a focus colour, a pulsing dot) leave textures nobody
        // draws any more.
        if (cache.size() >= 64)
            cache.removeIf([](const auto &entry) { return entry.value().use_count() == 1; });
        Texture t(window->createTextureFromImage(make(), QQuickWindow::CreateTextureOptions(QQuickWindow::TextureHasAlphaChannel | QQuickWindow::TextureCanUseAtlas)));
        if (t)
            cache.insert(key, t);
        return t;
    }

private:
    static inline QMutex s_lock;
    static inline QHash<QQuickWindow *, QHash<QByteArray, Texture>> s_windows;
};

// Nine quads over one texture: corners as they are, edges and middle stretched.
class PatchNode : public QSGGeometryNode
{
public:
    PatchNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 16, 54, QSGGeometry::UnsignedShortType)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        quint16 *idx = m_geometry.indexDataAsUShort();
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const quint16 a = quint16(row * 4 + col);
                for (quint16 k : {a, quint16(a + 1), quint16(a + 4), quint16(a + 1), quint16(a + 5), quint16(a + 4)})
                    *idx++ = k;
            }
        }
        m_material.setFiltering(QSGTexture::Linear);
        m_material.setFlag(QSGMaterial::Blending, true);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    void set(PatchTextures::Texture texture, const QRectF &box, const PatchAxis &x, const PatchAxis &y, double dpr)
    {
        m_texture = std::move(texture);
        m_material.setTexture(m_texture.get());
        const QRectF sub = m_texture->normalizedTextureSubRect();
        double px[4], tx[4], py[4], ty[4];
        x.stops(box.width(), dpr, px, tx);
        y.stops(box.height(), dpr, py, ty);
        QSGGeometry::TexturedPoint2D *v = m_geometry.vertexDataAsTexturedPoint2D();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                v[row * 4 + col].set(float(box.x() + px[col]), float(box.y() + py[row]),
                                     float(sub.x() + sub.width() * tx[col] / x.texels),
                                     float(sub.y() + sub.height() * ty[row] / y.texels));
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    PatchTextures::Texture m_texture;
};

QByteArray axisKey(const PatchAxis &a)
{
    return QByteArray::number(a.texels) + ',' + QByteArray::number(qRound(a.content * 64));
}

} // namespace

GlowShape glowShape(double width, double height, double glowRadius, double spread, double cornerRadius)
{
    const double corner = std::max(0.0, std::min(cornerRadius, std::min(width, height) / 2 + glowRadius));
    const double w = width + 2 * glowRadius + 2 * corner;
    const double h = height + 2 * glowRadius + 2 * corner;
    GlowShape s;
    s.box = QRectF((width - w) / 2, (height - h) / 2, w, h);
    s.ramp = (1 - spread) * (1 - spread) * glowRadius + 2 * corner;
    s.spread = spread;
    return s;
}

double glowAlpha(double dx, double dy, double ramp, double spread)
{
    const auto smooth = [ramp](double d) {
        if (ramp <= 0)
            return d > 0 ? 1.0 : 0.0;
        const double t = glowClamp01(d / ramp);
        return t * t * (3 - 2 * t);
    };
    const double a = smooth(dx) * smooth(dy);
    const double e0 = spread / 2, e1 = 1 - spread / 2;
    const double m = e1 > e0 ? glowClamp01((a - e0) / (e1 - e0)) : (a >= e0 ? 1.0 : 0.0);
    return m * m;
}

Patch glowPatch(const GlowShape &shape, QRgb colour, double dpr, bool withImage)
{
    Patch p;
    const double ramp = shape.ramp * dpr;
    p.x = settlingAxis(shape.box.width() * dpr, ramp);
    p.y = settlingAxis(shape.box.height() * dpr, ramp);
    if (!withImage)
        return p;
    p.image = QImage(p.x.texels, p.y.texels, QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < p.y.texels; ++j) {
        auto *line = reinterpret_cast<QRgb *>(p.image.scanLine(j));
        const double dy = texelDistance(p.y, j);
        for (int i = 0; i < p.x.texels; ++i) {
            const double a = glowAlpha(texelDistance(p.x, i), dy, ramp, shape.spread);
            const auto scaled = [a](int c) { return int(std::lround(c * a)); };
            line[i] = qRgba(scaled(qRed(colour)), scaled(qGreen(colour)), scaled(qBlue(colour)), scaled(255));
        }
    }
    return p;
}

namespace {

// The faint white edge of the dark theme, stroked as OutlinePainter strokes it.
void strokeEdge(QPainter &painter, double width, double height, double radius, const QColor &colour)
{
    const QRectF r = QRectF(0, 0, width, height).adjusted(0.5, 0.5, -0.5, -0.5);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.setBrush(Qt::NoBrush);
    if (colour.alpha() > 0) {
        painter.setPen(QPen(colour, 1));
    } else {
        QLinearGradient g(0, 0, 0, height);
        g.setColorAt(0, QColor(255, 255, 255, 56));
        g.setColorAt(0.5, QColor(255, 255, 255, 26));
        g.setColorAt(1, QColor(255, 255, 255, 13));
        painter.setPen(QPen(QBrush(g), 1));
    }
    const double rr = std::max(0.0, radius - 0.5);
    painter.drawRoundedRect(r, rr, rr);
}

} // namespace

Patch outlinePatch(double width, double height, double radius, const QColor &colour, double dpr, bool withImage)
{
    Patch p;
    // The rounded corners end `radius` in from the sides; past them every column is the same.
    p.x = settlingAxis(width * dpr, (radius + 1) * dpr);
    p.y.texels = std::max(1, int(std::ceil(height * dpr)));
    p.y.content = height * dpr;
    p.y.startEdge = p.y.endEdge = p.y.content / 2;
    if (!withImage)
        return p;
    const double w = p.x.stretched ? p.x.texels / dpr : width;
    p.image = QImage(p.x.texels, p.y.texels, QImage::Format_ARGB32_Premultiplied);
    p.image.fill(Qt::transparent);
    QPainter painter(&p.image);
    painter.scale(dpr, dpr);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeEdge(painter, w, height, radius, colour);
    return p;
}

namespace {

QByteArray number(double v) { return QByteArray::number(qRound64(v * 256)); }

} // namespace

CardPatch cardPatch(const CardLook &look, double dpr, bool withImage)
{
    CardPatch out;
    const double w = std::max(0.0, look.width), h = std::max(0.0, look.height);
    // The shadow as SoftShadow lays out its glow: the box shrunk by the
    // spread, moved down by the offset, glowing by half the blur.
    const double glowRadius = look.shadowBlur / 2;
    const auto shadowOf = [&look, glowRadius, h](double cardWidth) {
        GlowShape g = glowShape(cardWidth + 2 * look.shadowSpread, h + 2 * look.shadowSpread, glowRadius, 0.2,
                                std::max(0.0, look.radius + look.shadowSpread) + glowRadius);
        g.box.translate(-look.shadowSpread, -look.shadowSpread + look.shadowOffsetY);
        return g;
    };
    const GlowShape glow = shadowOf(w);
    const bool shadow = look.shadowColour.alpha() > 0 && glow.box.width() > 0 && glow.box.height() > 0;
    const QRectF all = shadow ? glow.box.united(QRectF(0, 0, w, h)) : QRectF(0, 0, w, h);
    // Whole device pixels around everything, the card's corner on a pixel.
    // (A hair of slack, so that rounding in the sums does not add a pixel.)
    const auto down = [dpr](double v) { return int(std::floor(v * dpr + 1e-6)); };
    const auto up = [dpr](double v) { return int(std::ceil(v * dpr - 1e-6)); };
    const int left = down(all.left()), top = down(all.top());
    const int wide = up(all.right()) - left, high = up(all.bottom()) - top;
    if (wide <= 0 || high <= 0)
        return out;
    out.box = QRectF(left / dpr, top / dpr, wide / dpr, high / dpr);
    // Past the glow's ramp and the corners every column is the same: the
    // texture keeps the columns up to there on both sides and one between.
    const double settle = std::max(shadow ? (glow.box.left() + glow.ramp) * dpr : 0.0, (look.radius + look.borderWidth + 1) * dpr) - left;
    const int edge = int(std::ceil(std::max(0.0, settle))) + 2;
    PatchAxis &x = out.patch.x, &y = out.patch.y;
    if (!look.fillAcross && !look.whole && wide >= 2 * edge + 1) {
        x.texels = 2 * edge + 1;
        x.content = x.texels;
        x.startEdge = x.endEdge = edge;
        x.stretched = true;
    } else {
        x.texels = wide;
        x.content = wide;
        x.startEdge = x.endEdge = wide / 2.0;
    }
    y.texels = high;
    y.content = high;
    y.startEdge = y.endEdge = high / 2.0;
    // The texture is the card narrowed by the columns it leaves out, a whole
    // number of device pixels, so both sides keep their place on the pixels.
    const double narrowed = w - (wide - x.texels) / dpr;
    out.key = "card:" + QByteArray::number(x.texels) + ',' + QByteArray::number(high) + ',' + QByteArray::number(left) + ','
              + QByteArray::number(top) + ',' + number(narrowed * dpr) + ',' + number(h * dpr) + ',' + number(look.radius) + ','
              + QByteArray::number(look.shadowColour.rgba(), 16) + ',' + number(look.shadowOffsetY) + ',' + number(look.shadowBlur)
              + ',' + number(look.shadowSpread) + ',' + number(look.borderWidth) + ',' + QByteArray::number(look.borderColour.rgba(), 16)
              + ',' + (look.edge ? "e" : "-") + (look.fillAcross ? "a" : "d") + (look.whole ? "w" : "s") + ',' + number(dpr);
    for (const QGradientStop &stop : look.fill)
        out.key += ';' + number(stop.first) + ':' + QByteArray::number(stop.second.rgba(), 16);
    if (!withImage)
        return out;

    QImage &image = out.patch.image;
    image = QImage(x.texels, high, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (shadow) {
        // RectangularGlow's alpha at each device pixel's centre.
        const GlowShape g = shadowOf(narrowed);
        const double bl = g.box.left() * dpr - left, br = g.box.right() * dpr - left;
        const double bt = g.box.top() * dpr - top, bb = g.box.bottom() * dpr - top;
        const QRgb rgb = look.shadowColour.rgb();
        const double strength = look.shadowColour.alphaF();
        for (int j = 0; j < high; ++j) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(j));
            const double cy = j + 0.5;
            const double dy = std::max(0.0, std::min(cy - bt, bb - cy));
            for (int i = 0; i < x.texels; ++i) {
                const double cx = i + 0.5;
                const double dx = std::max(0.0, std::min(cx - bl, br - cx));
                const double a = glowAlpha(dx, dy, g.ramp * dpr, g.spread) * strength;
                const auto scaled = [a](int c) { return int(std::lround(c * a)); };
                line[i] = qRgba(scaled(qRed(rgb)), scaled(qGreen(rgb)), scaled(qBlue(rgb)), scaled(255));
            }
        }
    }
    if (narrowed <= 0 || h <= 0)
        return out;
    QPainter painter(&image);
    painter.translate(-left, -top);
    painter.scale(dpr, dpr);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The body inside the border, the border around it, as a Rectangle draws them.
    const double bw = std::clamp(look.borderWidth, 0.0, std::min(narrowed, h) / 2);
    const QRectF outer(0, 0, narrowed, h);
    const QRectF inner = outer.adjusted(bw, bw, -bw, -bw);
    const double radius = std::clamp(look.radius, 0.0, std::min(narrowed, h) / 2);
    const double innerRadius = std::max(0.0, radius - bw);
    if (!look.fill.isEmpty() && inner.width() > 0 && inner.height() > 0) {
        QLinearGradient g = look.fillAcross ? QLinearGradient(0, 0, narrowed, 0) : QLinearGradient(0, 0, 0, h);
        g.setStops(look.fill);
        QPainterPath body;
        body.addRoundedRect(inner, innerRadius, innerRadius);
        painter.fillPath(body, g);
    }
    if (bw > 0 && look.borderColour.alpha() > 0) {
        QPainterPath ring;
        ring.addRoundedRect(outer, radius, radius);
        QPainterPath hole;
        hole.addRoundedRect(inner, innerRadius, innerRadius);
        painter.fillPath(ring.subtracted(hole), look.borderColour);
    }
    if (look.edge)
        strokeEdge(painter, narrowed, h, look.radius, Qt::transparent);
    return out;
}

ShadowGlow::ShadowGlow(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

#define TARVOLEN_SET(member, value, signal)                                                                            \
    if (member == value)                                                                                               \
        return;                                                                                                        \
    member = value;                                                                                                    \
    Q_EMIT signal();                                                                                                   \
    update()

void ShadowGlow::setGlowRadius(qreal v) { TARVOLEN_SET(m_glowRadius, v, glowRadiusChanged); }
void ShadowGlow::setSpread(qreal v) { TARVOLEN_SET(m_spread, v, spreadChanged); }
void ShadowGlow::setColor(const QColor &v) { TARVOLEN_SET(m_color, v, colorChanged); }
void ShadowGlow::setCornerRadius(qreal v) { TARVOLEN_SET(m_cornerRadius, v, cornerRadiusChanged); }

void ShadowGlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *ShadowGlow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const GlowShape shape = glowShape(width(), height(), m_glowRadius, m_spread, m_cornerRadius);
    if (m_color.alpha() == 0 || shape.box.width() <= 0 || shape.box.height() <= 0 || !window()) {
        delete old;
        return nullptr;
    }
    auto *root = static_cast<QSGOpacityNode *>(old);
    if (!root) {
        root = new QSGOpacityNode;
        auto *patch = new PatchNode;
        patch->setFlag(QSGNode::OwnedByParent);
        root->appendChildNode(patch);
    }
    const double dpr = window()->effectiveDevicePixelRatio();
    const QRgb rgb = m_color.rgb() | 0xff000000u;
    // The key is the texture's own axes, so items of other sizes share it.
    const Patch axes = glowPatch(shape, rgb, dpr, false);
    const QByteArray key = "glow:" + axisKey(axes.x) + ':' + axisKey(axes.y) + ':'
                           + QByteArray::number(qRound(shape.ramp * dpr * 64)) + ':'
                           + QByteArray::number(qRound(m_spread * 1024)) + ':' + QByteArray::number(rgb, 16);
    auto texture = PatchTextures::get(window(), key, [&] { return glowPatch(shape, rgb, dpr).image; });
    if (!texture) {
        delete root;
        return nullptr;
    }
    static_cast<PatchNode *>(root->firstChild())->set(std::move(texture), shape.box, axes.x, axes.y, dpr);
    root->setOpacity(m_color.alphaF());
    return root;
}

OutlinePainter::OutlinePainter(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void OutlinePainter::setRadius(qreal v) { TARVOLEN_SET(m_radius, v, radiusChanged); }
void OutlinePainter::setColour(const QColor &v) { TARVOLEN_SET(m_colour, v, colourChanged); }

#undef TARVOLEN_SET

void OutlinePainter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *OutlinePainter::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (width() <= 1 || height() <= 1 || !window()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<PatchNode *>(old);
    if (!node)
        node = new PatchNode;
    const double dpr = window()->effectiveDevicePixelRatio();
    const Patch axes = outlinePatch(width(), height(), m_radius, m_colour, dpr, false);
    const QByteArray key = "outline:" + axisKey(axes.x) + ':' + axisKey(axes.y) + ':' + QByteArray::number(qRound(m_radius * 64))
                           + ':' + QByteArray::number(m_colour.rgba(), 16) + ':' + QByteArray::number(qRound(dpr * 1024));
    auto texture = PatchTextures::get(window(), key, [&] { return outlinePatch(width(), height(), m_radius, m_colour, dpr).image; });
    if (!texture) {
        delete node;
        return nullptr;
    }
    node->set(std::move(texture), QRectF(0, 0, width(), height()), axes.x, axes.y, dpr);
    return node;
}

CardFace::CardFace(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

#define TARVOLEN_LOOK(member, value)                                                                                   \
    if (member == value)                                                                                               \
        return;                                                                                                        \
    member = value;                                                                                                    \
    Q_EMIT lookChanged();                                                                                              \
    update()

void CardFace::setRadius(qreal v) { TARVOLEN_LOOK(m_look.radius, v); }
void CardFace::setBorderWidth(qreal v) { TARVOLEN_LOOK(m_look.borderWidth, v); }
void CardFace::setBorderColor(const QColor &v) { TARVOLEN_LOOK(m_look.borderColour, v); }
void CardFace::setEdge(bool v) { TARVOLEN_LOOK(m_look.edge, v); }
void CardFace::setShadowColor(const QColor &v) { TARVOLEN_LOOK(m_look.shadowColour, v); }
void CardFace::setShadowOffsetY(qreal v) { TARVOLEN_LOOK(m_look.shadowOffsetY, v); }
void CardFace::setShadowBlur(qreal v) { TARVOLEN_LOOK(m_look.shadowBlur, v); }
void CardFace::setShadowSpread(qreal v) { TARVOLEN_LOOK(m_look.shadowSpread, v); }

#undef TARVOLEN_LOOK

void CardFace::setGradient(QObject *v)
{
    if (m_gradient == v)
        return;
    QObject::disconnect(m_gradientChanged);
    m_gradient = v;
    // A Gradient says `updated` when a stop moves or changes colour.
    if (v && v->metaObject()->indexOfSignal("updated()") >= 0)
        m_gradientChanged = connect(v, SIGNAL(updated()), this, SLOT(readGradient()));
    readGradient();
}

void CardFace::readGradient()
{
    QGradientStops stops;
    bool across = false;
    if (m_gradient) {
        QQmlListReference list(m_gradient, "stops");
        for (qsizetype i = 0; i < list.count(); ++i) {
            const QObject *stop = list.at(i);
            if (stop)
                stops.append({std::clamp(stop->property("position").toReal(), 0.0, 1.0), stop->property("color").value<QColor>()});
        }
        std::stable_sort(stops.begin(), stops.end(), [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
        across = m_gradient->property("orientation").toInt() == Qt::Horizontal;
    }
    if (stops == m_look.fill && across == m_look.fillAcross)
        return;
    m_look.fill = stops;
    m_look.fillAcross = across;
    Q_EMIT lookChanged();
    update();
}

// A Gradient written inline may get its stops after it is handed over.
void CardFace::componentComplete()
{
    QQuickItem::componentComplete();
    readGradient();
}

void CardFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *CardFace::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (!window()) {
        delete old;
        return nullptr;
    }
    CardLook look = m_look;
    look.width = width();
    look.height = height();
    const double dpr = window()->effectiveDevicePixelRatio();
    const CardPatch axes = cardPatch(look, dpr, false);
    if (axes.key.isEmpty()) {
        delete old;
        return nullptr;
    }
    // The software renderer draws only its own node kinds: one image, unstretched.
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        look.whole = true;
        const CardPatch whole = cardPatch(look, dpr);
        auto *image = static_cast<QSGImageNode *>(old);
        if (!image)
            image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setTexture(window()->createTextureFromImage(whole.patch.image));
        image->setRect(whole.box);
        image->setFiltering(QSGTexture::Linear);
        return image;
    }
    auto *node = static_cast<PatchNode *>(old);
    if (!node)
        node = new PatchNode;
    auto texture = PatchTextures::get(window(), axes.key, [&] { return cardPatch(look, dpr).patch.image; });
    if (!texture) {
        delete node;
        return nullptr;
    }
    node->set(std::move(texture), axes.box, axes.patch.x, axes.patch.y, dpr);
    return node;
}

} // namespace tarvolen
