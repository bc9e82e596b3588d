#include "patchitems.h"

#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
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
    const QRectF r = QRectF(0, 0, w, height).adjusted(0.5, 0.5, -0.5, -0.5);
    if (r.width() <= 0 || r.height() <= 0)
        return p;
    QPainter painter(&p.image);
    painter.scale(dpr, dpr);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const double rr = std::max(0.0, radius - 0.5);
    if (colour.alpha() > 0) {
        painter.setPen(QPen(colour, 1));
    } else {
        QLinearGradient g(0, 0, 0, height);
        g.setColorAt(0, QColor(255, 255, 255, 56));
        g.setColorAt(0.5, QColor(255, 255, 255, 26));
        g.setColorAt(1, QColor(255, 255, 255, 13));
        painter.setPen(QPen(QBrush(g), 1));
    }
    painter.drawRoundedRect(r, rr, rr);
    return p;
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

} // namespace tarvolen
