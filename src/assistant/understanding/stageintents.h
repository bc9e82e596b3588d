#pragma once

#include "data/database.h"
#include "platform/net/jsonnode.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace tarvolen {

class AssistantScreenState;

// An order's stages from a sentence: adding steps, editing them, and moving
// the steps that hang on the deadline when it moves.

// "❗ " for a high priority, the title, " — до dd.mm" when the step has a time.
QString formatChecklistLine(const QVariantMap &step, const QString &deadline);
// "dd.mm", or "" when the text is no date.
QString isoDayMonth(const QString &iso);

// {title, datetime, priority, offsetDays (int or null)} per usable element.
QList<QVariantMap> normalizeSubtasks(const JsonNode *value);

enum class StageOpKind { Remove, Rename, Reschedule, Done };
struct StageOp
{
    StageOpKind kind = StageOpKind::Done;
    QString match;
    std::optional<QString> title;
    std::optional<QString> datetime;
    std::optional<int> offsetDays;
};
std::optional<StageOpKind> parseStageOpKind(const QString &text);
QList<StageOp> parseStageOps(const JsonNode *value);
// The first step whose title or line holds the match (any case), or -1.
int findStepIndex(const QList<QVariantMap> &steps, const QString &match);

struct StageOpsResult
{
    QList<QVariantMap> steps;
    QStringList changes;
    QStringList unmatched;
};
using StepLineBuilder = std::function<QString(const QVariantMap &step)>;
StageOpsResult applyStageOps(const QList<QVariantMap> &steps, const QList<StageOp> &ops, const StepLineBuilder &line);

// A step's date under a new deadline: its offset from the deadline, else its
// own date, else its line's "— до" date moved with the deadline.
std::optional<QDateTime> shiftStepDate(const QString &stepText, const QDateTime &newDeadline,
                                       std::optional<int> offsetDays, std::optional<QDateTime> oldDeadline,
                                       std::optional<QDateTime> ownDate);

// One stage alarm to ask for, by the step's position in the list.
struct StageAlarm
{
    int slot = 0;
    QString stepTitle;
    QDateTime at;
};

// What a deadline move does to a stored stage list: the lines rewritten and
// the alarms of the open steps ahead. Empty when the list is empty or
// unreadable or the new deadline is no date.
struct ShiftedStages
{
    QList<QVariantMap> steps;
    bool linesChanged = false;
    QList<StageAlarm> alarms;
    bool applies = false; // the stage alarms are rebuilt
};
ShiftedStages shiftStagesToDeadline(const QString &checklist, const QString &oldDeadline, const QString &newDeadline,
                                    const QDateTime &now);
// The alarms of every open step whose time lies ahead.
QList<StageAlarm> stageAlarmsOf(const QList<QVariantMap> &steps, const QString &deadline, const QDateTime &now);

// Cancels the order's stage alarms when asked, then asks for each; answers
// how many the planner queued (switched off or past the 20 slots: none).
QCoro::Task<int> setStageAlarms(qint64 orderId, QString orderTitle, QList<StageAlarm> alarms, bool cancelFirst);

// The handlers of "add_subtask" and "stage_edit": one write of the stage
// list each, and its undo.
QCoro::Task<void> applyAddSubtaskIntent(AssistantScreenState &state, JsonNode intent);
QCoro::Task<void> applyStageEditIntent(AssistantScreenState &state, JsonNode intent);

} // namespace tarvolen
