#include "moneyviews.h"
#include "moneyviewparts.h"

#include "money/businessadvice.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "orders/orderstatus.h"
#include "platform/isotime.h"
#include "tax/taxregime.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tarvolen::viewparts {

QString str(const Row &r, const char *key) { return r.value(QString::fromLatin1(key)).toString(); }

void addToCategory(CategorySums &sums, const Row &expense, double amount)
{
    QString cat = str(expense, "category").trimmed();
    if (cat.isEmpty())
        cat = QStringLiteral("Прочее");
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto &p) { return p.first == cat; });
    if (it == sums.end())
        sums.append({cat, amount});
    else
        it->second += amount;
}

QString moneyTone(double v, const QString &positive) { return v == 0 ? tone::secondary : positive; }

QVariantMap labelValue(const QString &label, const QString &value, const QString &colour)
{
    return QVariantMap{{"label", label}, {"value", value}, {"tone", colour}};
}

QVariantMap segment(const QString &colour, double value, const QString &label)
{
    return QVariantMap{{"tone", colour}, {"value", value}, {"label", label}};
}

QVariantMap stackedBar(const QList<QVariantMap> &segments)
{
    QList<double> values;
    for (const auto &s : segments)
        values << s.value("value").toDouble();
    const QList<int> weights = stackedWeights(values);
    QVariantList segs, legend;
    for (int i = 0; i < segments.size(); ++i) {
        QVariantMap s = segments[i];
        s.insert("weight", weights.isEmpty() ? 0 : weights[i]);
        segs << s;
        if (values[i] > 0 && !s.value("label").toString().isEmpty())
            legend << QVariantMap{{"tone", s.value("tone")},
                                  {"text", s.value("label").toString() + QStringLiteral(" · ") + formatCompact(values[i])}};
    }
    return QVariantMap{{"segments", segs}, {"legend", legend}, {"empty", weights.isEmpty()}};
}

const PeriodTotals monthTotals(const MoneyPulse &p)
{
    return p.periods.value(PulsePeriod::Month, PeriodTotals{});
}

QVariantList monthLabels(const MoneyPulse &p)
{
    QVariantList out;
    for (const auto &m : p.monthlyRecognised)
        out << m.label;
    return out;
}

QVariantList doubles(const QList<double> &xs)
{
    QVariantList out;
    for (double x : xs)
        out << x;
    return out;
}

QString levelName(ObsLevel l)
{
    switch (l) {
    case ObsLevel::Alert: return QStringLiteral("alert");
    case ObsLevel::Warn: return QStringLiteral("warn");
    default: return QStringLiteral("hint");
    }
}


QVariantList whatIfRows(const QList<RegimeTotal> &list, const QString &mode, bool &hasCurrent, const QString &sameText)
{
    hasCurrent = false;
    double reference = 0;
    int currentIndex = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].regime.code == mode) {
            currentIndex = i;
            reference = list[i].total;
            hasCurrent = true;
            break;
        }
    QList<int> idx;
    for (int i = 0; i < list.size() && i < 5; ++i)
        idx << i;
    if (currentIndex >= 5)
        idx << currentIndex;
    QVariantList rows;
    for (int i : idx) {
        const RegimeTotal &t = list[i];
        const bool current = i == currentIndex;
        QString cmp, cmpTone = tone::secondary;
        if (current)
            cmp = QStringLiteral("ваш режим сейчас"), cmpTone = tone::accent;
        else if (hasCurrent) {
            const double diff = t.total - reference;
            if (diff == 0)
                cmp = sameText;
            else if (diff > 0)
                cmp = QStringLiteral("дороже на ") + formatMoney(diff), cmpTone = tone::faded;
            else
                cmp = QStringLiteral("дешевле на ") + formatMoney(-diff), cmpTone = tone::green;
        }
        rows << QVariantMap{{"code", t.regime.code}, {"title", t.regime.title}, {"shortName", t.regime.shortName},
                            {"current", current}, {"comparison", cmp}, {"comparisonTone", cmpTone},
                            {"totalText", formatMoney(t.total)}, {"total", t.total}};
    }
    return rows;
}

QString oneDecimal(double x, QChar mark)
{
    QString s = QString::number(x, 'f', 1);
    if (mark != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), mark);
    return s;
}

} // namespace tarvolen::viewparts

namespace tarvolen {

using namespace viewparts;


std::optional<double> readAmountField(const QString &text)
{
    // Every blank (a narrow or thin space from a formatter or a bank's page
    // among them) reads as a plain space.
    QString t = text;
    for (QChar &c : t)
        if (isMoneyBlank(c))
            c = QLatin1Char(' ');
    t = t.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Digits grouped by blanks, one decimal mark, an optional rouble sign.
    static const QRegularExpression re(QStringLiteral(
        "^[+]?\\d{1,3}(?: ?\\d{3})*(?:[.,]\\d+)? *(?:₽|р\\.?|руб\\.?)?$|^[+]?\\d+(?:[.,]\\d+)? *(?:₽|р\\.?|руб\\.?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return parseAmount(t);
}

qint64 roundHalfAway(double x) { return qint64(std::round(x)); }

QString percentText(double fraction) { return QString::number(roundHalfAway(fraction * 100)) + QLatin1Char('%'); }

QList<int> stackedWeights(const QList<double> &values)
{
    double total = 0;
    for (double v : values)
        total += v;
    if (total <= 0)
        return {};
    QList<int> out;
    for (double v : values)
        out << int(std::max<qint64>(1, roundHalfAway(v / total * 1000)));
    return out;
}

} // namespace tarvolen
