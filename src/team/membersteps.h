#pragma once

#include <optional>

#include "data/database.h"

#include <QDateTime>
#include <QHash>
#include <QList>

namespace tarvolen {

// Checklist steps of unfinished orders per member: open, done, and the open
// ones whose time has passed.

struct OverdueStep
{
    qint64 orderId = 0;
    QString orderTitle;
    QString stepTitle;
    QDateTime due;
};

struct MemberStepSummary
{
    int open = 0;
    int done = 0;
    QList<OverdueStep> overdue;
};

class MemberStepSummaries
{
public:
    QList<qint64> ids; // members with open steps in the order met, then those with done steps only
    QHash<qint64, MemberStepSummary> byId;
    // The earliest due moment not yet passed: the overdue lists hold until then.
    std::optional<QDateTime> nextDue;
    bool contains(qint64 id) const { return byId.contains(id); }
    MemberStepSummary value(qint64 id) const { return byId.value(id); }
};

// The step's title: its `title`, else its text without "❗ " and without the
// " — до ДД.ММ" suffix.
QString stepDisplayTitle(const QVariantMap &step);

// The columns of one notes row the summaries read.
struct TeamNoteSteps
{
    qint64 id = 0;
    QString type;
    QString status;
    QString deadline;
    QString checklist;
    QVariant title;
    bool deleted = false; // a deletedAt with text
};

// Rows are notes rows of every type; each checklist is decoded once.
MemberStepSummaries summarizeMemberSteps(const Rows &rows, const QDateTime &now);
MemberStepSummaries summarizeMemberSteps(const QList<TeamNoteSteps> &notes, const QDateTime &now);
// The row's columns as the summaries read them.
TeamNoteSteps teamNoteSteps(const Row &row);

} // namespace tarvolen
