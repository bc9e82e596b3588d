#include "glyphatlas.h"

#include "textstyles.h"

#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <cmath>

namespace tarvolen {

namespace {
QMutex g_atlasLock;
int g_builds = 0;
} // namespace

GlyphAtlas buildGlyphAtlas(double r)
{
    GlyphAtlas a;
    a.devicePixelRatio = r;
    a.cell = int(std::ceil(60 * r));
    const int c = a.cell;
    QImage img(c * int(kRainGlyphs.size()), c, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(int(std::round(30 * r)));
    font.setWeight(QFont::Medium);
    const QFontMetricsF fm(font);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::white);
    for (qsizetype j = 0; j < kRainGlyphs.size(); ++j) {
        const QString ch(kRainGlyphs[j]);
        const double gw = fm.horizontalAdvance(ch);
        const double gh = fm.height();
        const double x = j * c + (c - gw) / 2;
        const double y = (c - gh) / 2 + fm.ascent();
        p.drawText(QPointF(x, y), ch);
        a.sources.append(QRectF(j * c, 0, c, c));
    }
    p.end();
    a.image = img;
    return a;
}

const GlyphAtlas &glyphAtlasFor(double r)
{
    static GlyphAtlas cached;
    QMutexLocker lock(&g_atlasLock);
    if (cached.cell == 0 || !qFuzzyCompare(cached.devicePixelRatio, r)) {
        cached = buildGlyphAtlas(r);
        ++g_builds;
    }
    return cached;
}

int glyphAtlasBuildCount()
{
    QMutexLocker lock(&g_atlasLock);
    return g_builds;
}

QImage KitImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    if (id.startsWith(QLatin1String("glyphs/"))) {
        bool ok = false;
        double r = id.mid(7).toDouble(&ok);
        if (!ok || r <= 0 || r > 8)
            r = 1;
        const QImage img = glyphAtlasFor(r).image;
        if (size)
            *size = img.size();
        return img;
    }
    return {};
}

} // namespace tarvolen
