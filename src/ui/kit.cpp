#include "kit.h"

#include "appearance.h"
#include "glyphatlas.h"
#include "kitmath.h"
#include "ui/format/moneyformat.h"

#include <QEasingCurve>
#include <QQmlEngine>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace tarvolen {

Kit *Kit::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(QStringLiteral("tarvolenkit")))
        engine->addImageProvider(QStringLiteral("tarvolenkit"), new KitImageProvider);
    return new Kit;
}

QString Kit::initials(const QString &name) const { return initialsOf(name); }

QVariantList Kit::avatarColours(const QString &name) const
{
    const auto pair = initialsAvatarColours(name);
    return {pair.first, pair.second};
}

int Kit::columns(double width, double minCell) const { return gridColumnCount(width, minCell); }

QVariantList Kit::rankedRows(const QVariantList &items, int maxRows, const QString &restLabel,
                             bool compactValues) const
{
    QList<RankedBarItem> list;
    list.reserve(items.size());
    for (const QVariant &v : items) {
        const QVariantMap m = v.toMap();
        RankedBarItem it;
        it.label = m.value(QStringLiteral("label")).toString();
        it.value = m.value(QStringLiteral("value")).toDouble();
        it.valueText = m.value(QStringLiteral("valueText")).toString();
        it.colour = m.value(QStringLiteral("colour")).value<QColor>();
        it.note = m.value(QStringLiteral("note")).toString();
        list.append(it);
    }
    std::function<QString(double)> formatter;
    if (compactValues)
        formatter = [](double v) { return formatCompact(v); };
    const QList<RankedBarItem> rows = rankedBarRows(list, maxRows, restLabel, formatter);
    const double largest = rows.isEmpty() ? 0 : rows.first().value;
    QVariantList out;
    for (const RankedBarItem &r : rows) {
        out.append(QVariantMap{{QStringLiteral("label"), r.label},
                               {QStringLiteral("value"), r.value},
                               {QStringLiteral("valueText"), r.valueText},
                               {QStringLiteral("colour"), r.colour},
                               {QStringLiteral("note"), r.note},
                               {QStringLiteral("fraction"), rankedBarFraction(r.value, largest)}});
    }
    return out;
}

QPointF Kit::menuPosition(double x, double y, double w, double h, int n) const
{
    return contextMenuPosition({x, y}, w, h, n);
}

int Kit::staggerDuration(int index) const { return staggerDurationMs(index); }

QVariantList Kit::rhythmOpacities(const QVariantList &values) const
{
    QList<double> in;
    in.reserve(values.size());
    for (const QVariant &v : values)
        in.append(v.toDouble());
    QVariantList out;
    for (double o : rhythmCellOpacities(in))
        out.append(o);
    return out;
}

bool Kit::menuDividerBefore(const QVariantList &items, int index) const
{
    if (index <= 0 || index >= items.size())
        return false;
    return items.at(index).toMap().value(QStringLiteral("destructive")).toBool();
}

QString Kit::glyphAtlasUrl(double devicePixelRatio) const
{
    const double r = devicePixelRatio > 0 ? devicePixelRatio : 1;
    return QStringLiteral("image://tarvolenkit/glyphs/") + QString::number(r, 'f', 2);
}

double Kit::clampUiScale(double x) const { return tarvolen::clampUiScale(x); }

QString Kit::roundedRectPath(double x, double y, double w, double h, double r) const
{
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    return QStringLiteral("M %1 %2 H %3 A %4 %4 0 0 1 %5 %6 V %7 A %4 %4 0 0 1 %3 %8 H %9 A %4 %4 0 0 1 %10 %7 V %6 A %4 %4 0 0 1 %1 %2 Z")
        .arg(n(x + r), n(y), n(x + w - r), n(r), n(x + w), n(y + r), n(y + h - r), n(y + h), n(x + r), n(x));
}

} // namespace tarvolen

namespace tarvolen {

double Kit::ease(const QVariantList &curve, double x) const
{
    if (curve.size() < 4)
        return x;
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(curve[0].toDouble(), curve[1].toDouble()),
                            QPointF(curve[2].toDouble(), curve[3].toDouble()), QPointF(1, 1));
    return c.valueForProgress(std::clamp(x, 0.0, 1.0));
}

} // namespace tarvolen
