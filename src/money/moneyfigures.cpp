#include "moneyfigures.h"

#include "orderfinance.h"
#include "orders/orderstatus.h"

#include <algorithm>

namespace tarvolen {

ProfitFigures computeProfitFigures(const Rows &orders, const ExpenseSplitByOrder &split, double ownExpensesAllTime)
{
    ProfitFigures f;
    for (const Row &o : orders) {
        if (isCancelledStatus(o.value(QStringLiteral("status"))))
            continue;
        const double income = computeOrderIncome(o);
        f.income += income;
        if (isOrderWithoutFee(o))
            ++f.withoutFee;
        const ExpenseSplit es = split.value(o.value(QStringLiteral("id")).toLongLong());
        f.coveredByTransit += es.own - chargedOwnExpenses(income, getClientBudget(o), es.clientPaid, es.own);
    }
    f.income = roundKopecks(f.income);
    f.ownExpenses = roundKopecks(ownExpensesAllTime);
    f.coveredByTransit = roundKopecks(f.coveredByTransit);
    f.profit = roundKopecks(f.income - f.charged());
    return f;
}

std::optional<RecognitionItem> recognitionOf(const Row &order)
{
    const QString bucket = canonicalStatus(order.value(QStringLiteral("status")));
    if (bucket == status::kCancelled || bucket == status::kNew)
        return std::nullopt;
    QDateTime start = rowDate(order, QStringLiteral("datetime"));
    if (!start.isValid())
        start = rowDate(order, QStringLiteral("createdAt"));
    if (!start.isValid())
        return std::nullopt;
    QDateTime end = rowDate(order, QStringLiteral("deadline"));
    if (!end.isValid())
        end = start;
    return RecognitionItem{computeOrderIncome(order), start, end};
}

} // namespace tarvolen
