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

// ---------------------------------------------------------------- narrow page

QPair<int, int> incomeExpenseWeights(double income, double expense)
{
    const double base = income > 0 ? income : income + expense;
    const double share = base > 0 ? std::clamp(expense / base, 0.0, 1.0) : 1.0;
    return {int(roundHalfAway((1 - share) * 1000)), int(roundHalfAway(share * 1000))};
}

QString activeOrdersCaption(qint64 n)
{
    if (n < 1)
        return QStringLiteral("нет активных заказов");
    return pluralRu(n, QStringLiteral("активный заказ"), QStringLiteral("активных заказа"), QStringLiteral("активных заказов"));
}

QVariantMap forecastCurve(double f)
{
    QVariantList pts;
    for (int x = 0; x <= 8; ++x) {
        const double t = x / 8.0;
        pts << t * t * (3 - 2 * t) * f;
    }
    const double pad = 0.2 * std::abs(f) + 1;
    return QVariantMap{{"points", pts}, {"min", std::min(f, 0.0) - pad}, {"max", std::max(f, 0.0) + pad}};
}

QVariantMap moneyPageView(const MoneyPulse &p, const Rows &pageRows, const QDateTime &now)
{
    QVariantMap v;
    // The all-time profit every screen shows; its expense is the part that cuts the income.
    const double net = p.profit.profit;
    const double charged = p.profit.charged();
    const bool positive = net >= 0;
    v["netText"] = formatMoney(net);
    v["net"] = net;
    v["netTone"] = positive ? tone::green : tone::red;
    v["marginShown"] = p.totalIncome > 0;
    v["marginText"] = p.totalIncome > 0 ? QStringLiteral("маржа ") + QString::number(roundHalfAway(net / p.totalIncome * 100)) + QLatin1Char('%') : QString();
    v["incomeText"] = formatCompact(p.totalIncome);
    v["expenseText"] = formatCompact(charged);
    v["receivableCompact"] = formatCompact(p.receivableTotal);
    const auto nb = incomeExpenseWeights(p.totalIncome, charged);
    v["netBar"] = QVariantList{nb.first, nb.second};
    v["activeText"] = formatCompact(p.incomeInWork);
    v["activeCaption"] = activeOrdersCaption(p.activeOrderCount);
    v["receivableText"] = formatMoney(p.receivableTotal);
    v["receivableCaption"] = p.debtorCount < 1 ? QStringLiteral("все оплаты закрыты")
                                               : QStringLiteral("по ") + QString::number(p.debtorCount) + QStringLiteral(" зак.");
    // The tile is narrow: the line may wrap after the word, never inside the figure.
    v["overdueText"] = p.overduePromised > 0
        ? QString(QStringLiteral("просрочено ") + formatCompact(p.overduePromised).replace(QLatin1Char(' '), QChar(0x00A0)))
        : QString();
    v["hasDebtors"] = !p.topReceivables.isEmpty();

    // Cash card.
    v["receivedTotalText"] = formatMoney(p.receivedAllTime);
    v["receivedTotal"] = p.receivedAllTime;
    v["receivedTotalTone"] = p.receivedAllTime > 0 ? tone::green : tone::secondary;
    QVariantList cashRows;
    cashRows << QVariantMap{{"label", "Получено за месяц"}, {"value", formatMoney(p.receivedThisMonth)},
                            {"tone", p.receivedThisMonth > 0 ? tone::green : tone::secondary}, {"opens", false}, {"chevron", false}};
    cashRows << QVariantMap{{"label", QStringLiteral("Ждёт поступления") +
                                          (p.debtorCount >= 1 ? QStringLiteral(" · ") + QString::number(p.debtorCount) + QStringLiteral(" зак.") : QString())},
                            {"value", formatMoney(p.receivableTotal)},
                            {"tone", p.receivableTotal > 0 ? tone::primary : tone::secondary},
                            {"opens", !p.topReceivables.isEmpty()}, {"chevron", !p.topReceivables.isEmpty()}};
    if (p.overduePromised > 0)
        cashRows << QVariantMap{{"label", "Просрочено обещаний"}, {"value", formatMoney(p.overduePromised)}, {"tone", tone::amber},
                                {"opens", !p.topReceivables.isEmpty()}, {"chevron", false}};
    if (p.promisedRestOfMonth > 0)
        cashRows << QVariantMap{{"label", "Обещано до конца месяца"}, {"value", formatMoney(p.promisedRestOfMonth)},
                                {"tone", tone::primary}, {"opens", false}, {"chevron", false}};
    v["cashRows"] = cashRows;
    v["cashHint"] = (p.receivedAllTime <= 0 && p.receivableTotal <= 0)
        ? QStringLiteral("Отмечайте платежи в заказах («получил предоплату 30 по Морозовым») — здесь появится касса.") : QString();

    // Chart: recognised against received.
    QVariantList rec, got;
    double top = 0;
    for (const auto &m : p.monthlyRecognised) {
        rec << m.amount;
        top = std::max(top, m.amount);
    }
    const bool sameLength = p.monthlyReceived.size() == p.monthlyRecognised.size();
    for (int i = 0; i < p.monthlyRecognised.size(); ++i) {
        const double x = sameLength ? p.monthlyReceived[i] : 0.0;
        got << x;
        top = std::max(top, x);
    }
    v["chartRecognised"] = rec;
    v["chartReceived"] = got;
    v["chartTop"] = top * 1.15;
    v["chartShown"] = top > 0;
    v["chartLabels"] = monthLabels(p);

    // Receivables sheet.
    QVariantList debtors;
    for (const auto &r : p.topReceivables)
        debtors << QVariantMap{{"orderId", r.orderId},
                               {"name", r.clientName.isEmpty() ? r.title : r.clientName},
                               {"line", r.maxOverdueDays < 1 ? r.title : r.title + QStringLiteral(" · просрочка ") + QString::number(r.maxOverdueDays) + QStringLiteral(" дн")},
                               {"late", r.maxOverdueDays >= 1},
                               {"owedText", formatMoney(r.owed)}};
    v["debtors"] = debtors;

    // Tax card.
    const TaxRegime &regime = findTaxRegime(p.taxSettings.mode);
    const double limit = regime.yearLimit;
    const double share = limit > 0 ? p.taxBaseYear / limit : 0;
    const QString limitTone = share >= 1 ? tone::red : share >= 0.8 ? tone::amber : tone::green;
    QVariantMap tax;
    tax["off"] = p.taxSettings.mode == QLatin1String("none");
    tax["shortName"] = regime.shortName;
    tax["totalText"] = formatMoney(p.taxEstimate.taxPlusContributions);
    tax["totalTone"] = p.taxEstimate.taxPlusContributions > 0 ? tone::primary : tone::secondary;
    tax["caption"] = p.taxEstimate.taxPlusContributions > 0 ? regime.title + QStringLiteral(" · база: ") + regime.baseText
                                                            : QStringLiteral("база пока пустая — отметьте платежи в заказах");
    QVariantList tl;
    for (const TaxLine &l : p.taxEstimate.lines)
        tl << QVariantMap{{"label", l.label}, {"amountText", formatMoney(l.amount)}, {"tone", l.amount < 0 ? tone::green : tone::secondary}};
    tax["lines"] = tl;
    tax["hasLimit"] = limit > 0;
    tax["limitLabel"] = QStringLiteral("Лимит режима ") + regime.shortName;
    tax["limitPercent"] = (share < 0.1 ? QString::number(share * 100, 'f', 1) : QString::number(roundHalfAway(share * 100))) + QLatin1Char('%');
    tax["limitPercentTone"] = share > 0 ? limitTone : tone::secondary;
    tax["limitTone"] = limitTone;
    tax["limitFill"] = std::clamp(share, 0.0, 1.0);
    tax["limitBase"] = QStringLiteral("База с 1 января: ") + formatMoney(p.taxBaseYear) + QStringLiteral(" из ") + formatMoney(limit);
    tax["limitBaseTone"] = share >= 0.8 ? limitTone : tone::secondary;
    tax["nextPayment"] = QString();
    if (!p.taxEstimate.payments.isEmpty()) {
        const TaxPayment &pay = p.taxEstimate.payments.first();
        const int d = daysUntilDue(pay, now);
        tax["nextPayment"] = pay.title + QStringLiteral(" — ") +
            (d < 0 ? QStringLiteral("просрочено") : d == 0 ? QStringLiteral("сегодня") : QStringLiteral("через ") + QString::number(d) + QStringLiteral(" дн"));
        tax["nextTone"] = d <= 7 ? tone::amber : tone::secondary;
    }
    tax["warnings"] = p.taxEstimate.warnings.mid(0, 2);
    v["tax"] = tax;

    // Economy card.
    QVariantList eco;
    eco << QVariantMap{{"label", "Деньги приходят за"},
                       {"value", p.avgPayDelayDays > 0 ? QString::number(roundHalfAway(p.avgPayDelayDays)) + QStringLiteral(" дн") : QStringLiteral("—")},
                       {"tone", p.avgPayDelayDays > 30 ? tone::amber : tone::primary}, {"caption", "от обещания до оплаты"}, {"opens", false}};
    eco << QVariantMap{{"label", "Загрузка"},
                       {"value", p.workSecondsThisMonth < 1 ? QStringLiteral("—") : QString::number(roundHalfAway(p.billableShareThisMonth * 100)) + QLatin1Char('%')},
                       {"tone", tone::primary}, {"caption", "оплачиваемых часов за месяц"}, {"opens", false}};
    eco << QVariantMap{{"label", "Безубыточность"},
                       {"value", p.breakEvenMonthlyRevenue > 0 ? formatMoney(p.breakEvenMonthlyRevenue) : QStringLiteral("—")},
                       {"tone", tone::primary}, {"caption", "продаж в месяц, чтобы покрыть постоянку"}, {"opens", false}};
    eco << QVariantMap{{"label", "Расходы бизнеса"}, {"value", formatMoney(p.overheadThisMonth)}, {"tone", tone::primary},
                       {"caption", "за месяц · аренда, подписки"}, {"opens", true}};
    v["economy"] = eco;

    // Forecast.
    const double f = p.expectedCashThisMonth;
    v["forecastText"] = formatMoney(f);
    v["forecast"] = f;
    v["forecastTone"] = f >= 0 ? tone::primary : tone::red;
    v["forecastSignTone"] = f >= 0 ? tone::green : tone::red;
    v["forecastEmpty"] = f <= 0 && p.overduePromised <= 0;
    v["forecastCurve"] = forecastCurve(f);
    auto signedCell = [](double x, const QString &colour) {
        return QVariantMap{{"text", formatMoneySigned(x)}, {"tone", x == 0 ? tone::secondary : colour}};
    };
    v["forecastCells"] = QVariantList{
        QVariantMap{{"label", "Пришло"}, {"cell", signedCell(p.receivedThisMonth, tone::green)}},
        QVariantMap{{"label", "Обещано"}, {"cell", signedCell(p.promisedRestOfMonth, tone::primary)}},
        QVariantMap{{"label", "Просрочено"}, {"cell", signedCell(-p.overduePromised, tone::red)}}};

    // Analysis.
    BusinessSnapshot snap;
    snap.income = p.profit.income;
    snap.expenses = p.profit.charged();
    snap.moneyInWork = p.incomeInWork;
    snap.activeCount = int(p.activeOrderCount);
    snap.monthlyInflow = p.avgMonthlyRecognisedIncome;
    snap.monthlyOutflow = p.avgMonthlyOwnExpenses;
    for (const Row &r : pageRows)
        snap.rows << OrderBalanceRow{r.value("title").toString(), r.value("client").toString(), r.value("income").toDouble(),
                                     r.value("expense").toDouble()};
    const BusinessAnalysis an = analyzeBusiness(snap);
    // Wrapped sentences: a figure never breaks across lines.
    v["analysisSummary"] = keepFiguresWhole(an.summary);
    QVariantList advice;
    for (const Advice &a : an.advice)
        advice << QVariantMap{{"text", keepFiguresWhole(a.text)},
                              {"tone", a.tone == AdviceTone::Good ? tone::green : a.tone == AdviceTone::Info ? tone::accent
                                           : a.tone == AdviceTone::Warn ? tone::amber : tone::red}};
    v["advice"] = advice;

    // Explanation sheet figures.
    // An added row reads "+…", a subtracted one "-…", a row with its own prefix ("= ") keeps the amount's sign.
    auto explain = [](const QString &label, double amount, bool positive, bool bold, const QString &prefix = QStringLiteral("\x01")) {
        const QString value = prefix != QStringLiteral("\x01") ? prefix + formatMoney(amount)
            : positive ? formatMoneySigned(std::abs(amount)) : formatMoney(-std::abs(amount));
        return QVariantMap{{"label", label}, {"value", value}, {"bold", bold}};
    };
    QVariantList ex;
    ex << explain(QStringLiteral("Признано за месяц"), monthTotals(p).income, true, false);
    ex << explain(QStringLiteral("Получено за месяц"), p.receivedThisMonth, true, false);
    if (p.transitReceivedThisMonth > 0)
        ex << explain(QStringLiteral("  из них транзит клиентов (не ваш доход)"), p.transitReceivedThisMonth, true, false, QStringLiteral("  "));
    ex << explain(QStringLiteral("Ждёт поступления"), p.receivableTotal, false, false);
    v["explainRows"] = ex;
    v["explainExample"] = QStringLiteral(
        "В заказе на 150 000 с вашим гонораром 30 000 доход — 30 000. Предоплата 75 000 — это 15 000 заработка и 60 000 чужих денег: каждый платёж делится в той же пропорции.");
    v["explainDefinitions"] = QStringList{
        QStringLiteral("ПРИЗНАНО — заработанное по сроку проекта: гонорар размазывается по дням от старта до сдачи. Отвечает на «сколько я зарабатываю»."),
        QStringLiteral("ПОЛУЧЕНО — фактические деньги по отмеченным платежам. Отвечает на «что с деньгами на руках»."),
        QStringLiteral("ЖДЁТ ПОСТУПЛЕНИЯ — гонорар минус получено: за кем бегать. Разрыв «признано ≠ получено» — это классика «прибыль есть, денег нет».")};
    v["feeMissingNote"] = p.ordersWithoutFee > 0
        ? QStringLiteral("В ") + QString::number(p.ordersWithoutFee) +
            QStringLiteral(" заказах указана одна сумма без гонорара — там приложение не знает, где ваш заработок, и считает доходом всё. Впишите гонорар, и цифры станут вашими.")
        : QString();
    v["explainCash"] = QVariantList{explain(QStringLiteral("Уже пришло в этом месяце"), p.receivedThisMonth, true, false),
                                    explain(QStringLiteral("Обещано до конца месяца (план-платежи)"), p.promisedRestOfMonth, true, false)};
    v["explainTotal"] = explain(QStringLiteral("Ожидается на счету"), f, true, true, QStringLiteral("= "));

    // Project rows.
    QVariantList rows;
    for (const Row &r : pageRows) {
        const double income = r.value("income").toDouble(), expense = r.value("expense").toDouble(), profit = r.value("profit").toDouble();
        const auto w = incomeExpenseWeights(income, expense);
        const QString client = r.value("client").toString();
        rows << QVariantMap{{"id", r.value("task").toMap().value("id")},
                            {"orderId", r.value("task").toMap().value("id")},
                            {"title", r.value("title")},
                            {"client", client},
                            {"avatarName", client.isEmpty() ? r.value("title").toString() : client},
                            {"profitText", formatMoney(profit)},
                            {"tone", profit >= 0 ? tone::green : tone::red},
                            {"bar", QVariantList{w.first, w.second}},
                            {"incomeText", QStringLiteral("Доход ") + formatMoney(income)},
                            {"expenseText", QStringLiteral("Расход ") + formatMoney(expense)}};
    }
    v["projects"] = rows;
    return v;
}

} // namespace tarvolen
