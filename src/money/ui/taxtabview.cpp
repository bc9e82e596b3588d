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

namespace tarvolen {

using namespace viewparts;

// ---------------------------------------------------------------- tax

QVariantList taxPaymentTiles(const QList<TaxPayment> &payments, const QDateTime &now)
{
    static const QStringList months{"янв", "фев", "мар", "апр", "мая", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"};
    QVariantList out;
    for (const TaxPayment &pay : payments) {
        const int d = daysUntilDue(pay, now);
        out << QVariantMap{{"day", pay.dueDate.day()},
                           {"month", pay.dueDate.isValid() ? months[pay.dueDate.month() - 1] : QString()},
                           {"title", pay.title},
                           {"amountText", formatMoney(pay.amount)},
                           {"note", pay.note},
                           {"days", d},
                           {"tone", d < 0 ? tone::red : tone::amber},
                           {"countdown", d < 0 ? QStringLiteral("просрочено на ") + QString::number(-d) + QStringLiteral(" дн")
                                        : d > 0 ? QStringLiteral("через ") + QString::number(d) + QStringLiteral(" дн")
                                                : QStringLiteral("сегодня")},
                           {"fill", std::clamp((30.0 - d) / 30.0, 0.0, 1.0)}};
    }
    return out;
}


QVariantMap taxTabView(const MoneyPulse &p, const QDateTime &now)
{
    QVariantMap v;
    const TaxSettings &s = p.taxSettings;
    const TaxRegime &R = findTaxRegime(s.mode);
    const TaxEstimate &E = p.taxEstimate;
    const bool off = s.mode == QLatin1String("none");
    v["off"] = off;
    v["totalText"] = formatMoney(E.taxPlusContributions);
    v["baseLine"] = QStringLiteral("с налоговой базы ") + formatMoney(p.taxBaseYear) +
        QStringLiteral(" за год · фактическая ставка ") + oneDecimal(E.effectiveRate, QLatin1Char(',')) +
        QStringLiteral("% к базе");
    QVariantList lines;
    for (const TaxLine &l : E.lines)
        lines << QVariantMap{{"label", l.label}, {"amountText", formatMoney(l.amount)}, {"note", l.note},
                             {"negative", l.amount < 0}};
    v["lines"] = lines;
    v["warnings"] = E.warnings;
    // Where the base comes from.
    v["hasBase"] = p.taxBaseYear > 0;
    v["baseText"] = formatMoney(p.taxBaseYear);
    v["baseBar"] = stackedBar({segment(tone::accent, p.taxBaseFromCompanies, QStringLiteral("от компаний")),
                               segment(tone::green, p.taxBaseFromPersons, QStringLiteral("от физлиц"))});
    v["receivedYearText"] = formatMoney(p.receivedThisYear);
    v["transitYearText"] = formatMoney(p.transitReceivedThisYear);
    v["payments"] = taxPaymentTiles(E.payments, now);
    // Regime card.
    v["regimeTitle"] = R.title;
    v["regimeShortName"] = R.shortName;
    v["whoFits"] = QStringLiteral("Кому подходит: ") + R.whoFits;
    v["regimeBase"] = QStringLiteral("База: ") + R.baseText;
    v["hasLimit"] = R.yearLimit > 0;
    if (R.yearLimit > 0) {
        const double share = std::clamp(p.taxBaseYear / R.yearLimit, 0.0, 1.0);
        v["limitShare"] = share;
        v["limitText"] = QString::number(roundHalfAway(share * 100)) + QStringLiteral("% из ") + formatCompact(R.yearLimit);
        v["limitTone"] = share > 0.8 ? tone::red : tone::primary;
        v["limitBarTone"] = share > 0.8 ? tone::red : tone::amber;
    }
    v["entrepreneur"] = isEntrepreneurStatus(s);
    v["contributionsText"] = s.contributionsPaidSet ? QStringLiteral("уплачены ") + formatMoney(s.contributionsPaid)
                                                    : QStringLiteral("не отмечены");
    v["contributionsTone"] = s.contributionsPaidSet ? tone::green : tone::secondary;
    // What-if.
    bool hasCurrent = false;
    QVariantList rows;
    if (p.taxBaseYear > 0) {
        const auto list = compareRegimes(s, p.taxBaseFromCompanies, p.taxBaseFromPersons, p.ownExpensesThisYear,
                                         p.taxBaseYear, p.taxBaseMonths);
        if (list.size() >= 2)
            rows = whatIfRows(list, s.mode, hasCurrent, QStringLiteral("столько же"));
    }
    v["whatIfShown"] = hasCurrent && !rows.isEmpty();
    v["whatIf"] = rows;
    v["whatIfText"] = QStringLiteral("База ") + formatMoney(p.taxBaseYear) +
        QStringLiteral(" с 1 января. Это арифметика, а не совет: у режимов разные условия входа, отчётность и взносы. Режимы, в лимит которых вы уже не влезаете, в список не берутся.");
    return v;
}

} // namespace tarvolen
