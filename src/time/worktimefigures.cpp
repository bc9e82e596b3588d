#include "worktimefigures.h"

#include "worksessions.h"

#include "platform/isotime.h"

namespace tarvolen {

QCoro::Task<WorkTimeFigures> loadWorkTimeFigures(QDateTime monthStart, QDate firstDay)
{
    WorkTimeFigures f;
    const QString since = toIsoLocal(monthStart);
    f.workSecondsThisMonth = co_await totalWorkSeconds(since);
    const FocusSessionStats focus = co_await focusSessionStats(since);
    f.focusSessions = focus.sessions;
    f.interruptedFocus = focus.interrupted;
    const Rows top = co_await topOrdersByTime(50);
    for (const Row &r : top)
        f.topOrders.append(OrderTimeRow{r.value(QStringLiteral("title")).toString(), r.value(QStringLiteral("fee")),
                                        r.value(QStringLiteral("amount")), r.value(QStringLiteral("seconds")).toLongLong()});
    const QDateTime firstMidnight = localInstant(firstDay);
    f.workSecondsByDay = co_await workSecondsByDay(firstMidnight);
    f.billableSecondsThisMonth = co_await billableSecondsSince(since);
    co_return f;
}

} // namespace tarvolen
