#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvolen {

// One achievement with its progress, computed afresh from the live data.
struct Achievement
{
    QString id;
    QString title;
    QString description;
    QString icon; // Lucide icon name
    double current = 0;
    int target = 1;
    bool isMoney = false;
    QString category;
    bool hidden = false;

    bool unlocked() const { return current >= target; }
    double progressFraction() const;
    QString valueText(double value) const;
    QString progressText() const;
};

struct WeeklyRhythm
{
    int thisWeek = 0;
    int goal = 3;
    int currentStreak = 0;
    int bestStreak = 0;
    bool operator==(const WeeklyRhythm &) const = default;
};

// The catalogue's fixed part, in catalogue order: what every evaluation fills in.
struct AchievementDef
{
    const char *id;
    const char *title;
    const char *description;
    const char *category;
    int target;
    const char *icon;
};
const QList<AchievementDef> &achievementCatalogue();
// The catalogue's ids, in order.
QStringList achievementIds();

// The measures of one pass over the data, with the rules of the catalogue.
QList<Achievement> evaluateAchievements(const Rows &orders, const Rows &clients, const Rows &members,
                                        const QDateTime &now);
// Reads the orders, clients and team members once each; writes nothing.
QCoro::Task<QList<Achievement>> evaluateAchievements();
// The order columns the evaluation reads.
const QStringList &achievementOrderColumns();

// Local midnight of the Monday of the week that holds the time's calendar date.
QDateTime weekStartOf(const QDateTime &time);
// Whole years from first to now, never negative; a 29 February anniversary
// falls on 1 March in other years.
int fullYearsSince(const QDateTime &first, const QDateTime &now);
// A week qualifies with 3 or more items created in it.
WeeklyRhythm computeWeeklyRhythm(const QList<QDateTime> &times, const QDateTime &now);

// A stored creation or deadline text as the date rules read it: the local
// fields for a text without a zone, the UTC fields for one with a zone
// designator or offset; invalid when the text is not a date.
QDateTime readOrderTime(const QString &text);

// "неделя подряд", "недели подряд", "недель подряд" by the Russian plural of n.
QString streakUnit(int n);

// The achievements screen's tile columns for a list width.
struct TileColumns
{
    int columns = 1;
    double tileWidth = 0;
};
TileColumns achievementColumns(double listWidth);

} // namespace tarvolen
