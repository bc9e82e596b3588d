// The shadows and card edges drawn as stretched textures against the way they
// were drawn before: the glow against Qt5Compat RectangularGlow's shader
// formula, the edge against painting it at full size. Each is sampled at the
// device pixels' centres the way the scene graph samples it (linear filtering,
// clamped), over boxes that start and end on device pixels.
#include "../common/testmain.h"
#include "ui/patchitems.h"

#include <QLinearGradient>
#include <QPainter>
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
};

TARVOLEN_TEST_GUILESS_MAIN(TestPatches)
#include "tst_patches.moc"
