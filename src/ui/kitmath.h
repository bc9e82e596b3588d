#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

namespace tarvolen {

// The letter that stands for a person or a company: past legal forms and quotes,
// upper case; "?" for an empty name.
QString initialsOf(const QString &name);
// Stable across runs (FNV-1a over the UTF-16 text), unlike qHash.
quint32 stableNameHash(const QString &name);
// The two gradient colours of the initials avatar for that name.
QPair<QColor, QColor> initialsAvatarColours(const QString &name);

int gridColumnCount(double availableWidth, double minCellWidth = 300);

struct RankedBarItem
{
    QString label;
    double value = 0;
    QString valueText;
    QColor colour;
    QString note;
};

// Sorted largest first, cut to maxRows, with a folded "rest" row when asked.
QList<RankedBarItem> rankedBarRows(QList<RankedBarItem> items, int maxRows, const QString &restLabel = {},
                                   const std::function<QString(double)> &formatter = {});
// Bar fill of a row against the list's largest value, 0..1.
double rankedBarFraction(double value, double largest);

// Where the 252 px context menu opens inside a W × H window.
QPointF contextMenuPosition(QPointF at, double windowWidth, double windowHeight, int itemCount);
inline constexpr double kContextMenuWidth = 252;

// Entrance length of a page block by its index, in ms.
int staggerDurationMs(int index);

// "+12%" / "−3%" for a delta in percent.
QString deltaText(double percent);

// Fill opacities of a heat map of whole weeks: one per value of the full rows
// of seven (a tail shorter than a week is left out). The busiest day is drawn
// at 0.86; an empty day, or every day when nothing is above 0, at 0.09.
QList<double> rhythmCellOpacities(const QList<double> &values);

} // namespace tarvolen
