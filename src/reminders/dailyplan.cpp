#include "dailyplan.h"

#include "notificationservice.h"

#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "reminders/agenda.h"
#include "reminders/digesttext.h"
#include "ui/format/moneyformat.h"

#include <QTimer>

namespace tarvolen {

namespace {
const QTime kPlanTime(9, 0);
}

QDateTime DailyPlan::nextPlanMoment(const QDateTime &now)
{
    const QDateTime today(now.date(), kPlanTime);
    if (today > now)
        return today;
    return QDateTime(now.date().addDays(1), kPlanTime);
}

QCoro::Task<void> DailyPlan::planDailyDigest()
{
    try {
        const QDateTime at = nextPlanMoment(Clock::instance().now());
        co_await NotificationService::instance().scheduleDailyDigest(at, &DailyPlan::composeAtFire);
    } catch (...) {
        // The plan is a convenience: a failure here must not reach the start-up chain.
    }
}

QCoro::Task<QString> DailyPlan::composeDailyPlanText(QDateTime now)
{
    const Rows orders = co_await listOrders();
    const QList<AgendaItem> agenda = buildAgenda(orders, now);
    int inWork = 0;
    for (const Row &order : orders) {
        const QString status = order.value(QStringLiteral("status")).toString().toLower();
        if (!status.contains(u"заверш") && !status.contains(u"отмен"))
            ++inWork;
    }
    int overdue = 0;
    for (const AgendaItem &item : agenda)
        if (item.bucket == AgendaBucket::overdue)
            ++overdue;
    const QDate yesterday = now.date().addDays(-1);
    double income = 0;
    for (const Row &order : orders) {
        const QDateTime created = parseIsoDateTime(order.value(QStringLiteral("createdAt")).toString());
        if (!created.isValid() || created.toLocalTime().date() != yesterday)
            continue;
        const double fee = parseAmount(order.value(QStringLiteral("fee")));
        income += fee > 0 ? fee : parseAmount(order.value(QStringLiteral("amount")));
    }
    QString text = DailyDigestText::composeDigestText(agenda, inWork, overdue, income);
    co_return text;
}

QCoro::Task<DesktopNotification> DailyPlan::composeAtFire(DesktopNotification notification)
{
    try {
        notification.body = co_await composeDailyPlanText(Clock::instance().now());
    } catch (const std::exception &e) {
        logError(QStringLiteral("notify"), QStringLiteral("план на день не сложился"), ErrorInfo::fromException(e));
    }
    // After this entry has left the queue: the next morning's, by the calendar.
    QTimer::singleShot(0, [] { runDetached(planDailyDigest(), QStringLiteral("notify")); });
    co_return notification;
}

} // namespace tarvolen
