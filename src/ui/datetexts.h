#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tarvolen {

// Russian date, duration and count texts. Dates use their own fields as given:
// a value read from text with a zone keeps that zone's day, it is not moved to local time.

QString formatDayMonth(const QDate &d);              // "05.03"
QString formatIsoDayMonth(const QString &iso);       // "05.03", or the text unchanged
QString formatDayMonthShort(const QDate &d);         // "5 мар"
QString formatDayMonthYear(const QDate &d);          // "5 мар", "5 мар 2025" in another year (clock)
QString formatDateTimeLong(const QString &text);     // "5 марта 2026, 14:05"
QString formatDurationShort(qint64 seconds);         // "1 ч 1 мин"
QString pluralRu(qint64 n, const QString &one, const QString &few, const QString &many); // "3 дня"
QString pluralFormRu(qint64 n, const QString &one, const QString &few, const QString &many); // "дня"

// A date-time read from ISO text without a move to local time; invalid when it does not parse.
QDateTime readDateOwnFields(const QString &text);

struct DueChip
{
    QString text;
    QColor colour;
    int days = 0; // signed: negative when the day is past
    bool operator==(const DueChip &) const = default;
};

// Whole calendar days from `today` to `due` (negative when past).
int calendarDaysUntil(const QDate &due, const QDate &today);
// The due chip, or none for a missing date or one more than maxDays ahead.
std::optional<DueChip> dueChipFor(const std::optional<QDateTime> &due, int maxDays = 21,
                                  const std::optional<QDateTime> &now = std::nullopt);
QString formatRelativeDue(const QDateTime &due, bool shortForm = false,
                          const std::optional<QDateTime> &now = std::nullopt);

} // namespace tarvolen
