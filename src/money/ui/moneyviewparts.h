#pragma once

#include "moneyviews.h"
#include "tax/taxregime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Small pieces the money views share; not for other libraries.
namespace tarvolen::viewparts {

QString str(const Row &r, const char *key);

// Sums per expense category in first-seen order; no category counts as "Прочее".
using CategorySums = QList<QPair<QString, double>>;
void addToCategory(CategorySums &sums, const Row &expense, double amount);

QString moneyTone(double v, const QString &positive);
QVariantMap labelValue(const QString &label, const QString &value, const QString &colour = tone::primary);
QVariantMap segment(const QString &colour, double value, const QString &label = {});
// A stacked bar with its weights and a legend that leaves out entries of 0 or less.
QVariantMap stackedBar(const QList<QVariantMap> &segments);
const PeriodTotals monthTotals(const MoneyPulse &p);
QVariantList monthLabels(const MoneyPulse &p);
QVariantList doubles(const QList<double> &xs);
QString levelName(ObsLevel l);
// The what-if rows of the regimes, the current one compared against the rest;
// `sameText` is the comparison of a regime that costs exactly as much.
QVariantList whatIfRows(const QList<RegimeTotal> &list, const QString &mode, bool &hasCurrent, const QString &sameText);
QString oneDecimal(double x, QChar mark);

} // namespace tarvolen::viewparts
