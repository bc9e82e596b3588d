#pragma once

#include "data/database.h"
#include "reminders/notifykind.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvolen {

// One reminder of an order or personal task, due at a moment.
struct ReminderItem
{
    QDateTime at;
    QString title;
    QString body;
    NotifyKind kind = NotifyKind::deadline;
    bool loud = false; // may bring the window forward
    qint64 refId = 0;  // the notes row
    QString slot;      // "due", "due-1d", "due-nag0", "due-nag1", "ship", "ship-1d", "stage<j>", "stage<j>-1d"
};

// A row whose dates ring no more: cancelled, or finished by any of the done
// words (a task ticked "выполнено" is finished too).
bool isFinishedReminderStatus(const QVariant &status);

// The reminders of the reminder source rows, in row order and, within a row,
// start, deadline, then steps; not sorted. Rows whose dates do not parse add
// nothing for those dates.
QList<ReminderItem> buildOrderReminderItems(const Rows &rows, bool withDeadlines, bool withEscalation,
                                            bool withStages);

// The "stage<j>" and "stage<j>-1d" items of a checklist's open, dated steps;
// j counts every object step, done and undated ones too. A checklist that is
// not a JSON list gives none.
QList<ReminderItem> buildStepReminderItems(qint64 rowId, const QString &orderTitle, const QString &deadlineText,
                                           const QString &checklistText);

// Earlier first.
bool compareReminderItems(const ReminderItem &a, const ReminderItem &b);
// Due in a pass that runs from `cursor` (excluded) to `now` (included).
bool isReminderDue(const ReminderItem &item, const QDateTime &cursor, const QDateTime &now);

} // namespace tarvolen
