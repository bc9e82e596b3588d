#include "personaltexts.h"

#include "ui/datetexts.h"

#include <cmath>

namespace tarvolen {

QString categoryLabel(const QString &category)
{
    if (category == kCategoryWork)
        return QStringLiteral("Рабочее");
    if (category == kCategoryHome)
        return QStringLiteral("Бытовое");
    return QStringLiteral("Личное");
}

QColor categoryColor(const QString &category)
{
    if (category == kCategoryWork)
        return QColor(0x8B, 0x93, 0xA1);
    if (category == kCategoryHome)
        return QColor(0xF5, 0xA6, 0x23);
    return QColor(0x6E, 0x59, 0xF0);
}

QString bucketHeader(LifeBucket b)
{
    switch (b) {
    case LifeBucket::overdue: return QStringLiteral("Просрочено");
    case LifeBucket::today: return QStringLiteral("Сегодня");
    case LifeBucket::week: return QStringLiteral("На этой неделе");
    case LifeBucket::later: return QStringLiteral("Дальше");
    case LifeBucket::someday: return QStringLiteral("Без срока");
    case LifeBucket::done: return QStringLiteral("Сделано");
    }
    return {};
}

QColor bucketHeaderColor(LifeBucket b)
{
    if (b == LifeBucket::overdue)
        return QColor(0xFF, 0x5A, 0x6A);
    if (b == LifeBucket::today)
        return QColor(0xF5, 0xA6, 0x23);
    return QColor();
}

QString personalTypeIcon(const QString &type)
{
    const QString t = type.toLower();
    if (t.contains(u"событ"))
        return QStringLiteral("calendar");
    if (t.contains(u"задач"))
        return QStringLiteral("square-check");
    return QStringLiteral("sticky-note");
}

QString dueText(const PersonalTask &task)
{
    if (!task.due || !task.daysToDue)
        return {};
    const int d = *task.daysToDue;
    const auto days = [](qint64 n) { return pluralRu(n, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")); };
    if (d < 0)
        return QStringLiteral("просрочено на ") + days(-qint64(d));
    if (d == 0)
        return QStringLiteral("сегодня");
    if (d == 1)
        return QStringLiteral("завтра");
    if (d <= 6)
        return QStringLiteral("через ") + days(d);
    return formatDayMonthShort(task.due->date());
}

QString formatDelaCount(qint64 n)
{
    const qint64 m10 = n % 10;
    const qint64 m100 = n % 100;
    if (m10 == 1 && m100 != 11)
        return QString::number(n) + QStringLiteral(" дело");
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14))
        return QString::number(n) + QStringLiteral(" дела");
    return QString::number(n) + QStringLiteral(" дел");
}

QString weekdayNameRu(const QDate &day)
{
    static const char16_t *const names[] = {u"понедельник", u"вторник", u"среда",      u"четверг",
                                            u"пятница",     u"суббота", u"воскресенье"};
    const int i = day.dayOfWeek();
    return i >= 1 && i <= 7 ? QString::fromUtf16(names[i - 1]) : QString();
}

int energyLevel(const QString &word)
{
    const qsizetype i = kEnergyLevels.indexOf(word);
    return i > 0 ? int(i) : 0;
}

QString energyAdvice(const QString &word)
{
    switch (energyLevel(word)) {
    case 3: return QStringLiteral("Самое время для сложных задач: монтаж, переговоры, смета.");
    case 2: return QStringLiteral("Держи ровный темп: чередуй задачи и короткие паузы.");
    case 1: return QStringLiteral("Возьми лёгкие дела: ответы, разбор, отдых. Сложное перенеси.");
    default: return {};
    }
}

GridColumns gridColumns(double width, double perColumn, double gap, int maxColumns)
{
    GridColumns g;
    const double w = std::max(0.0, width);
    g.columns = std::clamp(int(std::floor(w / perColumn)), 1, maxColumns);
    g.cardWidth = g.columns == 1 ? w : (w - (g.columns - 1) * gap) / g.columns;
    return g;
}

} // namespace tarvolen
