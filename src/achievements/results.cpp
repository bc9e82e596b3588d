#include "results.h"

#include "achievements.h"
#include "clients/clientstore.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/clock.h"

#include <QHash>
#include <algorithm>

namespace tarvolen {

QString reportMonthName(int month)
{
    static const char *const names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return QString::fromUtf8(names[std::clamp(month, 1, 12) - 1]);
}

QString reportShortMonthName(int month)
{
    static const char *const names[] = {"Янв", "Фев", "Мар", "Апр", "Май", "Июн",
                                        "Июл", "Авг", "Сен", "Окт", "Ноя", "Дек"};
    return QString::fromUtf8(names[std::clamp(month, 1, 12) - 1]);
}

ResultsReport computeResultsReport(const Rows &orders, const Rows &clients, const QDateTime &now)
{
    ResultsReport r;
    const QDate today = now.date();
    int incomeOrders = 0;
    double bestIncome = 0;
    QString topTitle;
    QStringList monthOrder; // keys in the order they first occurred
    QHash<QString, double> perMonth;
    for (const Row &o : orders) {
        const double income = computeOrderIncome(o);
        r.totalRevenue += income;
        if (income > 0)
            ++incomeOrders;
        if (income > bestIncome) {
            bestIncome = income;
            topTitle = o.value(QStringLiteral("title")).toString().trimmed();
        }
        const QString status = o.value(QStringLiteral("status")).toString().toLower();
        if (status.contains(QStringLiteral("заверш")) || status.contains(QStringLiteral("выполн"))
            || status.contains(QStringLiteral("готов")) || status.contains(QStringLiteral("сдан")))
            ++r.closedOrders;
        const QDateTime created = readOrderTime(o.value(QStringLiteral("createdAt")).toString());
        if (created.isValid()) {
            const QDate d = created.date();
            const QString key = QStringLiteral("%1-%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
            if (!perMonth.contains(key))
                monthOrder.append(key);
            perMonth[key] += income;
            if (d.year() == today.year() && d.month() == today.month()) {
                ++r.monthOrders;
                r.monthRevenue += income;
            }
        }
    }
    r.averageCheque = incomeOrders > 0 ? r.totalRevenue / incomeOrders : 0;

    double best = 0;
    QString bestKey;
    for (const QString &key : monthOrder) {
        if (perMonth.value(key) > best) {
            best = perMonth.value(key);
            bestKey = key;
        }
    }
    if (!bestKey.isEmpty()) {
        bool ok = false;
        int month = bestKey.mid(5).toInt(&ok);
        if (!ok)
            month = 1;
        r.bestMonthLabel = reportShortMonthName(month) + QStringLiteral(" ") + bestKey.left(4);
        r.bestMonthRevenue = best;
    }

    for (const Row &c : clients) {
        const QDateTime created = readOrderTime(c.value(QStringLiteral("createdAt")).toString());
        if (created.isValid() && created.date().year() == today.year() && created.date().month() == today.month())
            ++r.monthClients;
    }
    r.monthTitle = reportMonthName(today.month()) + QStringLiteral(" ") + QString::number(today.year());
    r.totalOrders = int(orders.size());
    r.totalClients = int(clients.size());
    r.topProject = topTitle.isEmpty() ? QStringLiteral("Первый проект впереди") : topTitle;
    r.topProjectAmount = bestIncome;
    return r;
}

QCoro::Task<ResultsReport> computeResultsReport()
{
    const Rows orders = co_await listOrders();
    const Rows clients = co_await listClients();
    co_return computeResultsReport(orders, clients, Clock::instance().now());
}

} // namespace tarvolen
