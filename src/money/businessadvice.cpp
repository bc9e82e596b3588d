#include "businessadvice.h"

#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <algorithm>
#include <cmath>

namespace tarvolen {

namespace {

// A fraction as a whole percent, halves away from zero.
QString percent(double x) { return QString::number(std::round(std::isfinite(x) ? x * 100 : 0), 'f', 0); }

} // namespace

BusinessAnalysis analyzeBusiness(const BusinessSnapshot &s)
{
    BusinessAnalysis result;
    if (s.income <= 0 && s.expenses <= 0 && s.rows.isEmpty()) {
        result.summary = QStringLiteral("Пока мало данных — заведи первые заказы, и здесь появится живой анализ дела.");
        return result;
    }
    QList<Advice> advice;

    QList<OrderBalanceRow> losses;
    for (const OrderBalanceRow &r : s.rows)
        if (r.income - r.expense < 0)
            losses << r;
    std::stable_sort(losses.begin(), losses.end(), [](const OrderBalanceRow &a, const OrderBalanceRow &b) {
        return a.income - a.expense < b.income - b.expense;
    });
    for (const OrderBalanceRow &r : losses.mid(0, 2))
        advice << Advice{AdviceTone::Bad,
                         QStringLiteral("«") + r.title + QStringLiteral("» в минусе на ") + formatMoney(r.expense - r.income)
                             + QStringLiteral(": расходы больше дохода. Проверь, не заложен ли твой личный гонорар в расходы — "
                                              "он считается прибылью, а не издержкой."),
                         AdviceTopic::Order};

    const double net = s.income - s.expenses;
    if (s.income > 0) {
        if (net < 0) {
            advice << Advice{AdviceTone::Bad,
                             QStringLiteral("Дело в минусе: расходы больше доходов на ") + formatMoney(-net)
                                 + QStringLiteral(". Подними цены или срежь издержки."),
                             AdviceTopic::Margin};
        } else {
            const double margin = net / s.income;
            if (margin < 0.2)
                advice << Advice{AdviceTone::Warn,
                                 QStringLiteral("Маржа тонкая — ") + percent(margin)
                                     + QStringLiteral("%. Смотри, куда утекают расходы, и заложи её в цену."),
                                 AdviceTopic::Margin};
            else if (margin >= 0.5)
                advice << Advice{AdviceTone::Good,
                                 QStringLiteral("Крепкая маржа ") + percent(margin)
                                     + QStringLiteral("% — дело здоровое. Есть запас, чтобы расти."),
                                 AdviceTopic::Margin};
        }
    }

    if (s.moneyInWork > 0)
        advice << Advice{AdviceTone::Info,
                         QStringLiteral("Отложи ~") + formatMoney(0.06 * s.moneyInWork) + QStringLiteral(" на налог с ")
                             + formatMoney(s.moneyInWork) + QStringLiteral(" в работе (УСН 6%)."),
                         AdviceTopic::Tax};

    QStringList names;
    QHash<QString, double> byClient;
    for (const OrderBalanceRow &r : s.rows) {
        const QString name = r.clientName.trimmed();
        if (name.isEmpty() || r.income <= 0)
            continue;
        if (!byClient.contains(name))
            names << name;
        byClient[name] += r.income;
    }
    if (!names.isEmpty() && s.income > 0) {
        QString top = names.first();
        for (const QString &n : names)
            if (byClient.value(n) > byClient.value(top))
                top = n;
        const double share = byClient.value(top) / s.income;
        if (share > 0.4)
            advice << Advice{AdviceTone::Warn,
                             QStringLiteral("«") + top + QStringLiteral("» даёт ") + percent(share)
                                 + QStringLiteral("% дохода — подстрахуйся другими клиентами, чтобы не зависеть от одного."),
                             AdviceTopic::Client};
    }

    if (s.monthlyInflow > 0 || s.monthlyOutflow > 0) {
        const bool tight = s.monthlyInflow > 0 && s.monthlyInflow <= s.monthlyOutflow;
        advice << Advice{tight ? AdviceTone::Warn : AdviceTone::Info,
                         QStringLiteral("Приток ~") + formatMoney(s.monthlyInflow) + QStringLiteral("/мес против расхода ~")
                             + formatMoney(s.monthlyOutflow) + QStringLiteral("/мес")
                             + (tight ? QStringLiteral(" — впритык, ищи новые заказы.") : QStringLiteral(".")),
                         AdviceTopic::Flow};
    }

    if (s.activeCount > 0 && s.moneyInWork > 0)
        advice << Advice{AdviceTone::Info,
                         QStringLiteral("В работе ") + formatMoney(s.moneyInWork) + QStringLiteral(" по ")
                             + QString::number(s.activeCount) + QStringLiteral(" заказам — держи сроки, чтобы забрать их."),
                         AdviceTopic::Backlog};

    std::stable_sort(advice.begin(), advice.end(), [](const Advice &a, const Advice &b) { return int(a.tone) < int(b.tone); });
    result.advice = advice.mid(0, 5);

    if (s.income > 0 && net >= 0)
        result.summary = QStringLiteral("Чистыми ") + formatMoney(net) + QStringLiteral(" — маржа ") + percent(net / s.income)
                         + QStringLiteral("% с дохода ") + formatMoney(s.income) + QLatin1Char('.');
    else if (s.income > 0)
        result.summary = QStringLiteral("Дело в минусе: чистыми ") + formatMoney(net) + QStringLiteral(" при доходе ")
                         + formatMoney(s.income) + QLatin1Char('.');
    else
        result.summary = QStringLiteral("Пока только расходы ") + formatMoney(s.expenses) + QStringLiteral(" — заведи доходные заказы.");
    return result;
}

std::optional<TimeAdvice> adviseOnFocusAndRate(const WorkTimeStats &t)
{
    if (t.workedSeconds < 1)
        return std::nullopt;
    if (t.sessions >= 2) {
        const int interrupted = std::clamp(t.interrupted, 0, t.sessions);
        const double depth = double(t.sessions - interrupted) / double(t.sessions);
        if (depth < 0.5)
            return TimeAdvice{AdviceTone::Warn, QStringLiteral("Фокус часто срывается (глубина ") + formatShare(depth)
                                                    + QStringLiteral("). Включи «не беспокоить» и убери телефон подальше на время сессии.")};
        if (depth >= 0.85)
            return TimeAdvice{AdviceTone::Good, QStringLiteral("Крепкий фокус (глубина ") + formatShare(depth)
                                                    + QStringLiteral(") — так и рождается лучшая работа. Держи темп.")};
    }
    if (t.hourRate > 0 && !t.topTitle.isEmpty())
        return TimeAdvice{AdviceTone::Info, QStringLiteral("«") + t.topTitle + QStringLiteral("» ≈ ") + formatMoney(t.hourRate)
                                                + QStringLiteral("/час — это реальная ставка твоего времени. Держи её в уме, когда называешь цену.")};
    return TimeAdvice{AdviceTone::Info, QStringLiteral("Наработал ") + formatDurationShort(t.workedSeconds)
                                            + QStringLiteral(" по заказам — учёт времени покажет реальную ставку часа, как накопится.")};
}

QString formatShare(double x)
{
    if (!std::isfinite(x))
        x = 0;
    return percent(std::clamp(x, 0.0, 1.0)) + QLatin1Char('%');
}

QString stepCountText(int n)
{
    const int mod100 = ((n % 100) + 100) % 100;
    const int mod10 = mod100 % 10;
    QString noun;
    if (mod100 >= 11 && mod100 <= 14)
        noun = QStringLiteral(" шагов");
    else if (mod10 == 1)
        noun = QStringLiteral(" шаг");
    else if (mod10 >= 2 && mod10 <= 4)
        noun = QStringLiteral(" шага");
    else
        noun = QStringLiteral(" шагов");
    return QString::number(n) + noun;
}

std::optional<QString> describeNextSteps(const QStringList &steps)
{
    if (steps.isEmpty())
        return std::nullopt;
    if (steps.size() == 1)
        return QStringLiteral("Остался последний шаг: «") + steps.first() + QStringLiteral("».");
    return QStringLiteral("Начни с «") + steps.at(0) + QStringLiteral("», потом «") + steps.at(1) + QStringLiteral("». ")
           + stepCountText(int(steps.size())) + QStringLiteral(" до сдачи.");
}

} // namespace tarvolen
