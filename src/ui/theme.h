#pragma once

#include "palette.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// The app theme for QML: the current palette's tokens and the signal colours.
// Follows the theme mode, and in system mode the desktop's dark preference;
// the switch applies at once.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY paletteChanged)
    Q_PROPERTY(QColor paletteBase READ paletteBase NOTIFY paletteChanged)
    Q_PROPERTY(QColor backgroundTop READ backgroundTop NOTIFY paletteChanged)
    Q_PROPERTY(QColor backgroundBottom READ backgroundBottom NOTIFY paletteChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY paletteChanged)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassFill READ glassFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassEdge READ glassEdge NOTIFY paletteChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY paletteChanged)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor warningInk READ warningInk NOTIFY paletteChanged)
    Q_PROPERTY(QColor successInk READ successInk NOTIFY paletteChanged)
    Q_PROPERTY(QColor dangerInk READ dangerInk NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QColor accentBright READ accentBright CONSTANT)
    Q_PROPERTY(QColor dangerColor READ dangerColor CONSTANT)
    Q_PROPERTY(QColor warningColor READ warningColor CONSTANT)
    Q_PROPERTY(QColor successColor READ successColor CONSTANT)
    Q_PROPERTY(QColor mutedColor READ mutedColor CONSTANT)
    Q_PROPERTY(QColor violet READ violet CONSTANT)
    // The one hover/press curve and the entrance curve, as cubic Bézier control points.
    Q_PROPERTY(QVariantList quickEase READ quickEase CONSTANT)
    Q_PROPERTY(QVariantList softEase READ softEase CONSTANT)
public:
    static Theme &instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    const ThemePalette &palette() const { return m_palette; }
    bool dark() const { return m_palette.isDark(); }
    QColor paletteBase() const { return m_palette.paletteBase; }
    QColor backgroundTop() const { return m_palette.backgroundTop; }
    QColor backgroundBottom() const { return m_palette.backgroundBottom; }
    QColor surface() const { return m_palette.surface; }
    QColor surfaceRaised() const { return m_palette.surfaceRaised; }
    QColor glassFill() const { return m_palette.glassFill; }
    QColor glassEdge() const { return m_palette.glassEdge; }
    QColor hairline() const { return m_palette.hairline; }
    QColor inputFill() const { return m_palette.inputFill; }
    QColor textPrimary() const { return m_palette.textPrimary; }
    QColor textSecondary() const { return m_palette.textSecondary; }
    QColor warningInk() const { return m_palette.warningInk; }
    QColor successInk() const { return m_palette.successInk; }
    QColor dangerInk() const { return m_palette.dangerInk; }
    static QColor accentColor() { return tarvolen::accentColor; }
    static QColor accentBright() { return tarvolen::accentBright; }
    static QColor dangerColor() { return tarvolen::dangerColor; }
    static QColor warningColor() { return tarvolen::warningColor; }
    static QColor successColor() { return tarvolen::successColor; }
    static QColor mutedColor() { return tarvolen::mutedColor; }
    static QColor violet() { return QColor(0x9A, 0x5C, 0xF6); }
    static QVariantList quickEase() { return {0.23, 1.0, 0.32, 1.0, 1.0, 1.0}; }
    static QVariantList softEase() { return {0.215, 0.61, 0.355, 1.0, 1.0, 1.0}; }

    // A colour with its opacity replaced ("X at N %").
    Q_INVOKABLE static QColor alpha(const QColor &c, double opacity) { return withOpacity(c, opacity); }
    Q_INVOKABLE static QColor mix(const QColor &a, const QColor &b, double t) { return lerpColor(a, b, t); }
    // A signal colour as text or a mark on this theme's surfaces (see inkOn).
    // Bindings read `Theme.dark` beside it so they follow a theme change:
    //   color: Theme.dark ? colour : Theme.ink(colour)
    Q_INVOKABLE QColor ink(const QColor &c) const { return inkOn(m_palette, c); }
    Q_INVOKABLE static QColor statusColor(const QString &status) { return tarvolen::statusColor(status); }
    Q_INVOKABLE static QColor priorityColor(const QString &priority) { return tarvolen::priorityColor(priority); }
    // Theme-dependent pairs that several views share: [dark, light] picked here.
    Q_INVOKABLE QColor pick(const QColor &darkColour, const QColor &lightColour) const
    {
        return dark() ? darkColour : lightColour;
    }

Q_SIGNALS:
    void paletteChanged();

private:
    Theme();
    void update();
    ThemePalette m_palette;
};

} // namespace tarvolen
