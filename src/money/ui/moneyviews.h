#pragma once

#include "money/advisor.h"
#include "money/moneypulse.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace tarvolen {

// What the money screens show, built from the core's figures as plain maps the
// views bind to. No figure is computed in QML; colours are tone names
// ("green", "red", "amber", "orange", "violet", "accent", "primary",
// "secondary", "faded") the views resolve against the palette.

namespace tone {
inline const QString green = QStringLiteral("green");
inline const QString red = QStringLiteral("red");
inline const QString amber = QStringLiteral("amber");
inline const QString orange = QStringLiteral("orange");
inline const QString violet = QStringLiteral("violet");
inline const QString accent = QStringLiteral("accent");
inline const QString primary = QStringLiteral("primary");
inline const QString secondary = QStringLiteral("secondary");
inline const QString faded = QStringLiteral("faded");
} // namespace tone

// A typed money field: empty gives 0 (the field is cleared); a plain number
// ("30 000", "1,5", "2500.50 ₽") gives its value; anything else is refused.
std::optional<double> readAmountField(const QString &text);
inline const QString kUnreadableAmount = QStringLiteral("Не понял сумму: впишите число, например 3500");

// Halves away from zero, as every percent text here rounds.
qint64 roundHalfAway(double x);
QString percentText(double fraction); // fraction × 100 rounded + "%"

// --- expenses tab ---
// Whether the row passes the period switch (0..3) on the calendar of `today`.
bool expenseInPeriod(const Row &expense, int period, const QDate &today);
// Columns of the expense grid for its width: one per full 560 px, 1..3.
int expenseGridColumns(double width);
QVariantMap expensesTabView(const Rows &expenses, const QHash<qint64, QString> &orderTitles, const MoneyPulse &pulse,
                            int kindFilter, int period, const QDate &today);
// The confirmation text of deleting an expense row.
QString expenseDeleteText(const Row &expense);

// --- overview ---
QVariantMap overviewView(const MoneyPulse &pulse, const Rows &expenses, const QDate &today);
// A stacked bar's segment weights: max(1, round(value / total × 1000)); empty when the total is not above 0.
QList<int> stackedWeights(const QList<double> &values);

// --- tax tab ---
QVariantMap taxTabView(const MoneyPulse &pulse, const QDateTime &now);
QVariantList taxPaymentTiles(const QList<TaxPayment> &payments, const QDateTime &now);

// --- reconciliation ---
// Card columns of the wide tab: ⌊(w + 16) ÷ 776⌋ limited to 1..3.
int findingColumns(double width);
// Findings as maps (with their actions) for the cards.
QVariantMap findingMap(const AdvisorFinding &finding, int index);
// The tab's groups, each dealt into `columns` columns in reading order by column.
QVariantMap checkTabView(const QList<AdvisorFinding> &findings, bool failed, int columns);
// The narrow page's groups and summary card.
QVariantMap checkPanelView(const QList<AdvisorFinding> &findings, bool failed, int hiddenCount);
inline const QString kCheckFailedTitle = QStringLiteral("Проверка не прошла");
inline const QString kCheckFailedText =
    QStringLiteral("Не удалось сверить данные — расхождения могут быть. Обновите страницу позже.");

// --- narrow money page ---
// Project rows of the page: `buildMoneyPageRows` rows enriched with their bar and legend.
QVariantMap moneyPageView(const MoneyPulse &pulse, const Rows &pageRows, const QDateTime &now);
// Weights of the two-colour income/expense bar: (green, red), a 0 part left out by the view.
QPair<int, int> incomeExpenseWeights(double income, double expense);
QString activeOrdersCaption(qint64 n);
// The nine points of the forecast curve and its vertical range.
QVariantMap forecastCurve(double f);

// --- financial scheme ---
QString regimeRateLabel(const QString &code);
QVariantMap taxSchemeView(const TaxSettings &settings, const std::optional<MoneyPulse> &pulse, const QDateTime &now);
// The status tap: keeps the mode when the new status allows it, else its first regime.
TaxSettings applyStatusChoice(TaxSettings settings, const QString &status);

// --- order money block ---
QVariantMap orderMoneyBlockView(const Row &order, const Rows &expenses, double taxPercent);

} // namespace tarvolen
