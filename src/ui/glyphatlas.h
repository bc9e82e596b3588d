#pragma once

#include <QImage>
#include <QList>
#include <QQuickImageProvider>
#include <QRectF>

namespace tarvolen {

// The code-rain glyphs rendered once, side by side in square cells.
struct GlyphAtlas
{
    QImage image;
    QList<QRectF> sources;
    int cell = 0;
    double devicePixelRatio = 0;
};

inline constexpr QStringView kRainGlyphs = u"01234789ACEFHJKLPRTUXYZ{}[]<>/=+-*;:.#%&|abcdefhijkmnpqrstuvxyz";

GlyphAtlas buildGlyphAtlas(double devicePixelRatio);
// Cached: one atlas per process, rebuilt only when the ratio changes.
const GlyphAtlas &glyphAtlasFor(double devicePixelRatio);
int glyphAtlasBuildCount();

// image://tarvolenkit/glyphs/<ratio>
class KitImageProvider : public QQuickImageProvider
{
public:
    KitImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace tarvolen
