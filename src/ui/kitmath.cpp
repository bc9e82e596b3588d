#include "kitmath.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

const QRegularExpression &legalFormPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:ооо|оао|зао|пао|ао|ип|нко|ано|фгуп|гуп|муп|тоо|чоу|оу|нп|кфх)[\\s\"«.]+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

bool isLeadingJunk(QChar c)
{
    static const QString junk = QStringLiteral("\"«»„“”-–—.,");
    return c.isSpace() || junk.contains(c);
}

} // namespace

QString initialsOf(const QString &name)
{
    const QString t = name.trimmed();
    QString rest = t;
    const auto m = legalFormPattern().match(rest);
    if (m.hasMatch())
        rest = rest.mid(m.capturedLength());
    qsizetype i = 0;
    while (i < rest.size() && isLeadingJunk(rest.at(i)))
        ++i;
    rest = rest.mid(i);
    if (rest.isEmpty())
        rest = t;
    if (rest.isEmpty())
        return QStringLiteral("?");
    return QString(rest.at(0)).toUpper();
}

quint32 stableNameHash(const QString &name)
{
    quint32 h = 2166136261u;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        h = (h ^ (u & 0xFF)) * 16777619u;
        h = (h ^ (u >> 8)) * 16777619u;
    }
    return h;
}

QPair<QColor, QColor> initialsAvatarColours(const QString &name)
{
    static const QPair<QColor, QColor> pairs[5] = {
        {QColor(0x2C, 0x26, 0x52), QColor(0x19, 0x16, 0x34)},
        {QColor(0x33, 0x29, 0x1F), QColor(0x1D, 0x17, 0x12)},
        {QColor(0x1E, 0x3A, 0x30), QColor(0x14, 0x1F, 0x1A)},
        {QColor(0x23, 0x2C, 0x48), QColor(0x14, 0x18, 0x26)},
        {QColor(0x2F, 0x23, 0x40), QColor(0x1A, 0x14, 0x28)},
    };
    return pairs[stableNameHash(name) % 5];
}

int gridColumnCount(double availableWidth, double minCellWidth)
{
    if (!(minCellWidth > 0) || !std::isfinite(availableWidth))
        return 1;
    return std::max(1, int(std::floor(availableWidth / minCellWidth)));
}

QList<RankedBarItem> rankedBarRows(QList<RankedBarItem> items, int maxRows, const QString &restLabel,
                                   const std::function<QString(double)> &formatter)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const RankedBarItem &a, const RankedBarItem &b) { return a.value > b.value; });
    maxRows = std::max(0, maxRows);
    QList<RankedBarItem> rows = items.mid(0, maxRows);
    if (!restLabel.isEmpty() && items.size() > maxRows) {
        double sum = 0;
        for (qsizetype i = maxRows; i < items.size(); ++i)
            sum += items[i].value;
        if (sum > 0) {
            RankedBarItem rest;
            rest.label = restLabel + QStringLiteral(" · ") + QString::number(items.size() - maxRows);
            rest.value = sum;
            if (formatter)
                rest.valueText = formatter(sum);
            if (rest.valueText.isEmpty())
                rest.valueText = QString::number(std::round(sum), 'f', 0);
            // With no kept row there is no colour to borrow; the folded row takes the largest item's.
            rest.colour = rows.isEmpty() ? items.first().colour : rows.first().colour;
            rows.append(rest);
        }
    }
    return rows;
}

double rankedBarFraction(double value, double largest)
{
    if (!(largest > 0))
        return 0;
    return std::clamp(value / largest, 0.0, 1.0);
}

QPointF contextMenuPosition(QPointF at, double w, double h, int itemCount)
{
    double left = at.x();
    if (left + kContextMenuWidth > w - 8)
        left = std::max(8.0, w - kContextMenuWidth - 8);
    const double menuHeight = itemCount * 38 + 12;
    double top = at.y();
    if (top + menuHeight > h - 8)
        top = std::max(8.0, h - menuHeight - 8);
    return {left, top};
}

int staggerDurationMs(int index)
{
    // Clamp the index first so a huge one cannot overflow the product.
    return 260 + std::clamp(index, 0, 8) * 55;
}

QString deltaText(double percent)
{
    const double r = std::round(std::fabs(percent));
    return (percent >= 0 ? QStringLiteral("+") : QStringLiteral("−")) + QString::number(r, 'f', 0)
        + QLatin1Char('%');
}

QList<double> rhythmCellOpacities(const QList<double> &values)
{
    const qsizetype cells = values.size() / 7 * 7;
    double largest = 0;
    for (qsizetype i = 0; i < cells; ++i)
        largest = std::max(largest, values.at(i));
    QList<double> out;
    out.reserve(cells);
    for (qsizetype i = 0; i < cells; ++i) {
        const double v = values.at(i);
        out.append(largest > 0 && v > 0 ? v / largest * 0.72 + 0.14 : 0.09);
    }
    return out;
}

} // namespace tarvolen
