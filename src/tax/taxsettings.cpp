#include "taxsettings.h"

#include "platform/prefs.h"

#include <QLocale>
#include <cmath>

namespace tarvolen {

namespace {

double readNumber(const Prefs &prefs, const QString &key, double fallback)
{
    const QString text = prefs.string(key).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double v = text.toDouble(&ok); // C locale: a point, no grouping
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace

QString decimalText(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0.0");
    QString text = QString::number(x, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

TaxSettings loadTaxSettings()
{
    const Prefs &prefs = Prefs::instance();
    TaxSettings s;
    const QString status = prefs.string(QStringLiteral("taxStatus"));
    s.status = status.isEmpty() ? QStringLiteral("self") : status;
    const QString mode = prefs.string(QStringLiteral("taxMode"));
    s.mode = mode.isEmpty() ? QStringLiteral("npd") : mode;
    s.regionRate = readNumber(prefs, QStringLiteral("taxRegionRate"), 0);
    s.npdDeduction = readNumber(prefs, QStringLiteral("taxNpdDeduction"), 10000);
    s.patentCost = readNumber(prefs, QStringLiteral("taxPatentCost"), 0);
    s.contributionsPaid = readNumber(prefs, QStringLiteral("taxContribPaid"), 0);
    s.contributionsPaidSet = s.contributionsPaid > 0;
    s.desiredIncome = readNumber(prefs, QStringLiteral("taxDesiredIncome"), 0);
    s.billableHours = readNumber(prefs, QStringLiteral("taxBillableHours"), 0);
    return s;
}

void saveTaxSettings(const TaxSettings &s)
{
    Prefs &prefs = Prefs::instance();
    prefs.setValue(QStringLiteral("taxStatus"), s.status);
    prefs.setValue(QStringLiteral("taxMode"), s.mode);
    prefs.setValue(QStringLiteral("taxRegionRate"), decimalText(s.regionRate));
    prefs.setValue(QStringLiteral("taxNpdDeduction"), decimalText(s.npdDeduction));
    prefs.setValue(QStringLiteral("taxPatentCost"), decimalText(s.patentCost));
    prefs.setValue(QStringLiteral("taxContribPaid"), decimalText(s.contributionsPaid));
    prefs.setValue(QStringLiteral("taxDesiredIncome"), decimalText(s.desiredIncome));
    prefs.setValue(QStringLiteral("taxBillableHours"), decimalText(s.billableHours));
    prefs.setValue(QStringLiteral("taxSetupDone"), true);
}

} // namespace tarvolen
