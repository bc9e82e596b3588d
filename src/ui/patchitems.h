#pragma once

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// Shadows and card edges drawn from small textures stretched as nine patches:
// each texture is made once per window for its parameters and shared by every
// item that uses the same, and all of them batch into few draw calls, so a page
// of cards costs the same on software rendering (llvmpipe) as on a GPU, and
// nothing is repainted while cards fade or move.

// One axis of a patch: where the texture's columns (or rows) land in the item.
// Device pixels on the texture side, logical pixels on the item side.
struct PatchAxis
{
    int texels = 0;        // texture size along the axis
    double content = 0;    // how much of it is drawn (the rest is padding)
    double startEdge = 0;  // texels drawn unstretched at the start...
    double endEdge = 0;    // ...and at the end; the texels between are stretched
    bool stretched = false;

    // The four stops along an item of `length` logical pixels: positions and the
    // texel coordinates they map to. Without a stretch the middle two coincide.
    void stops(double length, double dpr, double pos[4], double tex[4]) const;
};

// Qt5Compat's RectangularGlow, as its shader draws it: the glow box around an
// item and its alpha (0..1) at a pixel `dx`, `dy` from the box's nearest edges.
struct GlowShape
{
    QRectF box;          // in item coordinates
    double ramp = 0;     // logical pixels from the box edge to full strength
    double spread = 0;   // as RectangularGlow's `spread`
};
GlowShape glowShape(double width, double height, double glowRadius, double spread, double cornerRadius);
double glowAlpha(double dx, double dy, double ramp, double spread);

// A texture (premultiplied, device pixels) and how it stretches over its box.
// Without `withImage` only the axes are worked out (enough for a cache key).
struct Patch
{
    PatchAxis x, y;
    QImage image;
};
// The glow in `colour` at full alpha (the item applies the alpha as opacity).
Patch glowPatch(const GlowShape &shape, QRgb colour, double dpr, bool withImage = true);
// The card edge: a 1 px rounded outline, in `colour` or, when that is
// transparent, the faint white edge that fades downwards.
Patch outlinePatch(double width, double height, double radius, const QColor &colour, double dpr, bool withImage = true);

// A whole card as the kit draws it: its soft shadow (as SoftShadow places it),
// its body filled with a gradient inside its border, the border, and the
// faint white edge of the dark theme, in logical pixels of a card at 0,0.
struct CardLook
{
    double width = 0, height = 0, radius = 0;
    QColor shadowColour = Qt::transparent;
    double shadowOffsetY = 0, shadowBlur = 0, shadowSpread = 0;
    QGradientStops fill;
    bool fillAcross = false; // the gradient runs left to right, not top to bottom
    bool whole = false;      // every column kept, for a renderer that cannot stretch
    double borderWidth = 0;
    QColor borderColour = Qt::transparent;
    bool edge = false;
};
// The card's texture and where it lies in the card's coordinates (`box`): the
// middle columns stretch unless the gradient runs across. The key names the
// image, so cards of one height and look share it whatever their width.
struct CardPatch
{
    Patch patch;
    QRectF box;
    QByteArray key;
};
CardPatch cardPatch(const CardLook &look, double dpr, bool withImage = true);

// RectangularGlow's look from a shared texture; the colour's alpha is applied
// as an opacity, so an animated alpha makes no new texture.
class ShadowGlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY glowRadiusChanged)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY spreadChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit ShadowGlow(QQuickItem *parent = nullptr);
    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal v);
    qreal spread() const { return m_spread; }
    void setSpread(qreal v);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal v);

Q_SIGNALS:
    void glowRadiusChanged();
    void spreadChanged();
    void colorChanged();
    void cornerRadiusChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_glowRadius = 0, m_spread = 0, m_cornerRadius = 0;
    QColor m_color = Qt::white;
};

// The card edge (see outlinePatch).
class OutlinePainter : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Transparent (the default) draws the faint white gradient edge.
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)

public:
    explicit OutlinePainter(QQuickItem *parent = nullptr);
    qreal radius() const { return m_radius; }
    void setRadius(qreal v);
    QColor colour() const { return m_colour; }
    void setColour(const QColor &v);

Q_SIGNALS:
    void radiusChanged();
    void colourChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_radius = 20;
    QColor m_colour = Qt::transparent;
};

// A card's shadow, body, border and edge as one node over one shared texture,
// so a page of cards entering at once costs a node per card, not three.
class CardFace : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    // A Gradient; its stops are read whenever it changes.
    Q_PROPERTY(QObject *gradient READ gradient WRITE setGradient NOTIFY lookChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
    Q_PROPERTY(bool edge READ edge WRITE setEdge NOTIFY lookChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY lookChanged)
    Q_PROPERTY(qreal shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY lookChanged)
    Q_PROPERTY(qreal shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY lookChanged)
    Q_PROPERTY(qreal shadowSpread READ shadowSpread WRITE setShadowSpread NOTIFY lookChanged)

public:
    explicit CardFace(QQuickItem *parent = nullptr);
    qreal radius() const { return m_look.radius; }
    void setRadius(qreal v);
    QObject *gradient() const { return m_gradient; }
    void setGradient(QObject *v);
    qreal borderWidth() const { return m_look.borderWidth; }
    void setBorderWidth(qreal v);
    QColor borderColor() const { return m_look.borderColour; }
    void setBorderColor(const QColor &v);
    bool edge() const { return m_look.edge; }
    void setEdge(bool v);
    QColor shadowColor() const { return m_look.shadowColour; }
    void setShadowColor(const QColor &v);
    qreal shadowOffsetY() const { return m_look.shadowOffsetY; }
    void setShadowOffsetY(qreal v);
    qreal shadowBlur() const { return m_look.shadowBlur; }
    void setShadowBlur(qreal v);
    qreal shadowSpread() const { return m_look.shadowSpread; }
    void setShadowSpread(qreal v);

Q_SIGNALS:
    void lookChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private Q_SLOTS:
    void readGradient();

private:
    CardLook m_look;
    QPointer<QObject> m_gradient;
    QMetaObject::Connection m_gradientChanged;
};

} // namespace tarvolen
