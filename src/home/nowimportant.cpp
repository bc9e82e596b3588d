#include "nowimportant.h"

#include "money/moneyfigures.h"
#include "money/moneyperiods.h"
#include "money/orderfinance.h"
#include "orders/checklist.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "pulsefigures.h"
#include "time/worksessions.h"

#include <algorithm>

namespace tarvolen {

namespace {

bool nowStatusDone(const QString &lower)
{
    return lower.contains(QString::fromUtf8("заверш")) || lower.contains(QString::fromUtf8("выполн"))
           || lower.contains(QString::fromUtf8("готов"));
}

QString nowTopicIcon(AdviceTopic topic)
{
    switch (topic) {
    case AdviceTopic::Margin:
        return QStringLiteral("percent");
    case AdviceTopic::Flow:
        return QStringLiteral("waves");
    case AdviceTopic::Order:
        return QStringLiteral("briefcase");
    case AdviceTopic::Client:
        return QStringLiteral("user");
    case AdviceTopic::Tax:
        return QStringLiteral("landmark");
    case AdviceTopic::Backlog:
        return QStringLiteral("layers");
    }
    return QStringLiteral("info");
}

} // namespace

std::optional<QString> nextChecklistStepText(const std::optional<AgendaItem> &item, const Rows &orders)
{
    if (!item)
        return std::nullopt;
    const auto it = std::find_if(orders.cbegin(), orders.cend(), [&](const Row &r) {
        return r.value(QStringLiteral("id")).toLongLong() == item->orderId;
    });
    if (it == orders.cend())
        return std::nullopt;
    const QVariant raw = it->value(QStringLiteral("checklist"));
    const DecodedStages decoded = decodeChecklist(raw.isNull() ? QString() : raw.toString());
    if (decoded.unreadable)
        return std::nullopt;
    QStringList titles;
    for (const QVariantMap &step : decoded.stages) {
        const QVariant done = step.value(QStringLiteral("done"));
        if (done.typeId() == QMetaType::Bool && done.toBool())
            continue;
        const QVariant t = step.value(QStringLiteral("title"));
        const QString title = t.isNull() ? QString() : t.toString().trimmed();
        if (!title.isEmpty())
            titles << title;
    }
    return describeNextSteps(titles);
}

QDateTime nowImportantWindowStart(const QDateTime &now)
{
    return QDateTime(threeMonthsBefore(now.date()), QTime(0, 0));
}

BusinessSnapshot nowImportantSnapshot(const Rows &orders, const ExpenseSplitByOrder &split, double ownExpenses,
                                      double windowOutflow, const QDateTime &now)
{
    BusinessSnapshot s;
    const QDateTime windowStart = nowImportantWindowStart(now);
    double inflow = 0;
    for (const Row &order : orders) {
        const QString status = order.value(QStringLiteral("status")).toString().toLower();
        const bool cancelled = isCancelledStatus(order.value(QStringLiteral("status")));
        const ExpenseSplit es = split.value(order.value(QStringLiteral("id")).toLongLong());
        // A cancelled order brings no income, but what it cost stays a row, as in the total.
        const double income = cancelled ? 0.0 : computeOrderIncome(order);
        const double charged = cancelled ? es.own : chargedOwnExpenses(income, getClientBudget(order), es.clientPaid, es.own);
        if (!cancelled && !nowStatusDone(status)) {
            s.moneyInWork += income;
            if (income > 0)
                ++s.activeCount;
        }
        if (const std::optional<RecognitionItem> item = recognitionOf(order))
            inflow += recognisedInPeriod(item->start, item->end, windowStart, now, item->amount);
        if (income > 0 || charged > 0) {
            const QVariant title = order.value(QStringLiteral("title"));
            const QVariant client = order.value(QStringLiteral("clientName"));
            s.rows << OrderBalanceRow{title.isNull() ? QString::fromUtf8("Без названия") : title.toString(),
                                      client.isNull() ? QString() : client.toString(), income, charged};
        }
    }
    // The money page's all-time figures: income, and the own expenses that cut it.
    const ProfitFigures profit = computeProfitFigures(orders, split, ownExpenses);
    s.income = profit.income;
    s.expenses = profit.charged();
    s.monthlyInflow = inflow / 3.0;
    s.monthlyOutflow = windowOutflow / 3.0;
    return s;
}

WorkTimeStats nowWorkTimeStats(const NowWorkFigures &f)
{
    WorkTimeStats stats;
    stats.workedSeconds = f.workedSeconds;
    stats.sessions = int(f.sessions);
    stats.interrupted = int(f.interrupted);
    if (f.topOrder) {
        const QVariant t = f.topOrder->value(QStringLiteral("title"));
        stats.topTitle = t.isNull() ? QString() : t.toString();
        const double income = computeOrderIncome(*f.topOrder);
        const qint64 seconds = f.topOrder->value(QStringLiteral("seconds")).toLongLong();
        if (income > 0 && seconds >= 3600)
            stats.hourRate = income / (double(seconds) / 3600.0);
    }
    return stats;
}

QCoro::Task<NowImportantSummary> loadNextStepSummary()
{
    const QDateTime now = Clock::instance().now();
    const Rows orders = co_await listOrders();
    const QList<AgendaItem> agenda = buildAgenda(orders, now);
    NowImportantSummary summary;
    summary.nearestItem = mostUrgentAgendaItem(agenda);
    summary.urgentCount = countUrgentAgendaItems(agenda);
    summary.nextStepText = nextChecklistStepText(summary.nearestItem, orders);
    const ExpenseSplitByOrder split = co_await loadExpenseSplitByOrder();
    const double own = co_await sumOwnExpensesAllTime();
    const QDateTime windowStart = nowImportantWindowStart(now);
    QCoro::Task<double> outflowTask = sumOwnExpensesSince(windowStart);
    const double outflow = co_await std::move(outflowTask);
    summary.analysis = analyzeBusiness(nowImportantSnapshot(orders, split, own, outflow, now));
    NowWorkFigures work;
    QCoro::Task<qint64> totalTask = totalWorkSeconds();
    work.workedSeconds = co_await std::move(totalTask);
    QCoro::Task<FocusSessionStats> focusTask = focusSessionStats();
    const FocusSessionStats focus = co_await std::move(focusTask);
    work.sessions = focus.sessions;
    work.interrupted = focus.interrupted;
    const Rows top = co_await topOrdersByTime(1);
    if (!top.isEmpty())
        work.topOrder = top.first();
    summary.timeAdvice = adviseOnFocusAndRate(nowWorkTimeStats(work));
    co_return summary;
}

QList<NowAdviceEntry> nowAdviceEntries(const NowImportantSummary &summary)
{
    QList<NowAdviceEntry> out;
    if (summary.timeAdvice)
        out << NowAdviceEntry{summary.timeAdvice->tone, summary.timeAdvice->text, QStringLiteral("timer")};
    for (const Advice &a : summary.analysis.advice)
        out << NowAdviceEntry{a.tone, a.text, nowTopicIcon(a.topic)};
    std::stable_sort(out.begin(), out.end(),
                     [](const NowAdviceEntry &a, const NowAdviceEntry &b) { return int(a.tone) < int(b.tone); });
    if (out.size() > 6)
        out.resize(6);
    return out;
}

QString summaryEyebrow(const QDate &today)
{
    return QString::fromUtf8("СВОДКА · ") + weekdayName(today.dayOfWeek()).toUpper() + QStringLiteral(", ")
           + QString::number(today.day()) + QLatin1Char(' ') + monthGenitive(today.month()).toUpper();
}

} // namespace tarvolen
