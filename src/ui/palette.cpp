#include "palette.h"

#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

QColor argb(quint32 v) { return QColor::fromRgba(v); }

ThemePalette makeDark()
{
    ThemePalette p;
    p.brightness = ThemePalette::Brightness::Dark;
    p.paletteBase = argb(0xFF08080B);
    p.backgroundTop = argb(0xFF0E0E15);
    p.backgroundBottom = argb(0xFF060608);
    p.surface = argb(0xFF0E0E15);
    p.surfaceRaised = argb(0xFF191922);
    p.glassFill = argb(0x17FFFFFF);
    p.glassEdge = argb(0x33FFFFFF);
    p.hairline = argb(0x14FFFFFF);
    p.inputFill = argb(0x12FFFFFF);
    p.textPrimary = argb(0xFFF6F6F9);
    p.textSecondary = argb(0xFFB2B2C2);
    p.warningInk = warningColor;
    p.successInk = successColor;
    p.dangerInk = dangerColor;
    return p;
}

ThemePalette makeLight()
{
    ThemePalette p;
    p.brightness = ThemePalette::Brightness::Light;
    p.paletteBase = argb(0xFFF4F5F7);
    p.backgroundTop = argb(0xFFFAFAFB);
    p.backgroundBottom = argb(0xFFEFF0F3);
    p.surface = argb(0xFFFFFFFF);
    p.surfaceRaised = argb(0xFFF1F2F4);
    p.glassFill = argb(0xCCFFFFFF);
    p.glassEdge = argb(0xFFFFFFFF);
    p.hairline = argb(0x12101018);
    p.inputFill = argb(0xF7FFFFFF);
    p.textPrimary = argb(0xFF16161A);
    p.textSecondary = argb(0xFF55555F);
    p.warningInk = argb(0xFF8F5400);
    p.successInk = argb(0xFF08704B);
    p.dangerInk = argb(0xFFB3202F);
    return p;
}

} // namespace

const ThemePalette &darkPalette()
{
    static const ThemePalette p = makeDark();
    return p;
}

const ThemePalette &lightPalette()
{
    static const ThemePalette p = makeLight();
    return p;
}

QColor withOpacity(const QColor &c, double opacity)
{
    QColor out = c;
    out.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return out;
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    auto mix = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

ThemePalette lerpPalette(const ThemePalette &a, const ThemePalette &b, double t)
{
    ThemePalette p;
    p.brightness = (t < 0.5) ? a.brightness : b.brightness; // NaN < 0.5 is false: b's
    p.paletteBase = lerpColor(a.paletteBase, b.paletteBase, t);
    p.backgroundTop = lerpColor(a.backgroundTop, b.backgroundTop, t);
    p.backgroundBottom = lerpColor(a.backgroundBottom, b.backgroundBottom, t);
    p.surface = lerpColor(a.surface, b.surface, t);
    p.surfaceRaised = lerpColor(a.surfaceRaised, b.surfaceRaised, t);
    p.glassFill = lerpColor(a.glassFill, b.glassFill, t);
    p.glassEdge = lerpColor(a.glassEdge, b.glassEdge, t);
    p.hairline = lerpColor(a.hairline, b.hairline, t);
    p.inputFill = lerpColor(a.inputFill, b.inputFill, t);
    p.textPrimary = lerpColor(a.textPrimary, b.textPrimary, t);
    p.textSecondary = lerpColor(a.textSecondary, b.textSecondary, t);
    p.warningInk = lerpColor(a.warningInk, b.warningInk, t);
    p.successInk = lerpColor(a.successInk, b.successInk, t);
    p.dangerInk = lerpColor(a.dangerInk, b.dangerInk, t);
    return p;
}

QColor inkOn(const ThemePalette &p, const QColor &c)
{
    const QRgb rgb = c.rgb();
    QColor out;
    if (rgb == warningColor.rgb() || rgb == lightAmber.rgb())
        out = p.warningInk;
    else if (rgb == successColor.rgb())
        out = p.successInk;
    else if (rgb == dangerColor.rgb())
        out = p.dangerInk;
    else
        return c;
    out.setAlphaF(c.alphaF());
    return out;
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor statusColor(const QString &status)
{
    const QString s = status.toLower();
    if (s.contains(u"заверш") || s.contains(u"выполн") || s.contains(u"готов"))
        return successColor;
    if (s.contains(u"отмен"))
        return mutedColor;
    if (s.contains(u"провер"))
        return dangerColor;
    if (s.contains(u"нов") && !s.contains(u"работ"))
        return mutedColor;
    return warningColor;
}

QColor priorityColor(const QString &priority)
{
    const QString s = priority.toLower();
    if (s.contains(u"крит") || s.contains(u"высок"))
        return dangerColor;
    if (s.contains(u"средн"))
        return warningColor;
    return mutedColor;
}

} // namespace tarvolen
