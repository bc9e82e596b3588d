#pragma once

#include "data/database.h"
#include "money/businessadvice.h"
#include "money/expenses.h"
#include "reminders/agenda.h"

#include <QCoroTask>
#include <QDateTime>
#include <optional>

namespace tarvolen {

// What the "Сейчас важно" page shows: the most urgent agenda item, the
// advice about the business and the work time, and the next steps.
struct NowImportantSummary
{
    std::optional<AgendaItem> nearestItem;
    int urgentCount = 0;
    BusinessAnalysis analysis;
    std::optional<TimeAdvice> timeAdvice;
    std::optional<QString> nextStepText;
};

// The open steps of the item's order in words; none without an item, for an
// order not among the rows, and for a stage list that is not readable.
std::optional<QString> nextChecklistStepText(const std::optional<AgendaItem> &item, const Rows &orders);

// The business as the advice reads it. Cancelled orders are left out of every
// sum and row, as the money page and the pulse leave them out.
BusinessSnapshot nowImportantSnapshot(const Rows &orders, const ExpenseSplitByOrder &split, double ownExpenses,
                                      double windowOutflow, const QDateTime &now);
// The start of the three-month window of the average inflow and outflow.
QDateTime nowImportantWindowStart(const QDateTime &now);

// Rows of the all-time work figures the time advice reads.
struct NowWorkFigures
{
    qint64 workedSeconds = 0;
    qint64 sessions = 0;
    qint64 interrupted = 0;
    std::optional<Row> topOrder; // {title, fee, amount, seconds}
};
WorkTimeStats nowWorkTimeStats(const NowWorkFigures &figures);

QCoro::Task<NowImportantSummary> loadNextStepSummary();

// The advice entries in the page's order: the time advice first, then the
// analysis's, sorted bad, warn, info, good (ties keep their order), at most six.
struct NowAdviceEntry
{
    AdviceTone tone = AdviceTone::Info;
    QString text;
    QString icon;
};
QList<NowAdviceEntry> nowAdviceEntries(const NowImportantSummary &summary);

// "СВОДКА · ПОНЕДЕЛЬНИК, 14 ДЕКАБРЯ".
QString summaryEyebrow(const QDate &today);

} // namespace tarvolen
