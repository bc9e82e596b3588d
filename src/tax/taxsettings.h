#pragma once

#include <QString>

namespace tarvolen {

// The user's tax scheme, kept in the preferences as separate text keys.
struct TaxSettings
{
    QString status = QStringLiteral("self"); // "self", "ip", "ipNpd", "physical"
    QString mode = QStringLiteral("npd");    // a regime code
    double regionRate = 0;                   // percent; 0 = the regime's standard rate
    double npdDeduction = 10000;             // roubles left of the NPD starting deduction
    double patentCost = 0;                   // yearly price of the patent
    bool contributionsPaidSet = false;       // derived: contributionsPaid > 0
    double contributionsPaid = 0;            // own contributions already paid this year
    double desiredIncome = 0;                // wished net income a month
    double billableHours = 0;                // sellable hours a month

    bool operator==(const TaxSettings &) const = default;
};

// Reads taxStatus, taxMode and the number keys with their defaults; a text that
// is not a plain decimal number reads as the default.
TaxSettings loadTaxSettings();
// Writes every key (numbers as decimal text, whole values with ".0"), then
// taxSetupDone = true. Signals no data change.
void saveTaxSettings(const TaxSettings &settings);

// The decimal text a number is stored as: 10000 -> "10000.0", 2500.46 -> "2500.46".
QString decimalText(double x);

} // namespace tarvolen
