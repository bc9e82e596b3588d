#include "moneyviews.h"

#include "money/businessadvice.h"
#include "money/expenses.h"
#include "money/moneyfigures.h"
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

namespace {

QString str(const Row &r, const char *key) { return r.value(QString::fromLatin1(key)).toString(); }

// Sums per expense category in first-seen order; no category counts as "Прочее".
using CategorySums = QList<QPair<QString, double>>;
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

QVariantMap labelValue(const QString &label, const QString &value, const QString &colour = tone::primary)
{
    return QVariantMap{{"label", label}, {"value", value}, {"tone", colour}};
}

QVariantMap segment(const QString &colour, double value, const QString &label = {})
{
    return QVariantMap{{"tone", colour}, {"value", value}, {"label", label}};
}

// A stacked bar with its weights and a legend that leaves out entries of 0 or less.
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

} // namespace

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

// ---------------------------------------------------------------- expenses

bool expenseInPeriod(const Row &e, int period, const QDate &today)
{
    if (period == 3)
        return true;
    const QDateTime at = parseIsoInstant(str(e, "createdAt"));
    if (!at.isValid())
        return false;
    const QDate d = at.date();
    switch (period) {
    case 0: return d.year() == today.year() && d.month() == today.month();
    case 1: {
        const QDate prev = QDate(today.year(), today.month(), 1).addMonths(-1);
        return d.year() == prev.year() && d.month() == prev.month();
    }
    case 2: return d.year() == today.year();
    default: return true;
    }
}

int expenseGridColumns(double width) { return std::clamp(int(width / 560), 1, 3); }

QString expenseDeleteText(const Row &e)
{
    QString name = str(e, "title").trimmed();
    if (name.isEmpty())
        name = str(e, "category").trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Расход");
    return name + QStringLiteral(" на ") + formatMoney(parseAmount(e.value("amount"))) +
        QStringLiteral(". Прибыль заказа и налоговая база пересчитаются.");
}

QVariantMap expensesTabView(const Rows &expenses, const QHash<qint64, QString> &orderTitles, const MoneyPulse &pulse,
                            int kindFilter, int period, const QDate &today)
{
    static const QStringList phrases{QStringLiteral("за этот месяц"), QStringLiteral("за прошлый месяц"),
                                     QStringLiteral("с 1 января"), QStringLiteral("за всё время")};
    static const QStringList periodLabels{QStringLiteral("Этот месяц"), QStringLiteral("Прошлый"),
                                          QStringLiteral("Год"), QStringLiteral("Всё время")};
    static const QStringList descriptions{
        QStringLiteral("Все записанные расходы: наши проектные, постоянные и клиентские. Показано "),
        QStringLiteral("Расходы по заказам, оплаченные нами — они уменьшают прибыль заказа. Показано "),
        QStringLiteral("Постоянные расходы бизнеса: аренда, подписки, связь, техника. Показано "),
        QStringLiteral("Оплачено клиентом из его бюджета — в наши расходы и в налог НЕ входит. Показано ")};
    kindFilter = std::clamp(kindFilter, 0, 3);
    period = std::clamp(period, 0, 3);
    const QString phrase = phrases[period];

    double total = 0, own = 0, fixed = 0, client = 0;
    QVariantList rows;
    CategorySums byCategory;
    for (const Row &e : expenses) {
        const ExpenseKind kind = expenseKindOf(e, pulse.cancelledOrderIds);
        const bool kindOk = kindFilter == 0 || (kindFilter == 1 && kind == ExpenseKind::Project) ||
            (kindFilter == 2 && kind == ExpenseKind::Fixed) || (kindFilter == 3 && kind == ExpenseKind::ClientPaid);
        if (!kindOk || !expenseInPeriod(e, period, today))
            continue;
        const double amount = parseAmount(e.value("amount"));
        total += amount;
        if (kind == ExpenseKind::ClientPaid)
            client += amount;
        else
            own += amount;
        if (kind == ExpenseKind::Fixed)
            fixed += amount;
        addToCategory(byCategory, e, amount);

        bool okId = false;
        const qint64 taskId = e.value("taskId").toLongLong(&okId);
        const bool business = !okId || taskId == 0;
        QString second;
        const QDateTime at = parseIsoInstant(str(e, "createdAt"));
        if (at.isValid())
            second = formatDayMonth(at.date()) + QStringLiteral(" · ");
        const QString rawCat = str(e, "category");
        second += (e.value("category").isNull() || rawCat.isEmpty() ? QStringLiteral("Прочее") : rawCat) + QStringLiteral(" · ");
        second += business ? QStringLiteral("Постоянный расход")
                           : orderTitles.value(taskId, QStringLiteral("Заказ удалён"));
        QString title = str(e, "title").trimmed();
        if (title.isEmpty())
            title = rawCat;
        const bool clientPaid = kind == ExpenseKind::ClientPaid;
        rows << QVariantMap{{"id", e.value("id")},
                            {"title", title},
                            {"subtitle", second},
                            {"clientPaid", clientPaid},
                            {"business", business},
                            {"amountText", formatMoney(amount)},
                            {"tone", clientPaid ? tone::faded : tone::red},
                            {"opensOrder", !business && taskId >= 1},
                            {"orderId", business ? 0 : taskId},
                            {"deleteText", expenseDeleteText(e)}};
    }
    std::stable_sort(byCategory.begin(), byCategory.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QVariantList categories;
    for (const auto &c : byCategory)
        categories << QVariantMap{{"label", c.first}, {"value", c.second}, {"colour", "#FF5A6A"}};

    QVariantMap v;
    v["kindLabels"] = QStringList{QStringLiteral("Все"), QStringLiteral("Проектные"), QStringLiteral("Постоянные"),
                                  QStringLiteral("Клиентские")};
    v["periodLabels"] = periodLabels;
    v["kind"] = kindFilter;
    v["period"] = period;
    v["countText"] = pluralRu(rows.size(), QStringLiteral("запись"), QStringLiteral("записи"), QStringLiteral("записей")) +
        QStringLiteral(" · ") + formatMoney(total);
    v["description"] = descriptions[kindFilter] + phrase;
    v["rows"] = rows;
    const bool none = expenses.isEmpty();
    v["empty"] = rows.isEmpty();
    v["emptyTitle"] = none ? QStringLiteral("Здесь пока пусто") : QStringLiteral("В этом срезе записей нет");
    v["emptyText"] = none
        ? QStringLiteral("Расход можно записать голосом или текстом ассистенту: «аренда студии 40000» или «по проекту НеоСфера бензин 3000». Постоянные расходы нужны для точки безубыточности, проектные — для прибыли заказа.")
        : QStringLiteral("Расходы ") + phrase + QStringLiteral(" в этом разрезе не записаны, всего в базе ") +
            QString::number(expenses.size()) + QStringLiteral(". Снимите фильтр или переключите период.");
    v["showAllOffered"] = !none && !(period == 3 && kindFilter == 0);
    v["summaryCaption"] = periodLabels[period].toUpper();
    v["ownText"] = formatMoney(own);
    v["ownCaption"] = QStringLiteral("наших расходов ") + phrase;
    const double project = std::max(0.0, own - fixed);
    // The two own slices read as adding up to the own total above them.
    const QList<double> shownSplit = wholeRoublesAddingUp({project, fixed});
    v["split"] = stackedBar({segment(tone::red, project, QStringLiteral("по заказам")),
                             segment(tone::amber, fixed, QStringLiteral("постоянные")),
                             segment(tone::secondary, client, QStringLiteral("платит клиент"))});
    v["splitValues"] = QVariantList{QVariantMap{{"label", "по заказам"}, {"value", formatMoney(shownSplit[0])}},
                                    QVariantMap{{"label", "постоянные"}, {"value", formatMoney(shownSplit[1])}},
                                    QVariantMap{{"label", "платит клиент"}, {"value", formatMoney(client)}}};
    v["categories"] = categories;
    v["categoriesEmptyText"] = QStringLiteral("Нет записей за этот период");
    v["monthValues"] = doubles(pulse.monthlyOwnExpenses);
    v["monthLabels"] = monthLabels(pulse);
    return v;
}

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
    for (const Row &e : expenses) {
        if (isClientPayer(e.value("payer")))
            continue;
        const QDateTime at = parseIsoInstant(str(e, "createdAt"));
        if (!at.isValid() || at.date().year() != today.year() || at.date().month() != today.month())
            continue;
        const double a = parseAmount(e.value("amount"));
        T += a;
        addToCategory(cats, e, a);
    }
    QVariantMap went;
    bool anyMonthExpense = false;
    for (const Row &e : expenses) {
        const QDateTime at = parseIsoInstant(str(e, "createdAt"));
        if (!isClientPayer(e.value("payer")) && at.isValid() && at.date().year() == today.year() &&
            at.date().month() == today.month())
            anyMonthExpense = true;
    }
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

namespace {
QVariantList whatIfRows(const QList<RegimeTotal> &list, const QString &mode, bool &hasCurrent)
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
                cmp = QStringLiteral("столько же");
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
} // namespace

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
            rows = whatIfRows(list, s.mode, hasCurrent);
    }
    v["whatIfShown"] = hasCurrent && !rows.isEmpty();
    v["whatIf"] = rows;
    v["whatIfText"] = QStringLiteral("База ") + formatMoney(p.taxBaseYear) +
        QStringLiteral(" с 1 января. Это арифметика, а не совет: у режимов разные условия входа, отчётность и взносы. Режимы, в лимит которых вы уже не влезаете, в список не берутся.");
    return v;
}

// ---------------------------------------------------------------- reconciliation

int findingColumns(double width) { return std::clamp(int(std::floor((width + 16) / 776)), 1, 3); }

QVariantMap findingMap(const AdvisorFinding &f, int index)
{
    QVariantList actions;
    for (const FindingAction &a : f.actions)
        actions << QVariantMap{{"id", a.id}, {"label", a.label}, {"sayText", a.sayText}, {"inputHint", a.inputHint},
                               {"destructive", a.destructive}};
    return QVariantMap{{"index", index}, {"id", f.id}, {"key", findingKey(f)}, {"title", f.title}, {"body", f.body},
                       {"level", levelName(f.level)}, {"orderId", f.orderId}, {"actions", actions}};
}

QVariantMap checkTabView(const QList<AdvisorFinding> &findings, bool failed, int columns)
{
    struct G { ObsLevel level; const char *title; const char *subtitle; };
    static const G groups[] = {{ObsLevel::Alert, "ИСКАЖАЕТ ДЕНЬГИ", "из-за этого врут прибыль и налог"},
                               {ObsLevel::Warn, "РАСХОЖДЕНИЯ", "записи спорят друг с другом"},
                               {ObsLevel::Hint, "ПОДСКАЗКИ", "не срочно, но стоит закрыть"}};
    columns = std::clamp(columns, 1, 3);
    QVariantList out;
    for (const G &g : groups) {
        QVariantList items;
        for (int i = 0; i < findings.size(); ++i)
            if (findings[i].level == g.level)
                items << findingMap(findings[i], i);
        if (items.isEmpty())
            continue;
        const int n = int(items.size());
        const int per = (n + columns - 1) / columns;
        QVariantList cols;
        for (int j = 0; j < columns; ++j)
            cols << QVariant(items.mid(j * per, per));
        out << QVariantMap{{"title", QString::fromUtf8(g.title) + QStringLiteral(" · ") + QString::number(n)},
                           {"subtitle", QString::fromUtf8(g.subtitle)},
                           {"level", levelName(g.level)},
                           {"columns", cols}};
    }
    QVariantMap v;
    v["count"] = int(findings.size());
    v["groups"] = out;
    v["failed"] = failed;
    // A check that could not run never claims that everything agrees.
    v["allClear"] = !failed && findings.isEmpty();
    v["failedTitle"] = kCheckFailedTitle;
    v["failedText"] = kCheckFailedText;
    return v;
}

QVariantMap checkPanelView(const QList<AdvisorFinding> &findings, bool failed, int hiddenCount)
{
    struct G { ObsLevel level; const char *title; const char *colour; };
    static const G groups[] = {{ObsLevel::Alert, "Срочно — врёт про деньги", "#FF5A6A"},
                               {ObsLevel::Warn, "Стоит закрыть", "#F5A623"},
                               {ObsLevel::Hint, "Пробелы в данных", "#6E59F0"}};
    int counts[3] = {0, 0, 0};
    for (const auto &f : findings)
        ++counts[int(f.level)];
    QVariantList out;
    for (const G &g : groups) {
        QVariantList items;
        for (int i = 0; i < findings.size(); ++i)
            if (findings[i].level == g.level)
                items << findingMap(findings[i], i);
        if (!items.isEmpty())
            out << QVariantMap{{"title", QString::fromUtf8(g.title)}, {"badge", QString::number(items.size())},
                               {"colour", QString::fromUtf8(g.colour)}, {"items", items}};
    }
    const int n = int(findings.size());
    QVariantMap v;
    v["failed"] = failed;
    v["groups"] = out;
    v["count"] = n;
    v["colour"] = failed ? QStringLiteral("#F5A623")
        : n == 0         ? QStringLiteral("#23C98C")
        : counts[0] > 0  ? QStringLiteral("#FF5A6A")
        : counts[1] > 0  ? QStringLiteral("#F5A623")
                         : QStringLiteral("#6E59F0");
    v["allClear"] = !failed && n == 0;
    v["headline"] = failed ? kCheckFailedTitle : QStringLiteral("Всё сходится");
    v["clearText"] = failed ? kCheckFailedText : QStringLiteral("Статусы, суммы и сроки сошлись — расхождений не нашёл.");
    const QString many = pluralRu(n, QStringLiteral("расхождение не сходится"), QStringLiteral("расхождения не сходятся"),
                                  QStringLiteral("расхождений не сходится"));
    v["countWords"] = many.mid(many.indexOf(QLatin1Char(' ')) + 1);
    QVariantList counters;
    auto word = [](int i, int c) {
        const qint64 r10 = c % 10, r100 = c % 100;
        const bool one = r10 == 1 && r100 != 11;
        if (i == 0)
            return one ? QStringLiteral("срочное") : QStringLiteral("срочных");
        if (i == 1)
            return QStringLiteral("к закрытию");
        const QString s = pluralRu(c, QStringLiteral("пробел"), QStringLiteral("пробела"), QStringLiteral("пробелов"));
        return s.mid(s.indexOf(QLatin1Char(' ')) + 1);
    };
    for (int i = 0; i < 3; ++i)
        if (counts[i] > 0)
            counters << QVariantMap{{"colour", QString::fromUtf8(groups[i].colour)},
                                    {"text", QString::number(counts[i]) + QLatin1Char(' ') + word(i, counts[i])}};
    v["counters"] = counters;
    v["hiddenCount"] = hiddenCount;
    v["hiddenText"] = hiddenCount == 1 ? QStringLiteral("Показать 1 скрытую проверку")
                                       : QStringLiteral("Показать ") + QString::number(hiddenCount) + QStringLiteral(" скрытых проверок");
    return v;
}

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

// ---------------------------------------------------------------- scheme

QString regimeRateLabel(const QString &code)
{
    static const QHash<QString, QString> labels{{"npd", "4–6%"}, {"usn6", "6%"}, {"usn15", "15%"}, {"ausn8", "8%"},
                                                {"ausn20", "20%"}, {"psn", "фикс"}, {"ndfl", "13–22%"}};
    return labels.value(code);
}

TaxSettings applyStatusChoice(TaxSettings s, const QString &status)
{
    s.status = status;
    const QList<TaxRegime> allowed = regimesForStatus(status);
    const bool keeps = std::any_of(allowed.begin(), allowed.end(), [&](const TaxRegime &r) { return r.code == s.mode; });
    if (!keeps && !allowed.isEmpty())
        s.mode = allowed.first().code;
    return s;
}

QVariantMap taxSchemeView(const TaxSettings &s, const std::optional<MoneyPulse> &pulse, const QDateTime &now)
{
    static const QList<QStringList> statuses{
        {"self", "Самозанятый", "зарегистрирован в «Мой налог», без ИП"},
        {"ip", "ИП", "есть ОГРНИП, платите взносы за себя"},
        {"ipNpd", "ИП на НПД", "ИП, но налог платите как самозанятый"},
        {"physical", "Пока без статуса", "работаете как физлицо, статус не оформлен"}};
    QVariantMap v;
    QVariantList st;
    for (const auto &o : statuses)
        st << QVariantMap{{"code", o[0]}, {"title", o[1]}, {"description", o[2]}, {"selected", s.status == o[0]}};
    v["statuses"] = st;
    QVariantList regimes;
    for (const TaxRegime &r : regimesForStatus(s.status)) {
        const bool none = r.code == QLatin1String("none");
        regimes << QVariantMap{{"code", r.code}, {"title", r.title}, {"short", none ? QString() : regimeRateLabel(r.code)},
                               {"description", r.whoFits}, {"third", none ? QString() : QStringLiteral("База: ") + r.baseText},
                               {"selected", s.mode == r.code}};
    }
    v["regimes"] = regimes;
    const TaxRegime &R = findTaxRegime(s.mode);
    const bool off = s.mode == QLatin1String("none");
    QVariantList fine;
    auto field = [](const QString &key, const QString &label, double value, const QString &hint) {
        return QVariantMap{{"key", key}, {"label", label}, {"initial", value > 0 ? formatAmountPlain(value) : QString()}, {"hint", hint}};
    };
    if (!off) {
        if (s.mode == QLatin1String("npd"))
            fine << field("npdDeduction", QStringLiteral("Остаток бонуса новичка"), s.npdDeduction,
                          QStringLiteral("Стартовый вычет ") + formatMoney(10000) +
                              QStringLiteral(" снижает ставку на 1 пункт (6% → 4%, 4% → 3%), пока не потрачен. Посмотреть остаток можно в приложении «Мой налог»."));
        if (s.mode == QLatin1String("usn6") || s.mode == QLatin1String("usn15"))
            fine << field("regionRate", QStringLiteral("Ставка вашего региона, %"), s.regionRate,
                          QStringLiteral("Регионы вправе снижать ставку УСН: «доходы» до 1%, «доходы минус расходы» до 5%. Оставьте 0 — посчитаем по федеральной (") +
                              (s.mode == QLatin1String("usn6") ? QStringLiteral("6") : QStringLiteral("15")) + QStringLiteral("%)."));
        if (s.mode == QLatin1String("psn"))
            fine << field("patentCost", QStringLiteral("Стоимость патента за год, ₽"), s.patentCost,
                          QStringLiteral("Патент стоит фиксированную сумму независимо от выручки. Точную цифру считает калькулятор ФНС по вашему виду деятельности и региону."));
        if (isEntrepreneurStatus(s) && R.withContributions)
            fine << field("contributionsPaid", QStringLiteral("Взносов уплачено в этом году, ₽"), s.contributionsPaid,
                          QStringLiteral("Фиксированные взносы ИП за 2026 год — ") + formatMoney(taxrules::kFixedContributions) +
                              QStringLiteral(" плюс 1% с дохода свыше ") + formatMoney(taxrules::kOnePercentThreshold) +
                              QStringLiteral(". На УСН «доходы» уплаченные взносы уменьшают налог — вплоть до нуля, если работаете один."));
    }
    v["fine"] = fine;
    v["floorStep"] = off ? QStringLiteral("3") : QStringLiteral("4");
    v["floorFields"] = QVariantList{
        field("desiredIncome", QStringLiteral("Хочу зарабатывать, ₽/мес"), s.desiredIncome, QStringLiteral("Чистыми себе на руки, после налога и расходов дела.")),
        field("billableHours", QStringLiteral("Продаваемых часов в месяц"), s.billableHours, QStringLiteral("Сколько часов в месяц реально уходит в оплачиваемую работу."))};
    v["off"] = off;
    v["shortName"] = R.shortName;
    TaxEstimate E;
    if (pulse) {
        TaxEstimateOptions opt;
        opt.ordersWithoutFee = int(std::min<qint64>(pulse->ordersWithoutFee, 1 << 30));
        opt.now = now;
        E = estimateTax(s, pulse->taxBaseFromCompanies, pulse->taxBaseFromPersons, pulse->ownExpensesThisYear,
                        pulse->taxBaseYear, pulse->taxBaseMonths, opt);
    }
    const double base = pulse ? pulse->taxBaseYear : 0;
    v["totalText"] = formatMoney(E.taxPlusContributions);
    v["baseLine"] = QStringLiteral("с налоговой базы ") + formatMoney(base) + QStringLiteral(" за год · фактически ") +
        oneDecimal(E.effectiveRate, QLatin1Char('.')) + QLatin1Char('%');
    QVariantList lines;
    for (const TaxLine &l : E.lines)
        lines << QVariantMap{{"label", l.label}, {"amountText", formatMoney(l.amount)}, {"note", l.note}, {"tone", l.amount < 0 ? tone::green : tone::primary}};
    v["lines"] = lines;
    const double floor = computeRateFloor(s, pulse ? pulse->fixedCostsPerMonth : 0);
    v["floorText"] = floor > 0 ? formatMoney(floor) + QStringLiteral("/ч") : QString();
    QVariantList pays;
    for (int i = 0; i < E.payments.size() && i < 3; ++i) {
        const int d = daysUntilDue(E.payments[i], now);
        pays << QVariantMap{{"title", E.payments[i].title}, {"note", E.payments[i].note},
                            {"due", d < 0 ? QStringLiteral("просрочено") : d > 0 ? QStringLiteral("через ") + QString::number(d) + QStringLiteral(" дн") : QStringLiteral("сегодня")},
                            {"tone", d < 8 ? tone::amber : tone::secondary}};
    }
    v["payments"] = pays;
    v["warnings"] = E.warnings;
    bool hasCurrent = false;
    QVariantList rows;
    if (pulse && pulse->taxBaseYear > 0)
        rows = whatIfRows(compareRegimes(s, pulse->taxBaseFromCompanies, pulse->taxBaseFromPersons,
                                         pulse->ownExpensesThisYear, pulse->taxBaseYear, pulse->taxBaseMonths),
                          s.mode, hasCurrent);
    if (!hasCurrent)
        for (auto &r : rows) {
            QVariantMap m = r.toMap();
            m["comparison"] = QString();
            r = m;
        }
    v["whatIfShown"] = pulse && pulse->taxBaseYear > 0;
    v["whatIf"] = rows;
    return v;
}

// ---------------------------------------------------------------- order money block

QVariantMap orderMoneyBlockView(const Row &order, const Rows &expenses, double P)
{
    const OrderMoneySplit f = splitOrderMoney(order, expenses);
    QVariantList rows;
    auto row = [&](const QString &label, const QString &value, const QString &colour, bool dimmed = false) {
        rows << QVariantMap{{"label", label}, {"value", value}, {"tone", colour}, {"dimmed", dimmed}};
    };
    if (f.transit) {
        row(QStringLiteral("Бюджет клиента"), formatMoney(f.budget), tone::primary);
        row(QStringLiteral("Наш гонорар"), formatMoney(f.fee), tone::primary);
        row(QStringLiteral("Бюджет под расходы"), formatMoney(f.expenseBudget), tone::primary, true);
        if (f.own + f.clientPaid > 0)
            row(QStringLiteral("Расходы проекта"), formatMoney(-(f.own + f.clientPaid)), tone::red);
        if (f.clientPaid > 0 && f.own > 0)
            row(QStringLiteral("из них оплачено клиентом"), formatMoney(f.clientPaid), tone::primary, true);
        row(QStringLiteral("Свободно в бюджете"), formatMoney(f.freeLeft), f.freeLeft > 0 ? tone::violet : tone::faded);
        if (f.overspend > 0)
            row(QStringLiteral("Перерасход сверх бюджета"), formatMoney(-f.overspend), tone::red);
    } else {
        if (f.hasFee)
            row(QStringLiteral("Бюджет клиента"), formatMoney(f.budget), tone::primary, true);
        else
            row(QStringLiteral("Сумма заказа"), formatMoney(f.budget), tone::primary);
        if (f.hasFee)
            row(QStringLiteral("Наш гонорар"), formatMoney(f.fee), tone::primary);
        row(f.clientPaid > 0 ? QStringLiteral("Наши расходы") : QStringLiteral("Расходы"), formatMoney(-f.own),
            f.own > 0 ? tone::red : tone::faded);
        if (f.clientPaid > 0)
            row(QStringLiteral("Оплачивает клиент"), formatMoney(f.clientPaid), tone::primary, true);
    }
    QVariantMap v;
    v["rows"] = rows;
    v["caption"] = f.transit ? (f.overspend > 0 ? QStringLiteral("Потрачено больше бюджета — разница легла на гонорар")
                                : f.freeLeft > 0 ? QStringLiteral("Свободно в бюджете — можно перераспределить")
                                                 : QStringLiteral("Бюджет израсходован ровно, гонорар цел"))
                             : QString();
    v["resultLabel"] = f.overspend <= 0 ? QStringLiteral("Ваш доход") : f.net > 0 ? QStringLiteral("Чистыми")
        : f.net == 0 ? QStringLiteral("В ноль") : QStringLiteral("Убыток");
    v["resultText"] = formatMoney(f.net);
    v["resultColour"] = f.overspend <= 0 ? QStringLiteral("#6E59F0") : f.net > 0 ? QStringLiteral("#23C98C")
        : f.net == 0 ? QStringLiteral("#8E8CA8") : QStringLiteral("#FF5A6A");
    v["afterTax"] = P > 0 ? QStringLiteral("После налога ") + formatAmountPlain(P) + QStringLiteral("%: ") + formatMoney(f.net - f.income * P / 100)
                          : QString();
    v["closing"] = f.transit ? QStringLiteral("Гонорар защищён: расходы идут из бюджета клиента, не из него")
        : f.hasFee ? QStringLiteral("Доход считается по нашему гонорару, не по бюджету клиента") : QString();
    QVariantList ex;
    for (const Row &e : expenses) {
        const bool client = isClientPayer(e.value("payer"));
        const QString title = str(e, "title");
        const double a = parseAmount(e.value("amount"));
        ex << QVariantMap{{"id", e.value("id")},
                          {"title", title.isEmpty() ? str(e, "category") : title},
                          {"category", title.isEmpty() ? QString() : str(e, "category")},
                          {"amountText", formatMoney(client ? a : -a)},
                          {"clientPaid", client},
                          {"rawTitle", title},
                          {"rawCategory", str(e, "category")},
                          {"amountPlain", formatAmountPlain(a)}};
    }
    v["expenses"] = ex;
    v["transit"] = f.transit;
    return v;
}

} // namespace tarvolen
