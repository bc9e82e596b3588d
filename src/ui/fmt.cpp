#include "fmt.h"

#include "datetexts.h"
#include "kitmath.h"
#include "ui/format/moneyformat.h"

#include <QDateTime>
#include <QVariantMap>

namespace tarvolen {

namespace {

QDateTime toDateTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return readDateOwnFields(v.toString());
}

double toAmount(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : tarvolen::parseAmount(v);
}

} // namespace

QString Fmt::money(const QVariant &amount) const { return formatMoney(toAmount(amount)); }
QString Fmt::compact(const QVariant &amount) const { return formatCompact(toAmount(amount)); }
double Fmt::parseAmount(const QVariant &value) const { return tarvolen::parseAmount(value); }
QString Fmt::dayMonth(const QVariant &date) const
{
    const QDateTime t = toDateTime(date);
    return t.isValid() ? formatDayMonth(t.date()) : QString();
}
QString Fmt::isoDayMonth(const QString &iso) const { return formatIsoDayMonth(iso); }
QString Fmt::dayMonthShort(const QVariant &date) const { return formatDayMonthShort(toDateTime(date).date()); }
QString Fmt::dayMonthYear(const QVariant &date) const { return formatDayMonthYear(toDateTime(date).date()); }
QString Fmt::dateTimeLong(const QString &text) const { return formatDateTimeLong(text); }
QString Fmt::durationShort(qint64 seconds) const { return formatDurationShort(seconds); }
QString Fmt::plural(qint64 n, const QString &one, const QString &few, const QString &many) const
{
    return pluralRu(n, one, few, many);
}

QVariant Fmt::dueChip(const QVariant &date, int maxDays) const
{
    const QDateTime t = toDateTime(date);
    const auto chip = dueChipFor(t.isValid() ? std::optional<QDateTime>(t) : std::nullopt, maxDays);
    if (!chip)
        return {};
    return QVariantMap{{QStringLiteral("text"), chip->text},
                       {QStringLiteral("colour"), chip->colour},
                       {QStringLiteral("days"), chip->days}};
}

QString Fmt::relativeDue(const QVariant &date, bool shortForm) const
{
    const QDateTime t = toDateTime(date);
    return t.isValid() ? formatRelativeDue(t, shortForm) : QString();
}

QString Fmt::delta(double percent) const { return deltaText(percent); }

} // namespace tarvolen
