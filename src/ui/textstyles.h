#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvolen {

// One text role: family, size in logical px, weight, letter spacing, line
// height as a multiple of the size (0 = the ambient one), tabular figures.
struct TextStyle
{
    QString family;
    double size = 14;
    int weight = 500;
    double letterSpacing = 0;
    double lineHeight = 0;
    bool tabular = false;

    QFont font() const;
    TextStyle withSize(double s) const { TextStyle t = *this; t.size = s; return t; }
    TextStyle withWeight(int w) const { TextStyle t = *this; t.weight = w; return t; }
};

// The role names: caption, captionLarge, label, labelLarge, body, bodyLarge,
// heading, headingLarge, title, titleLarge, display, displayLarge, kicker,
// kickerLarge, figure. Unknown names read as body.
TextStyle textStyle(const QString &role);
TextStyle figureTextStyle(double size = 16, int weight = 800);
TextStyle enlargedFigureTextStyle(double baseSize, int weight = 800);
double enlargedFigureSize(double baseSize);

// The text styles for QML; colours stay with the view.
class TextStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static TextStyles *create(QQmlEngine *, QJSEngine *);

    // size/weight of 0 and a NaN letter spacing keep the role's own.
    Q_INVOKABLE QFont font(const QString &role, double size = 0, int weight = 0, double letterSpacing = qQNaN()) const;
    // For Text.FixedHeight: size × factor in px, or 0 when the role leaves it ambient.
    Q_INVOKABLE double lineHeightPx(const QString &role, double size = 0) const;
    Q_INVOKABLE double size(const QString &role) const { return textStyle(role).size; }
    Q_INVOKABLE bool tabular(const QString &role) const { return textStyle(role).tabular; }
    Q_INVOKABLE double enlargedSize(double base) const { return enlargedFigureSize(base); }
    // Width of the widest digit of a font: the cell that keeps figures in columns.
    Q_INVOKABLE double digitCellWidth(const QFont &font) const;
    // Width of a figure drawn with each digit in its cell, as `Figure` draws it.
    Q_INVOKABLE double figureWidth(const QString &text, double size, int weight) const;
    // The largest size up to `size` at which the figure fits `maxWidth`: a
    // figure shrinks as a whole rather than losing its last digits.
    Q_INVOKABLE double fittedFigureSize(const QString &text, double size, int weight, double maxWidth) const;
};

} // namespace tarvolen
