#pragma once

#include "money/moneypulse.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>

namespace tarvolen {

// The work-time figures the money pulse reads: this month's total, focus
// counts and billable time, the 50 busiest orders, and time per day since
// `firstDay`.
QCoro::Task<WorkTimeFigures> loadWorkTimeFigures(QDateTime monthStart, QDate firstDay);

// All the finished time: in total, started in the seven days (168 h) before
// `now`, the focus counts, the median hourly rate over the 50 busiest orders
// and the four busiest of them.
struct TimeReportFigures
{
    qint64 totalSeconds = 0;
    qint64 weekSeconds = 0;
    qint64 focusSessions = 0;
    qint64 interruptedFocus = 0;
    double medianHourRate = 0;
    QList<OrderTimeRow> topOrders; // at most 4, most time first
};
QCoro::Task<TimeReportFigures> loadTimeReportFigures(QDateTime now);

} // namespace tarvolen
