#pragma once

#include "personal/personaltasks.h"

#include <QColor>
#include <QString>

namespace tarvolen {

// Texts, colours and sizes of the personal section that its two forms share.

inline const QStringList kPersonalCategories{kCategoryWork, kCategoryPersonal, kCategoryHome};
QString categoryLabel(const QString &category); // "Рабочее", "Личное", "Бытовое"
QColor categoryColor(const QString &category);

QString bucketHeader(LifeBucket b);       // "Просрочено" …
QColor bucketHeaderColor(LifeBucket b);   // invalid: the palette's secondary text

// "calendar" for events, "square-check" for tasks, "sticky-note" otherwise.
QString personalTypeIcon(const QString &type);
// "просрочено на 3 дня", "сегодня", "завтра", "через 5 дней", "14 мая"; empty without a due day.
QString dueText(const PersonalTask &task);
// "1 дело", "3 дела", "11 дел".
QString formatDelaCount(qint64 n);
QString weekdayNameRu(const QDate &day);

// Energy: 0 no mark, 1 "низкая", 2 "средняя", 3 "высокая".
inline const QStringList kEnergyLevels{QString(), QStringLiteral("низкая"), QStringLiteral("средняя"),
                                       QStringLiteral("высокая")};
int energyLevel(const QString &word);
QString energyAdvice(const QString &word);

// Columns of a card grid: floor(width / per), held to 1..maxColumns, and the
// card width with `gap` between cards.
struct GridColumns
{
    int columns = 1;
    double cardWidth = 0;
};
GridColumns gridColumns(double width, double perColumn, double gap, int maxColumns);

} // namespace tarvolen
