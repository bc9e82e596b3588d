#include "worktimefigures.h"

#include "worksessions.h"

#include "platform/isotime.h"

namespace tarvolen {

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
    for (const Row &r : top)
        f.topOrders.append(OrderTimeRow{r.value(QStringLiteral("title")).toString(), r.value(QStringLiteral("fee")),
                                        r.value(QStringLiteral("amount")), r.value(QStringLiteral("seconds")).toLongLong()});
    const QDateTime firstMidnight = localInstant(firstDay);
    QCoro::Task<QMap<QString, qint64>> byDay = workSecondsByDay(firstMidnight);
    f.workSecondsByDay = co_await std::move(byDay);
    QCoro::Task<qint64> billable = billableSecondsSince(since);
    f.billableSecondsThisMonth = co_await std::move(billable);
    co_return f;
}

} // namespace tarvolen
