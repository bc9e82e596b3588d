#include "assistantkit.h"

#include "ui/icons.h"

#include <QFontMetricsF>

#include <algorithm>

namespace tarvolen {

QString AssistantKit::bubblePath(double w, double h, double radius, double tail, bool fromUser)
{
    const double limit = std::max(0.0, std::min(w, h) / 2);
    const double r = std::clamp(radius, 0.0, limit);
    const double t = std::clamp(tail, 0.0, limit);
    const double br = fromUser ? t : r; // lower right
    const double bl = fromUser ? r : t; // lower left
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    QString p;
    p += QStringLiteral("M %1 0 ").arg(n(r));
    p += QStringLiteral("L %1 0 ").arg(n(w - r));
    p += QStringLiteral("Q %1 0 %1 %2 ").arg(n(w), n(r));
    p += QStringLiteral("L %1 %2 ").arg(n(w), n(h - br));
    p += QStringLiteral("Q %1 %2 %3 %2 ").arg(n(w), n(h), n(w - br));
    p += QStringLiteral("L %1 %2 ").arg(n(bl), n(h));
    p += QStringLiteral("Q 0 %1 0 %2 ").arg(n(h), n(h - bl));
    p += QStringLiteral("L 0 %1 ").arg(n(r));
    p += QStringLiteral("Q 0 0 %1 0 Z").arg(n(r));
    return p;
}

double AssistantKit::naturalWidth(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    return widest;
}

QString AssistantKit::signsAsIcons(const QString &text, const QString &iconFamily)
{
    static const QString sign = QStringLiteral("\u24D8");
    const char32_t info = lucideCodePoint(u"info");
    if (!text.contains(sign) || info == 0)
        return {};
    const QString icon = QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                             .arg(iconFamily.toHtmlEscaped(), QString::fromUcs4(&info, 1));
    QString html = text.toHtmlEscaped();
    html.replace(sign, icon);
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
}

} // namespace tarvolen
