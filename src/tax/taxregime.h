#pragma once

#include "taxsettings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvolen {

// One of the eight tax regimes; rates, limits and contributions are the 2026 rules.
struct TaxRegime
{
    QString code;
    QString title;
    QString shortName;
    QString whoFits;
    QString baseText;
    bool forEntrepreneur = false;
    bool withContributions = false;
    double yearLimit = 0; // roubles a year; 0 = no limit
};

struct TaxLine
{
    QString label;
    double amount = 0; // negative for a deduction
    QString note;
};

struct TaxPayment
{
    QString title;
    QDate dueDate;
    double amount = 0;
    QString note;
};

// All money in roubles; effectiveRate in percent of the period's income.
struct TaxEstimate
{
    double tax = 0;                  // without contributions
    double taxPlusContributions = 0; // tax plus the contributions still due
    double effectiveRate = 0;
    QList<TaxLine> lines;
    QStringList warnings;
    QList<TaxPayment> payments; // ascending by dueDate
};

struct RegimeTotal
{
    TaxRegime regime;
    double total = 0;
};

namespace taxrules {
inline constexpr double kFixedContributions = 57390;
inline constexpr double kOnePercentThreshold = 300000;
inline constexpr double kOnePercentCap = 321818;
inline constexpr double kVatThreshold = 20000000;
inline constexpr double kLimitWarningShare = 0.8;
} // namespace taxrules

// The regime table in display order.
const QList<TaxRegime> &taxRegimes();
// The row whose code equals `code` exactly; any other text gives the "npd" row.
const TaxRegime &findTaxRegime(const QString &code);
bool isKnownTaxMode(const QString &code);

bool isTaxOff(const TaxSettings &settings);
bool isEntrepreneurStatus(const TaxSettings &settings);
// Whether the user owes the entrepreneur's fixed contributions under the
// chosen regime: the regime says so, and a sole trader on the general regime
// ("ndfl") owes them too.
bool owesOwnContributions(const TaxSettings &settings);
double regimeRate(const TaxSettings &settings);                       // percent
double taxPercentForClient(const TaxSettings &settings, bool isCompany); // percent

// Calendar months that [from, to] touches: 1 January to 15 May is 5.
int calendarMonthsTouched(const QDate &from, const QDate &to);

struct TaxEstimateOptions
{
    int ordersWithoutFee = 0;
    std::optional<double> previousMonthTax;
    QDateTime now; // invalid = Clock::instance().now()
};

// Incomes of the period from companies and from persons, own expenses of the
// period, income since 1 January (replaced by the period's income when not above 0),
// and the calendar months the period covers: the patent costs one twelfth of its
// yearly price per month, so every caller names its period's length.
TaxEstimate estimateTax(const TaxSettings &settings, double incomeCompanies, double incomePersons,
                        double expenses, double yearIncome, int periodMonths,
                        const TaxEstimateOptions &options = {});

// `contributionsDue`: contributions still owed this year (after what was paid).
QList<TaxPayment> buildTaxSchedule(const TaxSettings &settings, const QDateTime &now,
                                   std::optional<double> previousMonthTax, double contributionsDue, double tax);
QDate nextUsnAdvanceDate(const QDateTime &now);
double computeNdflProgressive(double income);
QList<RegimeTotal> compareRegimes(const TaxSettings &settings, double incomeCompanies, double incomePersons,
                                  double expenses, double yearIncome, int periodMonths);
double computeRateFloor(const TaxSettings &settings, double monthlyFixedCosts); // roubles per hour
QList<TaxRegime> regimesForStatus(const QString &status);
// Pairs of (income in roubles, logged seconds); roubles per hour.
double computeMedianHourRate(const QList<QPair<double, qint64>> &pairs);

QString formatRubles(double x);      // "1 234 568 ₽"
QString formatRatePercent(double x); // "6%", "4.5%"
// Whole days from the date of `now` to the payment's due date; negative = past due.
int daysUntilDue(const TaxPayment &payment, const QDateTime &now);

} // namespace tarvolen
