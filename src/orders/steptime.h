#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// The due-date suffix the assistant writes at the end of a checklist step's
// text ("Смонтировать ролик — до 05.03"): group 1 is the step's own text,
// group 2 the day, group 3 the month.
class ChecklistStepText
{
public:
    static const QRegularExpression &dueSuffixPattern();
    // The text before the suffix, or the whole text when it has none.
    static QString withoutDueSuffix(const QString &text);
};

// When a checklist step comes due: its own `datetime` when that parses, else
// `offsetDays` × 24 h before the base date, at 10:00 local of the day that
// lands on. None when neither gives a moment an ISO date can hold.
std::optional<QDateTime> stepEventTime(const QVariantMap &step, const QString &baseDate);

// The day and month of a step text's due suffix, at 10:00 local, in the year
// before, of or after the reference, whichever lies nearest to it (the earlier
// on a tie). None without a suffix or a valid reference.
std::optional<QDateTime> nearestDueFromSuffix(const QString &text, const QDateTime &reference);

} // namespace tarvolen
