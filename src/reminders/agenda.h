#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// How soon a dated point comes, by local calendar day (the time of day plays no part).
enum class AgendaBucket {
    overdue,  // a day before today
    today,
    soon,     // the next 7 days
    upcoming, // later
};
// "overdue", "today", "soon" or "upcoming".
QString agendaBucketName(AgendaBucket bucket);

// One dated point of an unfinished order: its deadline, start or a dated step.
struct AgendaItem
{
    qint64 orderId = 0;
    QString orderTitle;
    QString label;
    QDateTime at;
    AgendaBucket bucket = AgendaBucket::upcoming;
    bool high = false; // deadlines, and steps of high priority
};
// The item as the screens read it: orderId, orderTitle, label, at, bucket (its name), high.
QVariantMap agendaItemToMap(const AgendaItem &item);

AgendaBucket agendaBucketOf(const QDateTime &at, const QDateTime &now);

// The order and the window one order's points are offered in.
struct AgendaOffer
{
    qint64 orderId = 0;
    QString orderTitle;
    QDateTime windowStart;
    QDateTime windowEnd;
    QDateTime now;
};
// Appends the point when it has a moment inside the window (both ends included).
void addAgendaItem(const AgendaOffer &order, QList<AgendaItem> &target, const std::optional<QDateTime> &at,
                   const QString &label, bool high = false);

// Earlier first.
bool compareAgendaItems(const AgendaItem &a, const AgendaItem &b);
// Items overdue or due today.
int countUrgentAgendaItems(const QList<AgendaItem> &items);
// At most 3: overdue first, then today, then soon, each in list order; never upcoming.
QList<AgendaItem> topAgendaItems(const QList<AgendaItem> &items);
// The first item of the most urgent bucket that has any.
std::optional<AgendaItem> mostUrgentAgendaItem(const QList<AgendaItem> &items);

// Statuses that finish an order for the important-events feed.
const QRegularExpression &doneStatusPattern();

class AgendaBuilder
{
public:
    static constexpr int kMaxItems = 40;
    // Statuses whose orders the agenda leaves out.
    static const QRegularExpression &agendaDoneStatusPattern();
};

// The dated points of the unfinished orders from 60 days back to 31 days
// ahead of today, earliest first, at most 40. Unparsable dates and broken
// checklists add nothing.
// Built again on the same list (the one the store hands out while nothing
// changes) and day, it reads no order again.
QList<AgendaItem> buildAgenda(const Rows &orders, const QDateTime &now);
// How many times buildAgenda has read through an order list, for tests.
int agendaScans();

} // namespace tarvolen
