#pragma once

#include "data/database.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tarvolen {

// A notes row is the user's own item when it has no client, is not trashed
// and is personal by category or by type; a 'задача' of category 'рабочее'
// without a client is an order.
inline const QString kPersonalCondition = QStringLiteral(
    "(clientId IS NULL) AND deletedAt IS NULL AND (category IN ('личное','бытовое') OR type IN ('заметка','событие'))");

inline const QString kPersonalType = QStringLiteral("заметка");
inline const QString kPersonalDoneStatus = QStringLiteral("выполнено");
inline const QString kCategoryPersonal = QStringLiteral("личное");
inline const QString kCategoryHome = QStringLiteral("бытовое");
inline const QString kCategoryWork = QStringLiteral("рабочее");

enum class LifeBucket { overdue, today, week, later, someday, done };
inline constexpr LifeBucket kLifeBuckets[] = {LifeBucket::overdue, LifeBucket::today,   LifeBucket::week,
                                              LifeBucket::later,   LifeBucket::someday, LifeBucket::done};
// "LifeBucket.overdue" …
QString lifeBucketText(LifeBucket b);

struct PersonalTask
{
    qint64 id = 0;
    QString title;
    QString category;
    QString type;
    std::optional<QDateTime> due;
    bool done = false;
    LifeBucket bucket = LifeBucket::someday;
    std::optional<int> daysToDue;
    std::optional<QColor> dueColour;
};

// "бытовое" for anything holding "быт", "рабочее" for "раб", else "личное".
QString normalizePersonalCategory(const QVariant &category);
// `datetime` when it reads as a date, else `deadline`, else none.
std::optional<QDateTime> personalDueDate(const Row &row);
PersonalTask personalTaskFromRow(const Row &row, const QDateTime &now);

// Every personal row, newest id first.
QCoro::Task<Rows> personalNotes();
Rows personalNotes(Database &db);

// Sets the status: "выполнено" when done, else `previous` (empty when none).
// Answers the status the live row had (empty for a missing or trashed row).
// Alarms follow through the planner's resync on the data change.
QCoro::Task<QString> setNoteDone(qint64 id, bool done, std::optional<QString> previous = std::nullopt);

// The assistant's writer of a note: a notes row from `fields` (type, category,
// project, title, datetime, priority; absent ones take their defaults) with
// `text` as body, and title when none is given; a row with a datetime gets its
// start reminder. Answers the new id.
QCoro::Task<qint64> createTaskWithReminder(Row fields, QString text);
// Its two halves: the row on an open handle (inside the caller's
// transaction), and after the commit the start reminder, true when one was set.
qint64 insertTaskRecord(Database &db, const Row &fields, const QString &text);
QCoro::Task<bool> scheduleTaskRecordReminder(qint64 id, Row fields);

} // namespace tarvolen
