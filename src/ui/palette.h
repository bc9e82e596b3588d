#pragma once

#include <QColor>
#include <QString>

namespace tarvolen {

// The colour tokens of one theme. Every colour on screen is one of these or a
// fixed signal colour below.
struct ThemePalette
{
    enum class Brightness { Dark, Light };
    Brightness brightness = Brightness::Dark;
    QColor paletteBase;
    QColor backgroundTop;
    QColor backgroundBottom;
    QColor surface;
    QColor surfaceRaised;
    QColor glassFill;
    QColor glassEdge;
    QColor hairline;
    QColor inputFill;
    QColor textPrimary;
    QColor textSecondary;
    // The amber, green and red of texts, figures, chips and small marks: the
    // signal colours themselves on dark, tones that keep 4.5:1 against the
    // light surfaces (the signal colours reach about 2 to 3:1 there).
    QColor warningInk;
    QColor successInk;
    QColor dangerInk;

    bool isDark() const { return brightness == Brightness::Dark; }
    bool operator==(const ThemePalette &) const = default;
};

const ThemePalette &darkPalette();
const ThemePalette &lightPalette();

// The palette in use (the app theme's); dark when none was chosen yet.
const ThemePalette &paletteOf();

// Theme-change interpolation: brightness flips at t = 0.5 (also for NaN),
// every colour is mixed per channel, alpha included.
ThemePalette lerpPalette(const ThemePalette &a, const ThemePalette &b, double t);

// Signal colours, the same in both themes.
inline const QColor accentColor{0x6E, 0x59, 0xF0};
inline const QColor accentBright{0x7B, 0x6B, 0xFF};
inline const QColor dangerColor{0xFF, 0x5A, 0x6A};
inline const QColor warningColor{0xF5, 0xA6, 0x23};
inline const QColor successColor{0x23, 0xC9, 0x8C};
inline const QColor mutedColor{0x8B, 0x93, 0xA1};

// The colour a signal colour is drawn in as text or a mark on the palette's
// surfaces: amber (also the orange of the light badge), green and red become
// the palette's inks, any other colour stays; the opacity is kept.
QColor inkOn(const ThemePalette &p, const QColor &c);
// WCAG contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);
// An orange the light theme uses for amber signs.
inline const QColor lightAmber{0xE8, 0x89, 0x0C};

// "X at N %": X with its opacity replaced, not multiplied.
QColor withOpacity(const QColor &c, double opacity);
QColor lerpColor(const QColor &a, const QColor &b, double t);

// The signal colour of an order's status text and of a priority text.
QColor statusColor(const QString &status);
QColor priorityColor(const QString &priority);

} // namespace tarvolen
