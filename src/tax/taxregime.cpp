#include "taxregime.h"

#include "platform/clock.h"
#include "ui/format/moneyformat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolen {

using namespace taxrules;

namespace {

double finite(double x) { return std::isfinite(x) ? x : 0.0; }

QList<TaxRegime> buildTable()
{
    auto row = [](const char *code, const char *title, const char *shortName, const char *whoFits,
                  const char *baseText, bool forEntrepreneur, bool withContributions, double yearLimit) {
        return TaxRegime{QString::fromUtf8(code),     QString::fromUtf8(title),   QString::fromUtf8(shortName),
                         QString::fromUtf8(whoFits),  QString::fromUtf8(baseText), forEntrepreneur,
                         withContributions,           yearLimit};
    };
    return {
        row("npd", "Самозанятость · НПД", "НПД", "работаете один, без сотрудников, доход до 2,4 млн в год",
            "ваш гонорар (деньги клиента на расходы — не доход)", false, false, 2400000),
        row("usn6", "ИП · УСН «доходы»", "УСН 6%", "расходов мало, доход в основном ваша работа",
            "все поступления на счёт", true, true, 450000000),
        row("usn15", "ИП · УСН «доходы минус расходы»", "УСН 15%",
            "расходы больше 60% дохода: техника, подряд, аренда", "доходы минус подтверждённые расходы", true, true,
            450000000),
        row("ausn8", "ИП · АУСН «доходы»", "АУСН 8%", "ставка выше, зато нет взносов и отчётности",
            "все поступления на счёт", true, false, 60000000),
        row("ausn20", "ИП · АУСН «доходы минус расходы»", "АУСН 20%",
            "расходов много и не хочется взносов и отчётности", "доходы минус расходы", true, false, 60000000),
        row("psn", "ИП · Патент", "Патент", "стоимость известна заранее и не зависит от выручки",
            "фиксированная стоимость патента", true, true, 20000000),
        row("ndfl", "НДФЛ · без спецрежима", "НДФЛ", "ИП на общей системе или работа без статуса",
            "доход по прогрессивной шкале 13–22%", false, false, 0),
        row("none", "Не считать", "выкл", "налоговые блоки скрываются, резерв не считается", "база не считается",
            false, false, 0),
    };
}

struct NdflStep
{
    double upTo;
    double rate;
};

const NdflStep kNdflSteps[] = {
    {2400000, 13}, {5000000, 15}, {20000000, 18}, {50000000, 20}, {std::numeric_limits<double>::infinity(), 22},
};

QDate dayOfMonthOrNext(const QDate &today, int day)
{
    const QDate thisMonth(today.year(), today.month(), day);
    return today.day() <= day ? thisMonth : thisMonth.addMonths(1);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 == 1 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

QString plainWhole(double rounded)
{
    return QString::number(rounded, 'f', 0);
}

} // namespace

const QList<TaxRegime> &taxRegimes()
{
    static const QList<TaxRegime> table = buildTable();
    return table;
}

const TaxRegime &findTaxRegime(const QString &code)
{
    for (const TaxRegime &r : taxRegimes())
        if (r.code == code)
            return r;
    return taxRegimes().first();
}

bool isKnownTaxMode(const QString &code)
{
    return std::any_of(taxRegimes().begin(), taxRegimes().end(), [&](const TaxRegime &r) { return r.code == code; });
}

bool isTaxOff(const TaxSettings &s) { return s.mode == QLatin1String("none"); }

bool isEntrepreneurStatus(const TaxSettings &s)
{
    return s.status == QLatin1String("ip") || s.status == QLatin1String("ipNpd");
}

bool owesOwnContributions(const TaxSettings &s)
{
    if (!isEntrepreneurStatus(s))
        return false;
    if (s.mode == QLatin1String("ndfl"))
        return true;
    return isKnownTaxMode(s.mode) && findTaxRegime(s.mode).withContributions;
}

double regimeRate(const TaxSettings &s)
{
    if (finite(s.regionRate) > 0)
        return s.regionRate;
    if (s.mode == QLatin1String("usn6"))
        return 6;
    if (s.mode == QLatin1String("usn15"))
        return 15;
    if (s.mode == QLatin1String("ausn8"))
        return 8;
    if (s.mode == QLatin1String("ausn20"))
        return 20;
    if (s.mode == QLatin1String("npd"))
        return 6;
    return 0;
}

double taxPercentForClient(const TaxSettings &s, bool isCompany)
{
    if (s.mode == QLatin1String("none") || s.mode == QLatin1String("psn"))
        return 0;
    if (s.mode == QLatin1String("npd"))
        return isCompany ? 6 : 4;
    if (s.mode == QLatin1String("ndfl"))
        return kNdflSteps[0].rate;
    return regimeRate(s);
}

int calendarMonthsTouched(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return 1;
    return (to.year() - from.year()) * 12 + (to.month() - from.month()) + 1;
}

double computeNdflProgressive(double income)
{
    income = finite(income);
    if (income <= 0)
        return 0;
    double tax = 0;
    double lower = 0;
    for (const NdflStep &step : kNdflSteps) {
        if (income <= lower)
            break;
        tax += (std::min(income, step.upTo) - lower) * step.rate / 100.0;
        lower = step.upTo;
    }
    return tax;
}

QDate nextUsnAdvanceDate(const QDateTime &now)
{
    const QDate today = now.date();
    for (int month : {4, 7, 10}) {
        const QDate d(today.year(), month, 28);
        if (d >= today)
            return d;
    }
    return QDate(today.year() + 1, 4, 28);
}

QList<TaxPayment> buildTaxSchedule(const TaxSettings &s, const QDateTime &now, std::optional<double> previousMonthTax,
                                   double contributionsDue, double tax)
{
    QList<TaxPayment> out;
    if (s.mode == QLatin1String("none"))
        return out;
    const QDate today = now.date();
    const double monthly = previousMonthTax ? finite(*previousMonthTax) : tax;
    if (s.mode == QLatin1String("npd")) {
        out << TaxPayment{QStringLiteral("Налог НПД"), dayOfMonthOrNext(today, 28), monthly,
                          previousMonthTax
                              ? QStringLiteral("за прошлый месяц, начисление придёт в «Мой налог» до 12 числа")
                              : QStringLiteral("с базы с 1 января, начисление придёт в «Мой налог» до 12 числа")};
    } else if (s.mode == QLatin1String("ausn8") || s.mode == QLatin1String("ausn20")) {
        out << TaxPayment{QStringLiteral("Налог АУСН"), dayOfMonthOrNext(today, 25), monthly,
                          previousMonthTax ? QStringLiteral("за прошлый месяц: считает налоговая сама, платить до 25 числа")
                                           : QStringLiteral("считает налоговая сама, платить до 25 числа каждого месяца")};
    } else if (s.mode == QLatin1String("usn6") || s.mode == QLatin1String("usn15")) {
        out << TaxPayment{QStringLiteral("Аванс УСН"), nextUsnAdvanceDate(now), tax,
                          QStringLiteral("авансы платят до 28 апреля, 28 июля и 28 октября")};
    } else if (s.mode == QLatin1String("psn")) {
        out << TaxPayment{QStringLiteral("Оплата патента"), QDate(today.year(), 12, 31), finite(s.patentCost),
                          QStringLiteral("патент до 6 месяцев — целиком до конца срока; длиннее — треть в первые 90 дней")};
    } else if (s.mode == QLatin1String("ndfl")) {
        out << TaxPayment{QStringLiteral("НДФЛ за год"), QDate(today.year() + 1, 7, 15), tax,
                          QStringLiteral("декларация 3-НДФЛ до 30 апреля, оплата до 15 июля")};
    }
    if (owesOwnContributions(s)) {
        // What was paid goes to the fixed part first, then to the 1% part;
        // each row shows what is still owed of its own part. The fixed part
        // stays listed when paid in full, at 0, so the year's calendar keeps it.
        const double due = std::max(finite(contributionsDue), 0.0);
        const double fixedOwed = std::min(std::max(kFixedContributions - std::max(finite(s.contributionsPaid), 0.0), 0.0), due);
        const double onePercentOwed = due - fixedOwed;
        out << TaxPayment{QStringLiteral("Взносы ИП, фиксированная часть"), QDate(today.year(), 12, 28), fixedOwed,
                          QStringLiteral("платится раз в год до 28 декабря, можно частями")};
        if (onePercentOwed > 0)
            out << TaxPayment{QStringLiteral("Взносы ИП, 1% свыше 300 тыс."), QDate(today.year() + 1, 7, 1),
                              onePercentOwed, QStringLiteral("считается по итогам года, платится до 1 июля следующего")};
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TaxPayment &a, const TaxPayment &b) { return a.dueDate < b.dueDate; });
    return out;
}

TaxEstimate estimateTax(const TaxSettings &s, double incomeCompanies, double incomePersons, double expenses,
                        double yearIncome, int periodMonths, const TaxEstimateOptions &options)
{
    TaxEstimate e;
    if (s.mode == QLatin1String("none"))
        return e;
    incomeCompanies = finite(incomeCompanies);
    incomePersons = finite(incomePersons);
    expenses = finite(expenses);
    yearIncome = finite(yearIncome);
    const QDateTime now = options.now.isValid() ? options.now : Clock::instance().now();
    const double g = incomeCompanies + incomePersons;
    const TaxRegime &R = findTaxRegime(s.mode);
    const double C = yearIncome > 0 ? yearIncome : g;

    if (!isKnownTaxMode(s.mode))
        e.warnings << QStringLiteral("Режим налога «%1» не распознан — выберите режим в настройках налогов, пока налог не считается.")
                          .arg(s.mode);

    // The year's own contributions, needed before the regime part: on usn6 a
    // sole trader's tax is cut by them.
    const bool withContributions = owesOwnContributions(s);
    double contributionsTotal = 0;
    if (withContributions) {
        const double onePercent = C > kOnePercentThreshold ? std::min((C - kOnePercentThreshold) / 100.0, kOnePercentCap) : 0.0;
        contributionsTotal = kFixedContributions + onePercent;
    }

    double T = 0;
    const double r = regimeRate(s);
    if (s.mode == QLatin1String("npd")) {
        const double D = std::max(finite(s.npdDeduction), 0.0);
        const double taxPersons = incomePersons * 4 / 100.0;
        const double taxCompanies = incomeCompanies * 6 / 100.0;
        const double usable = (taxPersons - incomePersons * 3 / 100.0) + (taxCompanies - incomeCompanies * 4 / 100.0);
        const double used = std::min(usable, D);
        if (incomeCompanies > 0)
            e.lines << TaxLine{QStringLiteral("С компаний и ИП"), incomeCompanies, QStringLiteral("ставка ") + formatRatePercent(6)};
        if (incomePersons > 0)
            e.lines << TaxLine{QStringLiteral("С физлиц"), incomePersons, QStringLiteral("ставка ") + formatRatePercent(4)};
        if (used > 0)
            e.lines << TaxLine{QStringLiteral("Бонус новичка"), -used,
                               QStringLiteral("вычет гасит эту часть налога; остаток бонуса ") + formatRubles(D - used)};
        T = taxPersons + taxCompanies - std::max(used, 0.0);
    } else if (s.mode == QLatin1String("usn6")) {
        e.lines << TaxLine{QStringLiteral("Поступления на счёт"), g,
                           QStringLiteral("ставка ") + formatRatePercent(r) + QStringLiteral(" со всего оборота")};
        T = r * g / 100.0;
        if (withContributions) {
            // Since 2023 the year's own contributions cut the tax whether
            // already paid or still due.
            const double cut = std::max(std::min(contributionsTotal, T), 0.0);
            if (cut > 0) {
                e.lines << TaxLine{QStringLiteral("Минус взносы за себя"), -cut,
                                   QStringLiteral("на УСН «доходы» взносы за себя за год уменьшают налог")};
                T -= cut;
            }
        } else if (finite(s.contributionsPaid) > 0) {
            const double cut = std::min(s.contributionsPaid, T);
            e.lines << TaxLine{QStringLiteral("Минус уплаченные взносы"), -cut,
                               QStringLiteral("на УСН «доходы» взносы за себя уменьшают налог")};
            T -= cut;
        }
    } else if (s.mode == QLatin1String("usn15")) {
        const double base = std::max(g - expenses, 0.0);
        const double raw = r * base / 100.0;
        const double minimum = g / 100.0;
        T = raw > minimum ? raw : minimum;
        e.lines << TaxLine{QStringLiteral("Доходы минус расходы"), base,
                           QStringLiteral("ставка ") + formatRatePercent(r) + QStringLiteral(" с разницы")};
        if (raw <= minimum && g > 0)
            e.lines << TaxLine{QStringLiteral("Минимальный налог"), minimum,
                               QStringLiteral("на этом режиме платят не меньше ") + formatRatePercent(1) +
                                   QStringLiteral(" с дохода")};
    } else if (s.mode == QLatin1String("ausn8")) {
        e.lines << TaxLine{QStringLiteral("Поступления на счёт"), g,
                           QStringLiteral("ставка ") + formatRatePercent(r) + QStringLiteral(", взносы за себя нулевые")};
        T = r * g / 100.0;
    } else if (s.mode == QLatin1String("ausn20")) {
        const double base = std::max(g - expenses, 0.0);
        e.lines << TaxLine{QStringLiteral("Доходы минус расходы"), base,
                           QStringLiteral("ставка ") + formatRatePercent(r) + QStringLiteral(", взносы за себя нулевые")};
        T = r * base / 100.0;
    } else if (s.mode == QLatin1String("psn")) {
        const double cost = finite(s.patentCost);
        e.lines << TaxLine{QStringLiteral("Стоимость патента"), cost, QStringLiteral("фиксирована на год, от выручки не зависит")};
        if (cost <= 0)
            e.warnings << QStringLiteral("Не указана стоимость патента — впишите её в настройках налогов, иначе считать нечего.");
        T = cost / 12.0 * std::clamp(periodMonths, 1, 12);
    } else if (s.mode == QLatin1String("ndfl")) {
        T = computeNdflProgressive(g);
        e.lines << TaxLine{QStringLiteral("Доход за год"), g, QStringLiteral("прогрессия 13–22%: каждая ступень считается отдельно")};
    }
    if (!(T > 0))
        T = 0;

    double due = 0;
    if (withContributions) {
        e.lines << TaxLine{QStringLiteral("Взносы ИП за себя"), contributionsTotal,
                           QStringLiteral("фиксированные ") + formatRubles(kFixedContributions) +
                               QStringLiteral(" + 1% с дохода свыше ") + formatRubles(kOnePercentThreshold)};
        due = std::max(contributionsTotal - finite(s.contributionsPaid), 0.0);
    }

    const double Y = C;
    if (R.yearLimit > 0) {
        const double share = Y / R.yearLimit;
        // The regime is lost only above its limit; at the limit it is still kept.
        if (share > 1)
            e.warnings << QStringLiteral("Лимит режима ") + R.shortName + QStringLiteral(" превышен (") + formatRubles(Y) +
                              QStringLiteral(" из ") + formatRubles(R.yearLimit) +
                              QStringLiteral("). Режим слетает — нужно менять систему налогообложения.");
        else if (share >= kLimitWarningShare)
            e.warnings << QStringLiteral("Использовано ") + plainWhole(std::round(share * 100)) + QStringLiteral("% лимита ") +
                              R.shortName + QStringLiteral(" — до потолка ") + formatRubles(R.yearLimit - Y) +
                              QStringLiteral(". Готовьте переход.");
    }
    if ((s.mode == QLatin1String("usn6") || s.mode == QLatin1String("usn15")) && Y >= kVatThreshold)
        e.warnings << QStringLiteral("Доход перевалил за ") + formatRubles(kVatThreshold) +
                          QStringLiteral(" — с этого момента на УСН появляется НДС. Нужен бухгалтер.");
    const int n = options.ordersWithoutFee;
    if (n > 0) {
        const bool one = n % 10 == 1 && !(n % 100 >= 11 && n % 100 <= 14);
        e.warnings << QStringLiteral("В ") + QString::number(n) + QLatin1Char(' ') +
                          (one ? QStringLiteral("заказе") : QStringLiteral("заказах")) +
                          QStringLiteral(" не указан ваш гонорар — налог посчитан со ВСЕЙ суммы клиента. Впишите гонорар, и "
                                         "транзитные деньги перестанут считаться доходом.");
    }
    e.tax = T;
    e.taxPlusContributions = T + due;
    e.effectiveRate = g > 0 ? (T + due) / g * 100.0 : 0;
    e.payments = buildTaxSchedule(s, now, options.previousMonthTax, due, T);
    return e;
}

QList<RegimeTotal> compareRegimes(const TaxSettings &s, double incomeCompanies, double incomePersons, double expenses,
                                  double yearIncome, int periodMonths)
{
    const double Y = finite(yearIncome) > 0 ? yearIncome : finite(incomeCompanies) + finite(incomePersons);
    QList<RegimeTotal> out;
    for (const TaxRegime &r : taxRegimes()) {
        if (r.code == QLatin1String("none"))
            continue;
        if (r.code != s.mode && r.yearLimit > 0 && Y > r.yearLimit)
            continue;
        if (r.code == QLatin1String("psn") && !(s.patentCost > 0))
            continue;
        TaxSettings copy = s;
        copy.mode = r.code;
        copy.regionRate = 0;
        out << RegimeTotal{r, estimateTax(copy, incomeCompanies, incomePersons, expenses, yearIncome, periodMonths).taxPlusContributions};
    }
    std::stable_sort(out.begin(), out.end(), [](const RegimeTotal &a, const RegimeTotal &b) { return a.total < b.total; });
    return out;
}

double computeRateFloor(const TaxSettings &s, double monthlyFixedCosts)
{
    if (!(s.billableHours > 0) || !(s.desiredIncome > 0))
        return 0;
    const double rate = s.mode == QLatin1String("none") ? 0 : regimeRate(s);
    const double share = rate > 0 && rate < 100 ? rate / 100.0 : 0;
    const double result = (s.desiredIncome + finite(monthlyFixedCosts)) / (1 - share) / s.billableHours;
    return std::isfinite(result) ? result : 0;
}

QList<TaxRegime> regimesForStatus(const QString &status)
{
    QList<TaxRegime> out;
    if (status == QLatin1String("self") || status == QLatin1String("ipNpd")) {
        out << findTaxRegime(QStringLiteral("npd")) << findTaxRegime(QStringLiteral("none"));
    } else if (status == QLatin1String("ip")) {
        for (const TaxRegime &r : taxRegimes())
            if (r.code != QLatin1String("npd"))
                out << r;
    } else {
        out << findTaxRegime(QStringLiteral("ndfl")) << findTaxRegime(QStringLiteral("npd"))
            << findTaxRegime(QStringLiteral("none"));
    }
    return out;
}

double computeMedianHourRate(const QList<QPair<double, qint64>> &pairs)
{
    QList<double> rates;
    for (const auto &[income, seconds] : pairs)
        if (std::isfinite(income) && income > 0 && seconds >= 3600)
            rates << income / (double(seconds) / 3600.0);
    if (rates.isEmpty())
        return 0;
    const double m = median(rates);
    QList<double> kept;
    for (double r : rates)
        if (r <= 5 * m)
            kept << r;
    return kept.isEmpty() ? 0 : median(kept);
}

QString formatRubles(double x)
{
    return formatMoney(x);
}

QString formatRatePercent(double x)
{
    x = finite(x);
    const QString number = x == std::round(x) ? plainWhole(x) : QString::number(x, 'f', 1);
    return number + QLatin1Char('%');
}

int daysUntilDue(const TaxPayment &payment, const QDateTime &now)
{
    if (!payment.dueDate.isValid() || !now.isValid())
        return 0;
    return int(now.date().daysTo(payment.dueDate));
}

} // namespace tarvolen
