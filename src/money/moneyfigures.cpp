#include "moneyfigures.h"

#include "orderfinance.h"
#include "orders/orderstatus.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvolen {

void ProfitTally::add(double fee, double budget, const ExpenseSplit &es)
{
    const double income = fee > 0 ? fee : budget;
    m_sum.income += income;
    if (fee <= 0 && budget > 0) // isOrderWithoutFee
        ++m_sum.withoutFee;
    m_sum.coveredByTransit += es.own - chargedOwnExpenses(income, budget, es.clientPaid, es.own);
}

ProfitFigures ProfitTally::figures(double ownExpensesAllTime) const
{
    ProfitFigures f = m_sum;
    f.income = roundKopecks(f.income);
    f.ownExpenses = roundKopecks(ownExpensesAllTime);
    f.coveredByTransit = roundKopecks(f.coveredByTransit);
    f.profit = roundKopecks(f.income - f.charged());
    return f;
}

ProfitFigures computeProfitFigures(const Rows &orders, const ExpenseSplitByOrder &split, double ownExpensesAllTime)
{
    ProfitTally tally;
    for (const Row &o : orders) {
        if (isCancelledStatus(o.value(QStringLiteral("status"))))
            continue;
        tally.add(amountValue(o.value(QStringLiteral("fee"))), getClientBudget(o),
                  split.value(o.value(QStringLiteral("id")).toLongLong()));
    }
    return tally.figures(ownExpensesAllTime);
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

QList<double> wholeRoublesAddingUp(const QList<double> &parts)
{
    // In kopecks, so that 0,1 + 0,2 is 30 and not 30.000000000000004.
    const auto n = parts.size();
    QList<qint64> floors(n), rems(n), ups(n);
    // Wide sums: no count of parts overflows them.
    __int128 totalKop = 0, floorSum = 0;
    const auto halfAway = [](auto kop) -> decltype(kop) { return kop >= 0 ? (kop + 50) / 100 : -((-kop + 50) / 100); };
    // Beyond 10^13 roubles a double no longer holds every kopeck; such a part,
    // like a NaN or an infinity, is garbage and shows as 0.
    constexpr double kMaxRoubles = 1e13;
    for (qsizetype i = 0; i < n; ++i) {
        const double part = parts[i];
        const qint64 kop = std::isfinite(part) && std::fabs(part) <= kMaxRoubles ? std::llround(part * 100) : 0;
        totalKop += kop;
        floors[i] = kop >= 0 ? kop / 100 : -((-kop + 99) / 100);
        rems[i] = kop - floors[i] * 100;
        ups[i] = halfAway(kop) - floors[i];
        floorSum += floors[i];
    }
    qint64 extra = qint64(halfAway(totalKop) - floorSum);
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    // First the parts that round up alone, then the larger remainders; ties keep the given order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return ups[a] != ups[b] ? ups[a] > ups[b] : rems[a] > rems[b];
    });
    QList<double> out(n);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = double(floors[i]);
    for (qsizetype i = 0; i < n && extra > 0; ++i) {
        if (rems[order[i]] == 0)
            break;
        out[order[i]] += 1;
        --extra;
    }
    return out;
}

} // namespace tarvolen
