#include "worktimefigures.h"

#include "worksessions.h"

#include "platform/isotime.h"

namespace tarvolen {

namespace {
QList<OrderTimeRow> orderTimeRows(const Rows &rows)
{
    QList<OrderTimeRow> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.append(OrderTimeRow{r.value(QStringLiteral("title")).toString(), r.value(QStringLiteral("fee")),
                                r.value(QStringLiteral("amount")), r.value(QStringLiteral("seconds")).toLongLong(),
                                r.value(QStringLiteral("taskId"))});
    return out;
}
} // namespace

QCoro::Task<WorkTimeFigures> loadWorkTimeFigures(QDateTime monthStart, QDate firstDay)
{
    WorkTimeFigures f;
    const QString since = toIsoLocal(monthStart);
    // Each task named first: GCC 12 destroys temporaries inside co_await twice.
    QCoro::Task<qint64> total = totalWorkSeconds(since);
    f.workSecondsThisMonth = co_await std::move(total);
    QCoro::Task<FocusSessionStats> focusing = focusSessionStats(since);
    const FocusSessionStats focus = co_await std::move(focusing);
    f.focusSessions = focus.sessions;
    f.interruptedFocus = focus.interrupted;
    const Rows top = co_await topOrdersByTime(50);
    f.topOrders = orderTimeRows(top);
    const QDateTime firstMidnight = localInstant(firstDay);
    QCoro::Task<QMap<QString, qint64>> byDay = workSecondsByDay(firstMidnight);
    f.workSecondsByDay = co_await std::move(byDay);
    QCoro::Task<qint64> billable = billableSecondsSince(since);
    f.billableSecondsThisMonth = co_await std::move(billable);
    co_return f;
}

QCoro::Task<TimeReportFigures> loadTimeReportFigures(QDateTime now)
{
    TimeReportFigures f;
    const QString since = toIsoLocal(now.addSecs(-7 * 24 * 3600));
    QCoro::Task<qint64> total = totalWorkSeconds();
    f.totalSeconds = co_await std::move(total);
    QCoro::Task<qint64> week = totalWorkSeconds(since);
    f.weekSeconds = co_await std::move(week);
    QCoro::Task<FocusSessionStats> focusing = focusSessionStats();
    const FocusSessionStats focus = co_await std::move(focusing);
    f.focusSessions = focus.sessions;
    f.interruptedFocus = focus.interrupted;
    const Rows top = co_await topOrdersByTime(50);
    const QList<OrderTimeRow> rows = orderTimeRows(top);
    f.medianHourRate = medianHourRateOf(rows);
    f.topOrders = rows.mid(0, 4);
    co_return f;
}

} // namespace tarvolen
