#include "textstyles.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

const QString kInter = QStringLiteral("Inter");
const QString kManrope = QStringLiteral("Manrope");

double logicalDpi()
{
    if (qGuiApp && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    return 96;
}

const QHash<QString, TextStyle> &styles()
{
    static const QHash<QString, TextStyle> table = [] {
        QHash<QString, TextStyle> t;
        const TextStyle caption{kInter, 11.5, 500, 0.1, 1.25, false};
        const TextStyle label{kInter, 13, 600, -0.1, 1.3, false};
        const TextStyle body{kInter, 15, 500, 0, 1.45, false};
        const TextStyle heading{kManrope, 17, 700, -0.2, 1.25, false};
        const TextStyle title{kManrope, 20, 800, -0.4, 1.15, false};
        const TextStyle display{kManrope, 26, 800, -0.65, 1.1, false};
        const TextStyle kicker{kManrope, 10, 800, 3.0, 1.0, false};
        auto sized = [](TextStyle s, double size, double spacing = NAN) {
            s.size = size;
            if (!std::isnan(spacing))
                s.letterSpacing = spacing;
            return s;
        };
        t.insert(QStringLiteral("caption"), caption);
        t.insert(QStringLiteral("captionLarge"), sized(caption, 14));
        t.insert(QStringLiteral("label"), label);
        t.insert(QStringLiteral("labelLarge"), sized(label, 15.5));
        t.insert(QStringLiteral("body"), body);
        t.insert(QStringLiteral("bodyLarge"), sized(body, 17));
        t.insert(QStringLiteral("heading"), heading);
        t.insert(QStringLiteral("headingLarge"), sized(heading, 20, -0.25));
        t.insert(QStringLiteral("title"), title);
        t.insert(QStringLiteral("titleLarge"), sized(title, 24, -0.45));
        t.insert(QStringLiteral("display"), display);
        t.insert(QStringLiteral("displayLarge"), sized(display, 28, -0.7));
        t.insert(QStringLiteral("kicker"), kicker);
        t.insert(QStringLiteral("kickerLarge"), sized(kicker, 12.5, 2.2));
        t.insert(QStringLiteral("figure"), figureTextStyle());
        return t;
    }();
    return table;
}

} // namespace

QFont TextStyle::font() const
{
    QFont f(family);
    // Fractional sizes (11.5, 15.5) need point sizes: pixel sizes are whole numbers.
    f.setPointSizeF(size * 72.0 / logicalDpi());
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

TextStyle textStyle(const QString &role)
{
    const auto &t = styles();
    const auto it = t.constFind(role);
    return it == t.constEnd() ? t.value(QStringLiteral("body")) : *it;
}

TextStyle figureTextStyle(double size, int weight) { return TextStyle{kInter, size, weight, -0.3, 0, true}; }

double enlargedFigureSize(double baseSize) { return std::round(baseSize * 1.15); }

TextStyle enlargedFigureTextStyle(double baseSize, int weight)
{
    return figureTextStyle(enlargedFigureSize(baseSize), weight);
}

TextStyles *TextStyles::create(QQmlEngine *, QJSEngine *) { return new TextStyles; }

QFont TextStyles::font(const QString &role, double size, int weight, double letterSpacing) const
{
    TextStyle s = textStyle(role);
    if (size > 0)
        s.size = size;
    if (weight > 0)
        s.weight = weight;
    if (std::isfinite(letterSpacing))
        s.letterSpacing = letterSpacing;
    return s.font();
}

double TextStyles::lineHeightPx(const QString &role, double size) const
{
    const TextStyle s = textStyle(role);
    if (s.lineHeight <= 0)
        return 0;
    return (size > 0 ? size : s.size) * s.lineHeight;
}

double TextStyles::digitCellWidth(const QFont &font) const
{
    const QFontMetricsF fm(font);
    double w = 0;
    for (char c = '0'; c <= '9'; ++c)
        w = std::max(w, fm.horizontalAdvance(QLatin1Char(c)));
    return std::ceil(w * 4) / 4;
}

double TextStyles::figureWidth(const QString &text, double size, int weight) const
{
    const QFont f = font(QStringLiteral("figure"), size, weight);
    const QFontMetricsF fm(f);
    const double cell = digitCellWidth(f);
    double w = 0;
    for (const QChar c : text)
        w += c.isDigit() ? cell : std::ceil(fm.horizontalAdvance(c)); // a Text rounds its width up
    return w;
}

double TextStyles::fittedFigureSize(const QString &text, double size, int weight, double maxWidth) const
{
    if (!(size > 0) || !(maxWidth > 0) || text.isEmpty())
        return size;
    const double natural = figureWidth(text, size, weight);
    if (natural <= maxWidth)
        return size;
    // Widths grow about linearly with the size; hinting can round up, so step
    // down from the estimate until it fits. Never below a third of the size.
    const double floor = size / 3;
    double s = std::max(floor, std::floor(size * maxWidth / natural * 2) / 2);
    while (s > floor && figureWidth(text, s, weight) > maxWidth)
        s -= 0.5;
    return std::max(floor, s);
}

} // namespace tarvolen
