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
        field("billableHours", QStringLiteral("Продаваемых часов в месяц"), s.billableHours, QStringLiteral("Не 160. У фрилансера реально оплачиваемых 60–100: остальное съедают переговоры, правки, поиск заказов и бумажки."))};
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
                            {"tone", d < 8 ? tone::amber : tone::secondary},
                            {"iconTone", d < 8 ? tone::amber : tone::faded}};
    }
    v["payments"] = pays;
    v["warnings"] = E.warnings;
    bool hasCurrent = false;
    QVariantList rows;
    if (pulse && pulse->taxBaseYear > 0)
        rows = whatIfRows(compareRegimes(s, pulse->taxBaseFromCompanies, pulse->taxBaseFromPersons,
                                         pulse->ownExpensesThisYear, pulse->taxBaseYear, pulse->taxBaseMonths),
                          s.mode, hasCurrent, QStringLiteral("то же самое"));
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

} // namespace tarvolen
