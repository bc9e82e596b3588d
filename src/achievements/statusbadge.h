#pragma once

#include "achievements.h"

#include <optional>

namespace tarvolen {

inline const QString kStatusBadgePrefKey = QStringLiteral("status_badge_key");

struct AchievementsData
{
    QList<Achievement> achievements;
    WeeklyRhythm rhythm;
    std::optional<QString> statusBadgeKey;
};

// The rhythm of the live orders' creation times (missing and unreadable ones skipped).
QCoro::Task<WeeklyRhythm> loadWeeklyRhythm();
QCoro::Task<AchievementsData> loadAchievementsScreen();

// Missing or empty is none.
std::optional<QString> readStatusBadgeKey();
// A non-empty id is stored; none or an empty id removes the key.
void saveStatusBadge(const std::optional<QString> &id);
// The chosen achievement while it is unlocked. A key whose achievement is
// locked again stays stored, so the badge comes back with it.
std::optional<Achievement> statusBadgeOf(const QList<Achievement> &all, const std::optional<QString> &key);
QCoro::Task<std::optional<Achievement>> loadStatusBadge();

} // namespace tarvolen
