#include "digesttext.h"

#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <QStringList>
#include <cmath>

namespace tarvolen {

QString DailyDigestText::composeDigestText(const QList<AgendaItem> &agenda, int inWork, int overdue,
                                           double incomeYesterday)
{
    QStringList parts;
    const QList<AgendaItem> top = topAgendaItems(agenda);
    if (!top.isEmpty()) {
        QStringList numbered;
        for (int i = 0; i < top.size(); ++i)
            numbered << QString::number(i + 1) + QStringLiteral(") ") + top.at(i).label;
        parts << numbered.join(QStringLiteral("  "));
    } else if (inWork < 1) {
        parts << QStringLiteral("Пока заказов нет — самое время завести первый");
    } else {
        parts << QStringLiteral("На сегодня ничего не горит — спокойный день");
    }
    if (inWork > 0)
        parts << QStringLiteral("в работе: ") + QString::number(inWork);
    if (overdue > 0)
        parts << QStringLiteral("просрочено: ") + QString::number(overdue);
    if (std::isfinite(incomeYesterday) && incomeYesterday > 0)
        parts << QStringLiteral("доход за вчера: ") + formatMoney(incomeYesterday);
    return parts.join(QStringLiteral(" · "));
}

bool DailyDigestText::isOverdueAgendaItem(const AgendaItem &item) { return item.bucket == AgendaBucket::overdue; }

bool DailyDigestText::isSameDay(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && b.isValid() && toLocalInstant(a).date() == toLocalInstant(b).date();
}

} // namespace tarvolen
