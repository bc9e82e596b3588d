// The shadows and card edges drawn as stretched textures against the way they
// were drawn before: the glow against Qt5Compat RectangularGlow's shader
// formula, the edge against painting it at full size. Each is sampled at the
// device pixels' centres the way the scene graph samples it (linear filtering,
// clamped), over boxes that start and end on device pixels.
#include "../common/testmain.h"
#include "ui/patchitems.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <cmath>

using namespace tarvolen;

namespace {

// Where a device pixel centre lands on the texture, in texels.
double texelAt(const PatchAxis &a, double length, double dpr, double centreDev)
{
    double pos[4], tex[4];
    a.stops(length, dpr, pos, tex);
    const double x = centreDev / dpr;
    for (int k = 0; k < 3; ++k) {
        if (x <= pos[k + 1] || k == 2) {
            const double span = pos[k + 1] - pos[k];
            return span > 0 ? tex[k] + (x - pos[k]) * (tex[k + 1] - tex[k]) / span : tex[k];
        }
    }
    return tex[3];
}

// One channel, bilinear, clamped to the edge.
double sample(const QImage &img, double tx, double ty, int channel)
{
    const auto value = [&](int i, int j) {
        i = std::clamp(i, 0, img.width() - 1);
        j = std::clamp(j, 0, img.height() - 1);
        const QRgb p = img.pixel(i, j);
        const int v[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
        return double(v[channel]);
    };
    const double fx = tx - 0.5, fy = ty - 0.5;
    const int i = int(std::floor(fx)), j = int(std::floor(fy));
    const double wx = fx - i, wy = fy - j;
    return (value(i, j) * (1 - wx) + value(i + 1, j) * wx) * (1 - wy) + (value(i, j + 1) * (1 - wx) + value(i + 1, j + 1) * wx) * wy;
}

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// RectangularGlow as its QML and fragment shader state it: the effect item is
// the source grown by glowRadius and the clamped corner radius on each side,
// texture coordinates run 0..1 over it.
double rectangularGlowShader(double w, double h, double glowRadius, double spread, double cornerRadius, double u, double v)
{
    const double corner = std::max(0.0, std::min(cornerRadius, std::min(w, h) / 2 + glowRadius));
    const double width = w + 2 * glowRadius + 2 * corner, height = h + 2 * glowRadius + 2 * corner;
    const double inverseSpread = 1 - spread;
    const double relativeSizeX = (inverseSpread * inverseSpread * glowRadius + corner * 2) / width;
    const double relativeSizeY = relativeSizeX * (width / height);
    const double alpha = smoothstep(0, relativeSizeX, 0.5 - std::abs(0.5 - u)) * smoothstep(0, relativeSizeY, 0.5 - std::abs(0.5 - v));
    const double s = spread / 2;
    const double m = std::clamp((alpha - s) / (1 - s - s), 0.0, 1.0);
    return m * m;
}

} // namespace

class TestPatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void glowMatchesTheShader_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("glowRadius");
        QTest::addColumn<double>("spread");
        QTest::addColumn<double>("cornerRadius");
        QTest::addColumn<double>("dpr");
        // The kit's own shadows (card, section, dialog, button, dot, tag) at
        // their usual sizes, and boxes too small for a stretched middle.
        QTest::newRow("card dark") << 152.0 << 68.0 << 12.0 << 0.2 << 18.0 << 1.0;
        QTest::newRow("card light at 1.25") << 160.0 << 76.0 << 14.0 << 0.2 << 24.0 << 1.25;
        QTest::newRow("section at 2") << 232.0 << 112.0 << 13.0 << 0.2 << 19.0 << 2.0;
        QTest::newRow("dialog") << 400.0 << 260.0 << 22.0 << 0.2 << 38.0 << 1.0;
        QTest::newRow("button, round ends") << 152.0 << 36.0 << 9.0 << 0.2 << 23.0 << 1.0;
        QTest::newRow("pulsing dot") << 8.0 << 8.0 << 3.0 << 0.2 << 7.0 << 1.0;
        QTest::newRow("tag dot at 1.5") << 4.0 << 4.0 << 3.0 << 0.2 << 5.0 << 1.5;
        QTest::newRow("no spread, no corner") << 40.0 << 30.0 << 10.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("full spread") << 60.0 << 40.0 << 8.0 << 0.9 << 4.0 << 1.0;
    }
    void glowMatchesTheShader()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, glowRadius);
        QFETCH(double, spread);
        QFETCH(double, cornerRadius);
        QFETCH(double, dpr);
        const GlowShape shape = glowShape(w, h, glowRadius, spread, cornerRadius);
        QCOMPARE(shape.box.center(), QPointF(w / 2, h / 2));
        const QRgb colour = qRgb(0x64, 0x57, 0xF5);
        const Patch p = glowPatch(shape, colour, dpr);
        QVERIFY(!p.image.isNull());
        const double wd = shape.box.width() * dpr, hd = shape.box.height() * dpr;
        QVERIFY2(std::abs(wd - std::round(wd)) < 1e-9 && std::abs(hd - std::round(hd)) < 1e-9, "the box must end on a device pixel");
        double worst = 0;
        for (int j = 0; j < int(std::round(hd)); ++j) {
            const double ty = texelAt(p.y, shape.box.height(), dpr, j + 0.5);
            for (int i = 0; i < int(std::round(wd)); ++i) {
                const double want = 255 * rectangularGlowShader(w, h, glowRadius, spread, cornerRadius, (i + 0.5) / wd, (j + 0.5) / hd);
                const double got = sample(p.image, texelAt(p.x, shape.box.width(), dpr, i + 0.5), ty, 3);
                worst = std::max(worst, std::abs(got - want));
            }
        }
        QVERIFY2(worst <= 1.0, qPrintable(QStringLiteral("alpha off by %1 of 255").arg(worst)));
        // The colour is premultiplied by the same alpha.
        const QRgb mid = p.image.pixel(p.image.width() / 2, p.image.height() / 2);
        QCOMPARE(qAlpha(mid) > 0, true);
        QVERIFY(std::abs(qBlue(mid) - qBlue(colour) * qAlpha(mid) / 255.0) <= 1);
        // A card-sized box needs only a corner-sized texture.
        if (wd > 4 * shape.ramp * dpr + 8)
            QVERIFY(p.image.width() < wd / 2);
    }

    void outlineMatchesPaintingItWhole_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("dpr");
        QTest::newRow("card edge") << 180.0 << 96.0 << 20.0 << QColor(Qt::transparent) << 1.0;
        QTest::newRow("card edge at 1.25") << 192.0 << 96.0 << 20.0 << QColor(Qt::transparent) << 1.25;
        QTest::newRow("field in a colour at 2") << 260.0 << 52.0 << 20.0 << QColor(0x9A, 0x5C, 0xF6, 200) << 2.0;
        QTest::newRow("narrower than its corners") << 30.0 << 40.0 << 20.0 << QColor(Qt::transparent) << 1.0;
        QTest::newRow("square corners") << 100.0 << 20.0 << 0.0 << QColor(Qt::white) << 1.0;
    }
    void outlineMatchesPaintingItWhole()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, radius);
        QFETCH(QColor, colour);
        QFETCH(double, dpr);
        const Patch p = outlinePatch(w, h, radius, colour, dpr);
        const int wd = int(std::round(w * dpr)), hd = int(std::round(h * dpr));
        QImage whole(wd, hd, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            painter.scale(dpr, dpr);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::NoBrush);
            if (colour.alpha() > 0) {
                painter.setPen(QPen(colour, 1));
            } else {
                QLinearGradient g(0, 0, 0, h);
                g.setColorAt(0, QColor(255, 255, 255, 56));
                g.setColorAt(0.5, QColor(255, 255, 255, 26));
                g.setColorAt(1, QColor(255, 255, 255, 13));
                painter.setPen(QPen(QBrush(g), 1));
            }
            const double rr = std::max(0.0, radius - 0.5);
            painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), rr, rr);
        }
        double worst = 0;
        for (int j = 0; j < hd; ++j) {
            const double ty = texelAt(p.y, h, dpr, j + 0.5);
            for (int i = 0; i < wd; ++i) {
                const double tx = texelAt(p.x, w, dpr, i + 0.5);
                for (int c = 0; c < 4; ++c) {
                    const QRgb q = whole.pixel(i, j);
                    const int want[4] = {qRed(q), qGreen(q), qBlue(q), qAlpha(q)};
                    worst = std::max(worst, std::abs(sample(p.image, tx, ty, c) - want[c]));
                }
            }
        }
        QVERIFY2(worst <= 1.0, qPrintable(QStringLiteral("off by %1 of 255").arg(worst)));
        if (p.x.stretched)
            QVERIFY(p.image.width() < wd);
    }

    // The whole card from one stretched texture against its parts drawn at
    // full size one over another, as the card drew them before: the glow by
    // the shader's formula where SoftShadow puts it, then the body inside its
    // border, the border, and the edge.
    void cardMatchesItsPartsDrawnWhole_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("tinted");
        QTest::addColumn<bool>("across");
        QTest::addColumn<double>("dpr");
        QTest::newRow("dark card") << 180.0 << 96.0 << 20.0 << true << false << false << 1.0;
        QTest::newRow("light card at 1.25") << 181.0 << 97.0 << 20.0 << false << false << false << 1.25;
        QTest::newRow("tinted, round, at 2") << 240.0 << 130.0 << 26.0 << true << true << false << 2.0;
        QTest::newRow("odd size at 1.5") << 151.3 << 77.7 << 20.0 << true << false << false << 1.5;
        QTest::newRow("narrower than its corners") << 40.0 << 120.0 << 20.0 << false << false << false << 1.0;
        QTest::newRow("gradient across") << 200.0 << 60.0 << 20.0 << true << false << true << 1.0;
    }
    void cardMatchesItsPartsDrawnWhole()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, radius);
        QFETCH(bool, dark);
        QFETCH(bool, tinted);
        QFETCH(bool, across);
        QFETCH(double, dpr);
        CardLook look;
        look.width = w;
        look.height = h;
        look.radius = radius;
        look.shadowColour = dark ? QColor(0x7B, 0x6B, 0xFF, 15) : QColor(0, 0, 0, 20);
        look.shadowOffsetY = dark ? 10 : 14;
        look.shadowBlur = dark ? 24 : 28;
        look.shadowSpread = dark ? -14 : -10;
        look.fill = {{0, QColor(0x1E, 0x1E, 0x2A, 240)}, {0.5, QColor(0x30, 0x24, 0x50, 250)}, {1, QColor(0x10, 0x10, 0x18, 240)}};
        look.fillAcross = across;
        look.borderWidth = tinted || !dark ? 1 : 0;
        look.borderColour = tinted ? QColor(110, 89, 240, 97) : QColor(255, 255, 255, 30);
        look.edge = dark && !tinted;
        const CardPatch card = cardPatch(look, dpr);
        QVERIFY(!card.patch.image.isNull());
        QCOMPARE(card.key, cardPatch(look, dpr, false).key);
        const int wd = int(std::lround(card.box.width() * dpr)), hd = int(std::lround(card.box.height() * dpr));
        const double ox = card.box.left() * dpr, oy = card.box.top() * dpr;
        QVERIFY2(std::abs(ox - std::round(ox)) < 1e-9 && std::abs(oy - std::round(oy)) < 1e-9, "the box must start on a device pixel");

        // The shadow item as SoftShadow sizes it, the glow around it as RectangularGlow does.
        const double sw = w + 2 * look.shadowSpread, sh = h + 2 * look.shadowSpread, g = look.shadowBlur / 2;
        const double corner = std::max(0.0, std::min(std::max(0.0, radius + look.shadowSpread) + g, std::min(sw, sh) / 2 + g));
        const QRectF glowBox(-look.shadowSpread - g - corner, -look.shadowSpread + look.shadowOffsetY - g - corner, sw + 2 * g + 2 * corner,
                             sh + 2 * g + 2 * corner);
        QImage whole(wd, hd, QImage::Format_ARGB32_Premultiplied);
        for (int j = 0; j < hd; ++j) {
            for (int i = 0; i < wd; ++i) {
                const double px = (ox + i + 0.5) / dpr, py = (oy + j + 0.5) / dpr;
                const double u = (px - glowBox.left()) / glowBox.width(), v = (py - glowBox.top()) / glowBox.height();
                const double a = u < 0 || u > 1 || v < 0 || v > 1
                                     ? 0
                                     : rectangularGlowShader(sw, sh, g, 0.2, std::max(0.0, radius + look.shadowSpread) + g, u, v)
                                           * look.shadowColour.alphaF();
                const QColor c = look.shadowColour;
                whole.setPixel(i, j, qRgba(int(std::lround(c.red() * a)), int(std::lround(c.green() * a)), int(std::lround(c.blue() * a)),
                                           int(std::lround(255 * a))));
            }
        }
        {
            QPainter painter(&whole);
            painter.translate(-ox, -oy);
            painter.scale(dpr, dpr);
            painter.setRenderHint(QPainter::Antialiasing);
            const double bw = look.borderWidth, rr = std::min(radius, std::min(w, h) / 2);
            const QRectF outer(0, 0, w, h), inner = outer.adjusted(bw, bw, -bw, -bw);
            QLinearGradient fill = across ? QLinearGradient(0, 0, w, 0) : QLinearGradient(0, 0, 0, h);
            fill.setStops(look.fill);
            QPainterPath body;
            body.addRoundedRect(inner, std::max(0.0, rr - bw), std::max(0.0, rr - bw));
            painter.fillPath(body, fill);
            if (bw > 0) {
                QPainterPath ring;
                ring.addRoundedRect(outer, rr, rr);
                painter.fillPath(ring.subtracted(body), look.borderColour);
            }
            if (look.edge) {
                QLinearGradient e(0, 0, 0, h);
                e.setColorAt(0, QColor(255, 255, 255, 56));
                e.setColorAt(0.5, QColor(255, 255, 255, 26));
                e.setColorAt(1, QColor(255, 255, 255, 13));
                painter.setPen(QPen(QBrush(e), 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, radius - 0.5), std::max(0.0, radius - 0.5));
            }
        }
        double worst = 0;
        for (int j = 0; j < hd; ++j) {
            const double ty = texelAt(card.patch.y, card.box.height(), dpr, j + 0.5);
            for (int i = 0; i < wd; ++i) {
                const double tx = texelAt(card.patch.x, card.box.width(), dpr, i + 0.5);
                const QRgb q = whole.pixel(i, j);
                const int want[4] = {qRed(q), qGreen(q), qBlue(q), qAlpha(q)};
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(sample(card.patch.image, tx, ty, c) - want[c]));
            }
        }
        QVERIFY2(worst <= 2.0, qPrintable(QStringLiteral("off by %1 of 255").arg(worst)));
        // Stretched, a card keeps only its sides; across, the gradient keeps every column.
        if (across)
            QVERIFY(!card.patch.x.stretched);
        else if (w >= 150)
            QVERIFY(card.patch.x.stretched && card.patch.image.width() < wd);
        // A card wider by whole device pixels, of the same height and look, shares the texture.
        if (card.patch.x.stretched) {
            CardLook wider = look;
            wider.width = w + 37 / dpr;
            QCOMPARE(cardPatch(wider, dpr, false).key, card.key);
        }
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestPatches)
#include "tst_patches.moc"
