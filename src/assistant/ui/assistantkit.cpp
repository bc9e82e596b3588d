#include "assistantkit.h"

#include "ui/icons.h"

#include <QFontMetricsF>

#include <algorithm>

namespace tarvolen {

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
