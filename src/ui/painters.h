#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// Charts and rings: each draws from its properties only and repaints
// when one of them changes.

#define TARVOLEN_PAINTER_PROP(Type, name, Setter)                                                            \
public:                                                                                                    \
    Type name() const { return m_##name; }                                                                 \
    void Setter(const Type &v)                                                                             \
    {                                                                                                      \
        if (m_##name == v)                                                                                 \
            return;                                                                                        \
        m_##name = v;                                                                                      \
        Q_EMIT name##Changed();                                                                            \
        update();                                                                                          \
    }                                                                                                      \
                                                                                                           \
private:                                                                                                   \
    Type m_##name

// A rounded square filled with a gradient from its top left to its bottom
// right corner inside a 1 px border, painted once into its own texture: a
// multisampled layer per item made every list of avatars wait for software
// rendering on its first frame.
class RoundedGradientPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor startColour READ startColour WRITE setStartColour NOTIFY startColourChanged)
    Q_PROPERTY(QColor endColour READ endColour WRITE setEndColour NOTIFY endColourChanged)
    Q_PROPERTY(QColor borderColour READ borderColour WRITE setBorderColour NOTIFY borderColourChanged)
    TARVOLEN_PAINTER_PROP(qreal, radius, setRadius) = 0;
    TARVOLEN_PAINTER_PROP(QColor, startColour, setStartColour);
    TARVOLEN_PAINTER_PROP(QColor, endColour, setEndColour);
    TARVOLEN_PAINTER_PROP(QColor, borderColour, setBorderColour) = Qt::transparent;

public:
    explicit RoundedGradientPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;

Q_SIGNALS:
    void radiusChanged();
    void startColourChanged();
    void endColourChanged();
    void borderColourChanged();
};

class BarChartPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QList<qreal> lineValues READ lineValues WRITE setLineValues NOTIFY lineValuesChanged)
    Q_PROPERTY(QColor axisColour READ axisColour WRITE setAxisColour NOTIFY axisColourChanged)
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(QColor textColour READ textColour WRITE setTextColour NOTIFY textColourChanged)
    TARVOLEN_PAINTER_PROP(QList<qreal>, values, setValues);
    TARVOLEN_PAINTER_PROP(QList<qreal>, lineValues, setLineValues);
    TARVOLEN_PAINTER_PROP(QColor, axisColour, setAxisColour);
    TARVOLEN_PAINTER_PROP(QStringList, labels, setLabels);
    TARVOLEN_PAINTER_PROP(QColor, textColour, setTextColour);

public:
    explicit BarChartPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
    // Geometry shared with the tests: the chart's scale and its top inset.
    static double scaleOf(const QList<qreal> &values, const QList<qreal> &lineValues);
    static double topInset(int valueCount, int labelCount) { return labelCount == valueCount ? 20 : 10; }
    static double barHeight(double v, double scale, double chartHeight);

Q_SIGNALS:
    void valuesChanged();
    void lineValuesChanged();
    void axisColourChanged();
    void labelsChanged();
    void textColourChanged();
};

class MonthBarsPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY valuesChanged)
    TARVOLEN_PAINTER_PROP(QList<qreal>, values, setValues);

public:
    explicit MonthBarsPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
Q_SIGNALS:
    void valuesChanged();
};

// A painter driven by one 0..1 progress value.
class ProgressPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    TARVOLEN_PAINTER_PROP(qreal, progress, setProgress) = 0;

public:
    explicit ProgressPainter(QQuickItem *parent = nullptr);
Q_SIGNALS:
    void progressChanged();
};

class TourChartPainter : public ProgressPainter
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TourChartPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
};

class PomodoroRingPainter : public ProgressPainter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)
    Q_PROPERTY(QColor trackColour READ trackColour WRITE setTrackColour NOTIFY trackColourChanged)
    TARVOLEN_PAINTER_PROP(QColor, colour, setColour);
    TARVOLEN_PAINTER_PROP(QColor, trackColour, setTrackColour);

public:
    explicit PomodoroRingPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
Q_SIGNALS:
    void colourChanged();
    void trackColourChanged();
};

class LogoOrbitPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)
    TARVOLEN_PAINTER_PROP(qreal, phase, setPhase) = 0;
    TARVOLEN_PAINTER_PROP(bool, ready, setReady) = false;
    TARVOLEN_PAINTER_PROP(QColor, colour, setColour);

public:
    explicit LogoOrbitPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
Q_SIGNALS:
    void phaseChanged();
    void readyChanged();
    void colourChanged();
};

// The lock screen's ripple and the farewell's closing ring.
class LockRingPainter : public ProgressPainter
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LockRingPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
};

class FarewellRingPainter : public ProgressPainter
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FarewellRingPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
};

class TourSpotlightPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // An empty rectangle means no hole.
    Q_PROPERTY(QRectF hole READ hole WRITE setHole NOTIFY holeChanged)
    Q_PROPERTY(qreal pulse READ pulse WRITE setPulse NOTIFY pulseChanged)
    Q_PROPERTY(QColor scrimColour READ scrimColour WRITE setScrimColour NOTIFY scrimColourChanged)
    TARVOLEN_PAINTER_PROP(QRectF, hole, setHole);
    TARVOLEN_PAINTER_PROP(qreal, pulse, setPulse) = 0;
    TARVOLEN_PAINTER_PROP(QColor, scrimColour, setScrimColour) = QColor(0, 0, 0, 194);

public:
    explicit TourSpotlightPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
Q_SIGNALS:
    void holeChanged();
    void pulseChanged();
    void scrimColourChanged();
};

#undef TARVOLEN_PAINTER_PROP

} // namespace tarvolen
