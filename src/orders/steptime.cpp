#include "steptime.h"

#include "platform/isotime.h"

#include <cstdlib>
#include <limits>

namespace tarvolen {

namespace {

constexpr qint64 kMsPerDay = 86400000;

// Dates are stored as ISO text with four-digit years; anything outside that
// is the arithmetic of a junk offset, not a day anyone meant.
bool isHoldableMoment(const QDateTime &t)
{
    if (!t.isValid())
        return false;
    const int y = t.date().year();
    return y >= 1 && y <= 9999;
}

// `offsetDays` as a whole number: integers as they are, anything else through its text.
std::optional<qint64> readOffsetDays(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Bool:
        return std::nullopt;
    default:
        break;
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

const QRegularExpression &ChecklistStepText::dueSuffixPattern()
{
    static const QRegularExpression re(QStringLiteral("^(.*) — до (\\d{1,2})\\.(\\d{1,2})$"));
    return re;
}

QString ChecklistStepText::withoutDueSuffix(const QString &text)
{
    const QRegularExpressionMatch m = dueSuffixPattern().match(text);
    return m.hasMatch() ? m.captured(1) : text;
}

std::optional<QDateTime> stepEventTime(const QVariantMap &step, const QString &baseDate)
{
    const QDateTime own = parseIsoInstant(step.value(QStringLiteral("datetime")).toString());
    if (isHoldableMoment(own))
        return own;
    const std::optional<qint64> days = readOffsetDays(step.value(QStringLiteral("offsetDays")));
    if (!days)
        return std::nullopt;
    const QDateTime base = parseIsoInstant(baseDate);
    if (!base.isValid())
        return std::nullopt;
    // Exact 24-hour days, not calendar days: across a change of summer time
    // the day it lands on is read again in local time.
    qint64 shift = 0;
    qint64 at = 0;
    if (__builtin_mul_overflow(*days, kMsPerDay, &shift)
        || __builtin_sub_overflow(base.toMSecsSinceEpoch(), shift, &at))
        return std::nullopt;
    // QDateTime holds far more than four-digit years, but not every qint64.
    constexpr qint64 kTenThousandYears = 10000LL * 366 * kMsPerDay;
    if (std::llabs(at) > kTenThousandYears)
        return std::nullopt;
    const QDateTime landed = toLocalInstant(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
    if (!isHoldableMoment(landed))
        return std::nullopt;
    const QDateTime due = localInstant(landed.date(), QTime(10, 0));
    if (!isHoldableMoment(due))
        return std::nullopt;
    return due;
}

std::optional<QDateTime> nearestDueFromSuffix(const QString &text, const QDateTime &reference)
{
    if (!reference.isValid())
        return std::nullopt;
    const QRegularExpressionMatch m = ChecklistStepText::dueSuffixPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(2).toInt();
    const int month = m.captured(3).toInt();
    const QDateTime ref = toLocalInstant(reference);
    const qint64 refMs = ref.toMSecsSinceEpoch();
    std::optional<QDateTime> best;
    qint64 bestDistance = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        // Out-of-calendar days and months roll over: 31.02 is early March, month 13 next January.
        const QDate first(ref.date().year() + dy, 1, 1);
        const QDate d = first.addMonths(month - 1).addDays(day - 1);
        const QDateTime candidate = localInstant(d, QTime(10, 0));
        if (!isHoldableMoment(candidate))
            continue;
        const qint64 distance = std::llabs(candidate.toMSecsSinceEpoch() - refMs);
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace tarvolen
