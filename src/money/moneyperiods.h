#pragma once

#include "data/database.h"
#include "orderfinance.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

namespace tarvolen {

// Money over time. Payment amounts are client money (gross) unless the caller
// passes rows whose amounts were already replaced by the user's share.

// Month key "2026-03" -> amount, in the order the months were first added.
using MonthMap = QList<QPair<QString, double>>;
void addMonthAmounts(MonthMap &target, const QString &key, double amount);
double monthAmount(const MonthMap &map, const QString &key);

// Whole days between two instants, truncated toward zero (23 h is 0 days).
qint64 wholeDaysBetween(const QDateTime &from, const QDateTime &to);

double clampRatio(qint64 part, qint64 whole);
// Revenue a month that covers the fixed costs at the margin (percent);
// infinity when there is no margin.
double breakEvenRevenue(double fixedCosts, double marginPercent);
// Mean delay in days (0..3650 each) from plannedAt (else createdAt) to paidAt.
double averagePayDelayDays(const Rows &payments);
double averagePayDelayDays(const QList<PaymentFacts> &payments);

struct OverdueBuckets
{
    double upTo7Days = 0;
    double days8To30 = 0;
    double over30Days = 0;
};
// Promises planned before `now`, by whole days late: 0-7, 8-30, above 30.
OverdueBuckets bucketOverduePromises(const Rows &payments, const QDateTime &now);
OverdueBuckets bucketOverduePromises(const QList<PaymentFacts> &payments, const QDateTime &now);
// Paid amounts by the month of paidAt (before tomorrow 00:00).
MonthMap receivedByMonth(const Rows &payments, const QDateTime &now = {});
MonthMap receivedByMonth(const QList<PaymentFacts> &payments, const QDateTime &now = {});
// Promises planned strictly before `now`.
double sumOverduePromises(const Rows &payments, const QDateTime &now);
double sumOverduePromises(const QList<PaymentFacts> &payments, const QDateTime &now);
// Promises planned in [from, to).
double sumPromisedBetween(const Rows &payments, const QDateTime &from, const QDateTime &to);
double sumPromisedBetween(const QList<PaymentFacts> &payments, const QDateTime &from, const QDateTime &to);

// The amount spread evenly over the calendar days from start to end, by month;
// the last month takes the rounding remainder so the parts add up exactly.
MonthMap splitAcrossMonths(const QDateTime &start, const QDateTime &end, double amount);
// The same parts by year and month, with no key text, for sums over every order.
struct MonthPart
{
    int year = 0;
    int month = 0; // 1..12
    double amount = 0;
};
using MonthParts = QVarLengthArray<MonthPart, 16>;
MonthParts splitAcrossMonthParts(const QDateTime &start, const QDateTime &end, double amount);
QString monthKey(const QDateTime &date);
QString monthKey(const QDate &date);
// Whole month parts of every month that touches [periodStart, periodEnd].
double recognisedInPeriod(const QDateTime &start, const QDateTime &end, const QDateTime &periodStart,
                          const QDateTime &periodEnd, double amount);
// The same over parts splitAcrossMonths() made.
double recognisedInPeriod(const MonthMap &parts, const QDateTime &periodStart, const QDateTime &periodEnd);
// The part of the amount whose days fall in [rangeStart, rangeEnd] (days inclusive).
double recognisedShare(double amount, const QDateTime &start, const QDateTime &end, const QDateTime &rangeStart,
                       const QDateTime &rangeEnd);

// One order's income with the days it is recognised over.
struct RecognitionItem
{
    double amount = 0;
    QDateTime start;
    QDateTime end;
};
// Income recognised by day in [from, to) (`to` exclusive).
double sumRecognisedInRange(const QList<RecognitionItem> &items, const QDateTime &from, const QDateTime &to);

} // namespace tarvolen
