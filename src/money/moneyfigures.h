#pragma once

#include "data/database.h"
#include "expenses.h"
#include "moneyperiods.h"

#include <QList>

#include <optional>

namespace tarvolen {

// Named figures that more than one screen shows. Each is computed here once;
// the money screens, the pulse, "Сейчас важно" and the assistant's answers read
// these functions, never a sum of their own.

// Profit of all time: the income of the orders that are not cancelled less
// every own expense (business ones and those of cancelled orders included),
// the part of them the clients' transit covers given back.
struct ProfitFigures
{
    double income = 0;           // sum of computeOrderIncome, cancelled orders left out
    double ownExpenses = 0;      // all own expenses of all time
    double coveredByTransit = 0; // own expenses paid from the clients' transit
    double profit = 0;           // income − charged()
    int withoutFee = 0;          // orders with a budget and no fee
    // The own expenses that cut the income: ownExpenses − coveredByTransit.
    double charged() const { return ownExpenses - coveredByTransit; }
};
// `orders` the live orders; `split` each order's expenses by payer;
// `ownExpensesAllTime` the store's sum of own expenses (the one total).
ProfitFigures computeProfitFigures(const Rows &orders, const ExpenseSplitByOrder &split, double ownExpensesAllTime);
// The same figures summed order by order, for a pass that reads each order's
// fee and budget already: add() every order that is not cancelled, in order.
class ProfitTally
{
public:
    void add(double fee, double budget, const ExpenseSplit &expenses);
    ProfitFigures figures(double ownExpensesAllTime) const;

private:
    ProfitFigures m_sum;
};

// When and how much of an order's income is recognised: none for a cancelled
// order and for a new one that has not started (its work brings no income yet).
std::optional<RecognitionItem> recognitionOf(const Row &order);

// Whole roubles for figures shown beside their sum (a ladder, a split, "доход
// минус расход"): the parts, signed, rounded so that they add up to their sum
// rounded as formatMoney rounds it. Each part moves to its rouble below or
// above, and only where kopecks force it does a part read one rouble away
// from its own formatMoney (largest remainders take the extra roubles).
QList<double> wholeRoublesAddingUp(const QList<double> &parts);

} // namespace tarvolen
