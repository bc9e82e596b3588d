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

} // namespace tarvolen
