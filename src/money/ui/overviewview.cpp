#include "moneyviews.h"
#include "moneyviewparts.h"

#include "money/moneyfigures.h"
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
#include <numeric>

namespace tarvolen {

using namespace viewparts;

// ---------------------------------------------------------------- overview

QVariantMap overviewView(const MoneyPulse &p, const Rows &expenses, const QDate &today)
{
    QVariantMap v;
    const PeriodTotals m = monthTotals(p);
    const double R = m.income, E = m.ownExpenses, F = p.overheadThisMonth;
    const double P = std::max(0.0, E - F);
    const double M = R > 0 ? (R - P) / R * 100 : 0;
    const double V = R - P - F;
    const double O = m.prevIncome - m.prevOwnExpenses;

    // Profit ladder: its rows add up on screen, kopecks and all.
    const QList<double> ladderShown = wholeRoublesAddingUp({R, -P, -F});
    const double shownR = ladderShown[0], shownP = ladderShown[1], shownF = ladderShown[2];
    const double shownV = shownR + shownP + shownF;
    QVariantMap ladder;
    ladder["profitText"] = formatMoney(shownV);
    ladder["profitTone"] = V >= 0 ? tone::primary : tone::red;
    ladder["trendShown"] = O != 0;
    ladder["trendUp"] = V >= O;
    ladder["trendText"] = O > 0 ? QString::number(roundHalfAway((V - O) / O * 100)) + QLatin1Char('%') : QString();
    ladder["previousText"] = O > 0 ? QStringLiteral("прошлый месяц: ") + formatMoney(O) : QString();
    auto fill = [R](double a) { return R > 0 ? std::clamp(std::abs(a) / R, 0.0, 1.0) : (a != 0 ? 1.0 : 0.0); };
    auto row = [&](const QString &label, const QString &colour, double amount, const QString &note, bool total) {
        return QVariantMap{{"label", label}, {"tone", colour}, {"amountText", formatMoney(amount)},
                           {"fill", fill(amount)}, {"note", note}, {"total", total}};
    };
    ladder["rows"] = QVariantList{
        row(QStringLiteral("Выручка признана"), tone::primary, shownR, QStringLiteral("по этапам заказов"), false),
        row(QStringLiteral("Проектные расходы"), tone::red, shownP, QStringLiteral("реквизит, подряд, техника"), false),
        row(QStringLiteral("Валовая прибыль"), tone::green, shownR + shownP,
            QStringLiteral("маржа ") + QString::number(roundHalfAway(M)) + QLatin1Char('%'), true),
        row(QStringLiteral("Постоянные расходы"), tone::red, shownF,
            p.fixedCostsPerMonth > 0 ? QStringLiteral("в среднем ") + formatMoney(p.fixedCostsPerMonth) + QStringLiteral("/мес")
                                     : QStringLiteral("не заведены"),
            false),
        row(QStringLiteral("Операционная прибыль"), V >= 0 ? tone::green : tone::red, shownV, QString(), true)};
    ladder["feeMissingText"] = p.ordersWithoutFee > 0
        ? QStringLiteral("Выручка завышена: в ") +
            pluralRu(p.ordersWithoutFee, QStringLiteral("заказе"), QStringLiteral("заказах"), QStringLiteral("заказах")) +
            QStringLiteral(" гонорар не выделен, и в неё вошла вся сумма клиента вместе с деньгами на расходы. Впишите гонорар — прибыль пересчитается.")
        : QString();
    v["ladder"] = ladder;

    // Where the money went this month.
    double T = 0;
    CategorySums cats;
    bool anyMonthExpense = false;
    for (const Row &e : expenses) {
        if (isClientPayer(e.value("payer")))
            continue;
        const QDateTime at = parseIsoInstant(str(e, "createdAt"));
        if (!at.isValid() || at.date().year() != today.year() || at.date().month() != today.month())
            continue;
        anyMonthExpense = true;
        const double a = parseAmount(e.value("amount"));
        T += a;
        addToCategory(cats, e, a);
    }
    QVariantMap went;
    went["has"] = anyMonthExpense;
    went["bar"] = stackedBar({segment(tone::red, std::max(0.0, T - F), QStringLiteral("по заказам")),
                              segment(tone::amber, F, QStringLiteral("постоянные"))});
    QVariantList catRows;
    for (const auto &c : cats)
        catRows << QVariantMap{{"label", c.first},
                               {"value", c.second},
                               {"colour", "#FF5A6A"},
                               {"note", T > 0 ? QString::number(roundHalfAway(c.second / T * 100)) +
                                                QStringLiteral("% расходов месяца")
                                              : QString()}};
    went["categories"] = catRows;
    v["went"] = went;

    // Cash.
    QVariantMap cash;
    cash["receivedText"] = formatMoney(p.receivedThisMonth);
    cash["transitShown"] = p.transitReceivedThisMonth > 0;
    cash["transitBar"] = stackedBar({segment(tone::green, p.feeReceivedThisMonth, QStringLiteral("ваш гонорар")),
                                     segment(tone::faded, p.transitReceivedThisMonth, QStringLiteral("транзит клиентов"))});
    cash["recognisedText"] = formatMoney(R);
    cash["promisedText"] = formatMoney(p.promisedRestOfMonth);
    cash["payDelayText"] = p.avgPayDelayDays > 0 ? QString::number(roundHalfAway(p.avgPayDelayDays)) + QStringLiteral(" дн")
                                                 : QString();
    v["cash"] = cash;

    // Break-even.
    QVariantMap be;
    const double B = p.breakEvenMonthlyRevenue;
    be["has"] = B > 0;
    if (B > 0) {
        be["text"] = formatMoney(B);
        be["fill"] = std::clamp(R / B, 0.0, 1.0);
        be["closed"] = R >= B;
        be["statusText"] = R >= B ? QStringLiteral("Месяц закрыт: сверх точки ") + formatMoney(R - B)
                                  : QStringLiteral("Признано ") + formatMoney(R) + QStringLiteral(" — до нуля ещё ") +
                                        formatMoney(std::max(0.0, B - R));
        be["fixedText"] = formatMoney(p.fixedCostsPerMonth) + QStringLiteral("/мес");
        double sum = 0;
        int n = 0;
        for (const auto &r : p.orderProfits)
            if (r.income > 0) {
                sum += r.income;
                ++n;
            }
        const double A = n > 0 ? sum / n : 0;
        const double D = std::max(0.0, B - R);
        be["moreText"] = (D > 0 && A > 0)
            ? pluralRu(qint64(std::ceil(D / A)), QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов")) +
                QStringLiteral(" по ") + formatCompact(A)
            : QString();
    }
    v["breakEven"] = be;

    // Receivables.
    QVariantMap rc;
    rc["countText"] = p.debtorCount > 0 ? QStringLiteral("по ") + QString::number(p.debtorCount) + QStringLiteral(" заказам") : QString();
    rc["totalText"] = formatMoney(p.receivableTotal);
    rc["has"] = p.receivableTotal > 0;
    const auto &b = p.overdueBuckets;
    const double U = std::max(0.0, p.receivableTotal - (b.upTo7Days + b.days8To30 + b.over30Days));
    rc["bar"] = stackedBar({segment(tone::violet, U, QStringLiteral("срок не вышел")),
                            segment(tone::amber, b.upTo7Days, QStringLiteral("просрочка до 7 дн")),
                            segment(tone::orange, b.days8To30, QStringLiteral("8–30 дн")),
                            segment(tone::red, b.over30Days, QStringLiteral("30+ дн"))});
    QVariantList debtors;
    for (int i = 0; i < p.topReceivables.size() && i < 6; ++i) {
        const Receivable &r = p.topReceivables[i];
        const bool late = r.maxOverdueDays > 0;
        debtors << QVariantMap{{"orderId", r.orderId},
                               {"name", r.clientName.isEmpty() ? r.title : r.clientName},
                               {"lateText", late ? QStringLiteral("просрочка ") + QString::number(r.maxOverdueDays) + QStringLiteral(" дн")
                                                 : QStringLiteral("срок не вышел")},
                               {"late", late},
                               {"title", r.title},
                               {"owedText", formatMoney(r.owed)}};
    }
    rc["debtors"] = debtors;
    const int more = int(p.topReceivables.size()) - 6;
    rc["moreText"] = more > 0 ? QStringLiteral("и ещё ") +
            pluralRu(more, QStringLiteral("заказ"), QStringLiteral("заказа"), QStringLiteral("заказов")) + QStringLiteral(" с долгом")
                              : QString();
    v["receivables"] = rc;

    // Cash against recognised.
    QVariantMap chart;
    QVariantList rec, cashLabels;
    for (const auto &mm : p.monthlyRecognised)
        rec << mm.amount;
    for (double c : p.monthlyReceived)
        cashLabels << formatCompact(c);
    chart["has"] = !p.monthlyReceived.isEmpty();
    chart["cash"] = doubles(p.monthlyReceived);
    chart["recognised"] = rec;
    chart["valueLabels"] = cashLabels;
    chart["labels"] = monthLabels(p);
    v["cashChart"] = chart;

    // Months table.
    const int n = int(p.monthlyRecognised.size());
    auto at = [](const QList<double> &xs, int i) { return i < xs.size() ? xs[i] : 0.0; };
    int s = 0;
    while (s < n && p.monthlyRecognised[s].amount == 0 && at(p.monthlyReceived, s) == 0 && at(p.monthlyOwnExpenses, s) == 0)
        ++s;
    if (s == n)
        s = 0;
    auto margin = [](double pr, double r) {
        return r > 0 ? QString::number(roundHalfAway(pr / r * 100)) + QLatin1Char('%') : QStringLiteral("—");
    };
    auto cell = [](double x, const QString &colour) {
        return QVariantMap{{"text", formatMoney(x)}, {"tone", colour}, {"faded", x == 0}};
    };
    QVariantMap table;
    table["skippedText"] = s == 0 ? QString()
        : s == 1 ? p.monthlyRecognised[0].label + QStringLiteral(" · движения не было")
                 : p.monthlyRecognised[0].label + QStringLiteral("–") + p.monthlyRecognised[s - 1].label +
                QStringLiteral(" · движения не было");
    QVariantList trows;
    double SR = 0, SC = 0, SX = 0;
    // Each column's shown months add up to its shown total, and each shown
    // profit is the shown income less the shown expenses.
    QList<double> rs, cs, xs;
    for (int i = s; i < n; ++i) {
        rs << p.monthlyRecognised[i].amount;
        cs << at(p.monthlyReceived, i);
        xs << at(p.monthlyOwnExpenses, i);
    }
    const QList<double> colR = wholeRoublesAddingUp(rs), colC = wholeRoublesAddingUp(cs), colX = wholeRoublesAddingUp(xs);
    for (int i = s; i < n; ++i) {
        const int k = i - s;
        const double r = rs[k], x = xs[k];
        const double pr = r - x, shownPr = colR[k] - colX[k];
        SR += r;
        SC += cs[k];
        SX += x;
        trows << QVariantMap{{"label", p.monthlyRecognised[i].label},
                             {"current", i == n - 1},
                             {"cells", QVariantList{cell(colR[k], tone::primary), cell(colC[k], tone::green), cell(colX[k], tone::red),
                                                    cell(shownPr, pr >= 0 ? tone::green : tone::red)}},
                             {"margin", margin(pr, r)}};
    }
    table["rows"] = trows;
    const double SP = SR - SX;
    const auto sum = [](const QList<double> &xs) { return std::accumulate(xs.begin(), xs.end(), 0.0); };
    table["total"] = QVariantMap{{"cells", QVariantList{cell(sum(colR), tone::primary), cell(sum(colC), tone::green),
                                                        cell(sum(colX), tone::red),
                                                        cell(sum(colR) - sum(colX), SP >= 0 ? tone::green : tone::red)}},
                                 {"margin", margin(SP, SR)}};
    const int shown = n - s;
    table["averageShown"] = shown > 1;
    if (shown > 1)
        table["average"] = QVariantMap{
            {"cells", QVariantList{cell(SR / shown, tone::primary), cell(SC / shown, tone::green), cell(SX / shown, tone::red),
                                   cell(SP / shown, SP >= 0 ? tone::green : tone::red)}},
            {"margin", QStringLiteral("за ") + QString::number(shown) + QStringLiteral(" мес")}};
    v["months"] = table;

    // Earnings.
    QList<OrderProfitRow> earning;
    for (const auto &r : p.orderProfits)
        if (r.income > 0)
            earning << r;
    std::stable_sort(earning.begin(), earning.end(), [](const auto &a, const auto &b) { return a.profit > b.profit; });
    earning = earning.mid(0, 5);
    const double S = earning.isEmpty() ? 0 : std::abs(earning.first().profit);
    QVariantList erows;
    for (const auto &r : earning)
        erows << QVariantMap{{"orderId", r.orderId},
                             {"title", r.title},
                             {"profitText", formatCompact(r.profit)},
                             {"tone", r.profit >= 0 ? tone::green : tone::red},
                             {"fill", S > 0 ? std::clamp(std::abs(r.profit) / S, 0.0, 1.0) : 0.0},
                             {"caption", (r.clientName.isEmpty() ? QStringLiteral("без клиента") : r.clientName) +
                                             QStringLiteral(" · маржа ") +
                                             QString::number(roundHalfAway(r.profit / r.income * 100)) + QLatin1Char('%')}};
    v["earnings"] = erows;
    return v;
}

} // namespace tarvolen
