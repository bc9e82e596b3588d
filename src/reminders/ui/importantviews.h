#pragma once

#include "reminders/importantfeed.h"

#include <QVariantList>
#include <QVariantMap>

namespace tarvolen {

// What the two important centres draw, as maps for their views. The tabbed
// page (narrow) and the three-column section (wide) share the data and differ
// in texts, colours and grouping, so each has its own builders.

// The dot colour of an event by its type.
QString importantEventColour(const QString &type);
int countNewImportantEvents(const Rows &events, const QString &seenMarker);

// --- tabbed page ---
// Groups by bucket in agenda order: {bucket, title, colour, count, entrance, rows: [{label, due, high, colour, urgent, orderId}]}.
QVariantList tabsTaskGroups(const QList<AgendaItem> &agenda, const QDateTime &now);
// Groups by day, newest first: {title, badge, colour, entrance,
// rows: [{index, title, body, time, colour, isNew}]}; `index` is the event's place in `events`.
QVariantList tabsEventGroups(const Rows &events, const QString &seenMarker, const QDateTime &now);
// {taskId, first, second, duration}
QVariantList tabsUnmarkedRows(const QList<UnmarkedWork> &rows);
// {taskId, first, second, due, colour, urgent}
QVariantList tabsRadarRows(const QList<RadarRow> &rows, const QDateTime &now);

// --- section ---
// Flat lists of sub-headers ({header: true, text, colour}) and rows
// ({header: false, colour, urgent, first, second, right, rightColour, high, ...}).
QVariantList centreTaskItems(const QList<AgendaItem> &agenda, const QDateTime &now);
QVariantList centreEventItems(const Rows &events, const QString &seenMarker, const QDateTime &now);
// The same list unmade, for a view that makes only the rows it shows: the
// sub-headers as they are, each event as {event: its place in `events`, group}.
Rows centreEventRows(const Rows &events, const QDateTime &now);
// An event's row of centreEventItems, in its day group.
QVariantMap centreEventItem(const Row &event, int index, const QString &group, const QString &seenMarker);
QVariantList centreTeamItems(const QList<UnmarkedWork> &work, const QList<RadarRow> &radar, const QDateTime &now);

} // namespace tarvolen
