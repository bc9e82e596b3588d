#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// Computed values of the kit's views: avatar letters and colours, grid columns,
// ranked rows, menu placement, entrance lengths.
class Kit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Kit *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE QString initials(const QString &name) const;
    // [first, second] gradient colours of the initials avatar.
    Q_INVOKABLE QVariantList avatarColours(const QString &name) const;
    Q_INVOKABLE int columns(double width, double minCell = 300) const;
    // items: [{label, value, valueText, colour, note}]; answers the rows with a `fraction` each.
    Q_INVOKABLE QVariantList rankedRows(const QVariantList &items, int maxRows, const QString &restLabel = {},
                                        bool compactValues = false) const;
    Q_INVOKABLE QPointF menuPosition(double x, double y, double windowWidth, double windowHeight,
                                     int itemCount) const;
    Q_INVOKABLE int staggerDuration(int index) const;
    // Cell opacities of the work rhythm heat map, one per day of its full weeks.
    Q_INVOKABLE QVariantList rhythmOpacities(const QVariantList &values) const;
    // Whether the destructive item at `index` gets a divider above it.
    Q_INVOKABLE bool menuDividerBefore(const QVariantList &items, int index) const;
    // Glyph atlas for the code rain, as an image URL for that device pixel ratio.
    Q_INVOKABLE QString glyphAtlasUrl(double devicePixelRatio) const;
    Q_INVOKABLE double clampUiScale(double x) const;
    // A cubic Bézier easing [x1, y1, x2, y2, 1, 1] at progress x (may overshoot).
    Q_INVOKABLE double ease(const QVariantList &curve, double x) const;
    // SVG path of a rounded rectangle, for Shapes (Qt 6.4 has no PathRectangle).
    Q_INVOKABLE QString roundedRectPath(double x, double y, double w, double h, double r) const;

private:
    // Private so QML goes through create(), which registers the image provider.
    Kit() = default;
};

} // namespace tarvolen
