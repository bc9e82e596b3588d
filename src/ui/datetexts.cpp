#include "datetexts.h"
#include "platform/isotime.h"

#include "palette.h"
#include "platform/clock.h"

namespace tarvolen {

namespace {

const char16_t *const kGenitive[12] = {u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
                                      u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
const char16_t *const kShort[12] = {u"янв", u"фев", u"мар", u"апр", u"мая", u"июн",
                                   u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QDate todayFrom(const std::optional<QDateTime> &now)
{
    return (now ? *now : Clock::instance().now()).date();
}

} // namespace

QDateTime readDateOwnFields(const QString &raw) { return parseIsoDateTimeFields(raw); }

QString formatDayMonth(const QDate &d) { return two(d.day()) + QLatin1Char('.') + two(d.month()); }

QString formatIsoDayMonth(const QString &iso)
{
    const QDateTime t = readDateOwnFields(iso);
    return t.isValid() ? formatDayMonth(t.date()) : iso;
}

QString formatDayMonthShort(const QDate &d)
{
    if (!d.isValid())
        return {};
    return QString::number(d.day()) + QLatin1Char(' ') + QString::fromUtf16(kShort[d.month() - 1]);
}

QString formatDayMonthYear(const QDate &d)
{
    QString out = formatDayMonthShort(d);
    if (d.isValid() && d.year() != Clock::instance().now().date().year())
        out += QLatin1Char(' ') + QString::number(d.year());
    return out;
}

QString formatDateTimeLong(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDateTime t = readDateOwnFields(trimmed);
    if (!t.isValid())
        return trimmed;
    const QDate d = t.date();
    QString out = QString::number(d.day()) + QLatin1Char(' ') + QString::fromUtf16(kGenitive[d.month() - 1])
        + QLatin1Char(' ') + QString::number(d.year());
    const QTime tm = t.time();
    if (tm.hour() != 0 || tm.minute() != 0)
        out += QStringLiteral(", ") + two(tm.hour()) + QLatin1Char(':') + two(tm.minute());
    return out;
}

QString formatDurationShort(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    if (h == 0 && m == 0)
        return QString::number(seconds) + QStringLiteral(" сек");
    if (h == 0)
        return QString::number(m) + QStringLiteral(" мин");
    if (m == 0)
        return QString::number(h) + QStringLiteral(" ч");
    return QString::number(h) + QStringLiteral(" ч ") + QString::number(m) + QStringLiteral(" мин");
}

QString pluralRu(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + pluralFormRu(n, one, few, many);
}

QString pluralFormRu(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // Remainders are taken non-negative: -2 counts like 8, -1 like 9.
    const qint64 r10 = ((n % 10) + 10) % 10;
    const qint64 r100 = ((n % 100) + 100) % 100;
    const QString &form = (r10 == 1 && r100 != 11)                         ? one
        : (r10 >= 2 && r10 <= 4 && !(r100 >= 12 && r100 <= 14)) ? few
                                                                            : many;
    return form;
}

int calendarDaysUntil(const QDate &due, const QDate &today) { return int(today.daysTo(due)); }

std::optional<DueChip> dueChipFor(const std::optional<QDateTime> &due, int maxDays,
                                  const std::optional<QDateTime> &now)
{
    if (!due || !due->isValid())
        return std::nullopt;
    const int days = calendarDaysUntil(due->date(), todayFrom(now));
    if (days > maxDays)
        return std::nullopt;
    DueChip chip;
    chip.days = days;
    if (days < 0) {
        chip.text = QStringLiteral("просроч. ") + QString::number(-days) + QStringLiteral(" дн");
        chip.colour = dangerColor;
    } else if (days == 0) {
        chip.text = QStringLiteral("сегодня");
        chip.colour = warningColor;
    } else if (days == 1) {
        chip.text = QStringLiteral("завтра");
        chip.colour = warningColor;
    } else {
        chip.text = QStringLiteral("дедлайн ") + QString::number(days) + QStringLiteral(" дн");
        chip.colour = days <= 3 ? warningColor : mutedColor;
    }
    return chip;
}

QString formatRelativeDue(const QDateTime &due, bool shortForm, const std::optional<QDateTime> &now)
{
    const int days = calendarDaysUntil(due.date(), todayFrom(now));
    if (days < 0)
        return (shortForm ? QString() : QStringLiteral("просроч. ")) + QString::number(-days) + QStringLiteral(" дн");
    if (days == 0)
        return QStringLiteral("сегодня");
    if (days == 1)
        return QStringLiteral("завтра");
    return QStringLiteral("через ") + QString::number(days) + QStringLiteral(" дн");
}

} // namespace tarvolen
