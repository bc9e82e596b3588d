#pragma once

#include "data/database.h"
#include "expenses.h"
#include "moneyfigures.h"
#include "moneyperiods.h"
#include "orders/orderstore.h"
#include "tax/taxregime.h"
#include "tax/taxsettings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariantList>
#include <functional>

namespace tarvolen {

// The one money summary, computed on demand and never stored. Units: "full"
// figures are client money (gross transfers, transit included); income,
// receivables, overdue promises and the tax base (except under "usn6") are the
// user's share. All money in roubles, local time.

enum class PulsePeriod { Today, Week, Month, Half };

struct PeriodTotals
{
    double income = 0;      // recognised income, by day
    double ownExpenses = 0; // own expenses created in the period, not below 0
    double prevIncome = 0;
    double prevOwnExpenses = 0;
};

struct MonthAmount
{
    QString label; // "янв" ... "дек"
    double amount = 0;
};

struct OrderProfitRow
{
    qint64 orderId = 0;
    QString title;
    QString clientName;
    double income = 0;
    QString status;
    double profit = 0;
};

struct Receivable
{
    qint64 orderId = 0;
    QString title;
    QString clientName;
    double owed = 0; // income not yet received
    int maxOverdueDays = 0;
};

struct ExpectedPayment
{
    qint64 paymentId = 0;
    qint64 orderId = 0;
    QString title;
    QString clientName;
    double amount = 0; // client money
    QDateTime plannedAt;
    int overdueDays = 0;
};

struct TimedOrder
{
    double income = 0;
    qint64 seconds = 0;
    QString title;
};

struct MoneyPulse
{
    double totalIncome = 0;
    double ownExpensesAllTime = 0;
    ProfitFigures profit; // of all time, transit cover counted
    double incomeInWork = 0;
    qint64 activeOrderCount = 0;
    double avgMonthlyRecognisedIncome = 0;
    double avgMonthlyOwnExpenses = 0;
    double expectedCashThisMonth = 0; // full
    QList<OrderProfitRow> orderProfits;
    QList<MonthAmount> monthlyRecognised; // 6, oldest first
    QVariantList agenda;                  // items of the dashboard's agenda
    qint64 urgentAgendaCount = 0;
    QMap<PulsePeriod, PeriodTotals> periods;
    QMap<QString, qint64> statusCounts;       // the four board columns
    QMap<QString, double> openIncomeByStatus; // buckets that occurred
    QList<double> monthlyOwnExpenses;         // 6, oldest first
    qint64 workSecondsThisMonth = 0;
    qint64 focusSessionsThisMonth = 0;
    qint64 interruptedFocusThisMonth = 0;
    double medianHourRate = 0;
    QMap<QString, qint64> workSecondsByDay;
    double receivableTotal = 0;
    qint64 debtorCount = 0;
    double receivedAllTime = 0;     // full
    double promisedRestOfMonth = 0; // full
    double overduePromised = 0;     // share
    QList<ExpectedPayment> expectedPayments;
    QList<double> monthlyReceived; // full, 6, oldest first
    double receivedThisMonth = 0;  // full
    double receivedThisYear = 0;   // full
    double feeReceivedThisMonth = 0;
    double taxBaseYear = 0;
    // Calendar months from 1 January to today: the period taxBaseYear covers,
    // which every estimate over it passes on.
    int taxBaseMonths = 0;
    double ownExpensesThisYear = 0;
    TaxSettings taxSettings;
    TaxEstimate taxEstimate;
    double taxBaseFromCompanies = 0;
    double taxBaseFromPersons = 0;
    double transitReceivedThisMonth = 0;
    double transitReceivedThisYear = 0;
    qint64 ordersWithoutFee = 0;
    double avgPayDelayDays = 0;
    OverdueBuckets overdueBuckets; // share
    QList<Receivable> topReceivables;
    double overheadThisMonth = 0;
    double fixedCostsPerMonth = 0;
    double breakEvenMonthlyRevenue = 0;
    double billableShareThisMonth = 0;
    QList<TimedOrder> busiestOrders;
    // Orders whose own expenses count as fixed costs (expenseKindOf).
    QSet<qint64> cancelledOrderIds;
    // Which computation of currentMoneyPulse this is (its copies share it); 0
    // for a pulse built any other way. Views made of one pulse can be kept by it.
    quint64 serial = 0;
};

// Work time of the month, supplied by the time tracking.
struct OrderTimeRow
{
    QString title;
    QVariant fee;
    QVariant amount;
    qint64 seconds = 0;
    QVariant taskId;
};
// The order's income by the rule of computeOrderIncome.
double orderTimeIncome(const OrderTimeRow &row);
// The median real hourly rate over these orders' time; the money pulse and
// the time report show this one figure.
double medianHourRateOf(const QList<OrderTimeRow> &rows);
struct WorkTimeFigures
{
    qint64 workSecondsThisMonth = 0;
    qint64 focusSessions = 0;
    qint64 interruptedFocus = 0;
    QList<OrderTimeRow> topOrders; // up to 50, most time first
    QMap<QString, qint64> workSecondsByDay;
    qint64 billableSecondsThisMonth = 0;
};
struct AgendaFigures
{
    QVariantList items;
    qint64 urgentCount = 0;
};

// Everything the summary is computed from.
struct MoneyPulseInputs
{
    QDateTime now;
    Rows orders; // live orders, newest first
    PaymentsByOrder payments;
    Rows clients;
    TaxSettings taxSettings;
    Rows expenses;
    NoteIdSets noteIds;
    WorkTimeFigures workTime;
    AgendaFigures agenda;
};

MoneyPulse buildMoneyPulse(const MoneyPulseInputs &inputs);

// Reads the rows and settings and builds the summary; catches nothing.
QCoro::Task<MoneyPulse> computeMoneyPulse();

// The summary every screen shows, computed once per state: while the data
// version, the local day and the tax settings stay the same it answers the
// last result (every figure is by day, none by the hour), and callers that
// arrive during a computation share it. What the computation throws, each of
// them gets; a failure is not kept.
QCoro::Task<MoneyPulse> currentMoneyPulse();
// Whether currentMoneyPulse would answer at once from the kept result.
bool moneyPulseIsCurrent();

// Sources of the work-time and agenda figures, registered by their
// subsystems; without one the figures stay 0.
using WorkTimeSource = std::function<QCoro::Task<WorkTimeFigures>(QDateTime monthStart, QDate firstDay)>;
using AgendaSource = std::function<AgendaFigures(const Rows &orders, const QDateTime &now)>;
void setWorkTimeSource(WorkTimeSource source);
void setAgendaSource(AgendaSource source);

// The three-months-ago date of the summary: same day, month − 3, normalised
// like a calendar constructor (31 May gives 3 March, 2 March in a leap year).
QDate threeMonthsBefore(const QDate &today);
QString shortMonthName(int month);

} // namespace tarvolen
