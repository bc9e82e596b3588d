#include "quickanswers.h"

#include "assistant/conversation/ecmaregex.h"
#include "clients/clientstore.h"
#include "money/moneyfigures.h"
#include "operatorcontext.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "ui/format/moneyformat.h"

#include <algorithm>

namespace tarvolen {

namespace {

using RE = QRegularExpression;
constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

bool matches(const RE &re, const QString &t) { return re.match(t).hasMatch(); }
bool containsAny(const QString &t, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words)
        if (t.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

QString titleOf(const Row &o)
{
    const QString t = o.value(QStringLiteral("title")).isNull() ? QString() : o.value(QStringLiteral("title")).toString();
    return t.isEmpty() ? QStringLiteral("Без названия") : t;
}

enum class Kind { None, Today, Closed, Active, Clients, Income, Expenses, Profit, Total };

Kind classify(const QString &t)
{
    static const RE quickCommand = ecmaRegex(
        QStringLiteral("запиши|завед|добав|созда|постав|назнач|внеси|оформи|зафиксир|перенес|помен|измен|обнов|удали|сотри|"
                       "убери|сними|отвяж|привяж|заплат|в работу|новый проект|новый заказ|новая задача"),
        kCaseless);
    static const RE space = ecmaRegex(QStringLiteral("\\s+"));
    if (t.isEmpty() || t.split(space, Qt::SkipEmptyParts).size() >= 13 || matches(quickCommand, t))
        return Kind::None;
    static const RE objects = ecmaRegex(QStringLiteral("проект|заказ|задач|съ[её]мк|дел[оае]"));
    const bool obj = matches(objects, t);
    const bool howMany = t.contains(QStringLiteral("сколько"));
    if (t.contains(QStringLiteral("сегодня")) && (obj || t.contains(QStringLiteral("план")) || t.contains(QStringLiteral("что"))))
        return Kind::Today;
    static const RE closedWords = ecmaRegex(QStringLiteral("заверш|закрыт|выполн|сдан"));
    if (howMany && matches(closedWords, t) && obj)
        return Kind::Closed;
    static const RE activeWords = ecmaRegex(QStringLiteral("актив|открыт|в работе|незаверш|в процессе"));
    if (matches(activeWords, t) && obj && (howMany || containsAny(t, {u"какие", u"покажи"})))
        return Kind::Active;
    static const RE clientWords = ecmaRegex(QStringLiteral("клиент|заказчик"));
    if (howMany && matches(clientWords, t))
        return Kind::Clients;
    static const RE incomeWords = ecmaRegex(QStringLiteral("заработ|доход|выручк|сколько.*получ|оборот"));
    if (matches(incomeWords, t) && containsAny(t, {u"сколько", u"какой", u"мой", u"общий"}))
        return Kind::Income;
    static const RE expenseWords = ecmaRegex(QStringLiteral("потрат|расход|трат"));
    if (matches(expenseWords, t) && containsAny(t, {u"сколько", u"какие", u"мои"}))
        return Kind::Expenses;
    static const RE net = ecmaRegex(QStringLiteral("чист"));
    if ((t.contains(QStringLiteral("прибыл")) || (matches(net, t) && howMany))
        && containsAny(t, {u"сколько", u"какая", u"какой", u"мой", u"моя", u"общая", u"покажи", u"посчитай", u"?"}))
        return Kind::Profit;
    if (howMany && t.contains(QStringLiteral("всего")) && obj)
        return Kind::Total;
    return Kind::None;
}

enum class AskedPeriod { AllTime, ThisMonth, LastMonth };

// The period a money question names; without one it is all time.
AskedPeriod askedPeriod(const QString &t)
{
    static const RE last = ecmaRegex(QStringLiteral("прошл\\S*\\s+месяц"));
    static const RE month = ecmaRegex(QStringLiteral("(этот|этом|этого|текущ\\S*)\\s+месяц|за месяц|в месяце"));
    if (matches(last, t))
        return AskedPeriod::LastMonth;
    if (matches(month, t))
        return AskedPeriod::ThisMonth;
    return AskedPeriod::AllTime;
}

} // namespace

std::optional<QString> quickAnswerFor(const QString &text, const QuickData &data, const QDate &today)
{
    const QString t = text.trimmed().toLower();
    const Kind kind = classify(t);
    const auto status = [](const Row &o) { return o.value(QStringLiteral("status")).toString(); };
    switch (kind) {
    case Kind::None:
        return std::nullopt;
    case Kind::Today: {
        QList<std::pair<QDateTime, QString>> due;
        for (const Row &o : data.orders) {
            if (isClosedStatus(status(o)))
                continue;
            const QDateTime at = parseIsoDateTime(o.value(QStringLiteral("datetime")).toString());
            if (at.isValid() && at.date() == today)
                due.append({at, titleOf(o)});
        }
        if (due.isEmpty())
            return QStringLiteral("На сегодня задач со сроком нет.");
        std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList lines;
        for (const auto &[at, title] : due)
            lines << QStringLiteral("• ") + (at.time() == QTime(0, 0) ? QString() : at.time().toString(QStringLiteral("HH:mm")) + QLatin1Char(' '))
                         + title;
        return QStringLiteral("Сегодня (") + QString::number(due.size()) + QStringLiteral("):\n") + lines.join(QLatin1Char('\n'));
    }
    case Kind::Closed: {
        const auto n = std::count_if(data.orders.begin(), data.orders.end(), [&](const Row &o) { return isClosedStatus(status(o)); });
        return QStringLiteral("Закрыто задач: ") + QString::number(n) + QLatin1Char('.');
    }
    case Kind::Active: {
        Rows active;
        for (const Row &o : data.orders)
            if (!isClosedStatus(status(o)))
                active.append(o);
        if (active.isEmpty())
            return QStringLiteral("Активных заказов нет.");
        QStringList lines;
        for (int i = 0; i < active.size() && i < 6; ++i) {
            const double budget = parseAmount(active.at(i).value(QStringLiteral("amount")));
            lines << QStringLiteral("• ") + titleOf(active.at(i)) + (budget > 0 ? QStringLiteral(" — ") + formatMoney(budget) : QString());
        }
        QString out = QStringLiteral("Активных заказов: ") + QString::number(active.size()) + QStringLiteral(".\n")
                    + lines.join(QLatin1Char('\n'));
        if (active.size() > 6)
            out += QStringLiteral("\n…и ещё ") + QString::number(active.size() - 6);
        return out;
    }
    case Kind::Clients:
        return QStringLiteral("Клиентов в базе: ") + QString::number(data.clientCount) + QLatin1Char('.');
    case Kind::Income: {
        switch (askedPeriod(t)) {
        case AskedPeriod::ThisMonth:
            return QStringLiteral("Доход за этот месяц (признано по этапам): ") + formatMoney(data.month.income) + QLatin1Char('.');
        case AskedPeriod::LastMonth:
            return QStringLiteral("Доход за прошлый месяц (признано по этапам): ") + formatMoney(data.month.prevIncome)
                 + QLatin1Char('.');
        case AskedPeriod::AllTime:
            break;
        }
        // Fees of orders that still count: the operator's summary and the pulse say the same.
        const SummaryFigures f = summaryFigures(data.orders, data.ownExpensesAllTime, data.split);
        return QStringLiteral("Доход за всё время: ") + formatMoney(f.income) + QLatin1Char('.');
    }
    case Kind::Expenses:
        switch (askedPeriod(t)) {
        case AskedPeriod::ThisMonth:
            return QStringLiteral("Расходы за этот месяц: ") + formatMoney(data.month.ownExpenses) + QLatin1Char('.');
        case AskedPeriod::LastMonth:
            return QStringLiteral("Расходы за прошлый месяц: ") + formatMoney(data.month.prevOwnExpenses) + QLatin1Char('.');
        case AskedPeriod::AllTime:
            break;
        }
        return QStringLiteral("Расходы за всё время: ") + formatMoney(data.ownExpensesAllTime) + QLatin1Char('.');
    case Kind::Profit: {
        // The shown income less the shown expense is the shown profit, kopecks and all.
        const auto line = [](const QString &period, double income, double expenses, double profit) -> QString {
            const QList<double> shown = wholeRoublesAddingUp({income, -expenses});
            return (profit >= 0 ? QStringLiteral("Прибыль") : QStringLiteral("Убыток")) + period
                 + formatMoney(std::abs(shown[0] + shown[1])) + QStringLiteral(" (доход ") + formatMoney(shown[0])
                 + QStringLiteral(", расход ") + formatMoney(-shown[1]);
        };
        switch (askedPeriod(t)) {
        case AskedPeriod::ThisMonth:
            return line(QStringLiteral(" за этот месяц: "), data.month.income, data.month.ownExpenses,
                        data.month.income - data.month.ownExpenses)
                 + QStringLiteral(").");
        case AskedPeriod::LastMonth:
            return line(QStringLiteral(" за прошлый месяц: "), data.month.prevIncome, data.month.prevOwnExpenses,
                        data.month.prevIncome - data.month.prevOwnExpenses)
                 + QStringLiteral(").");
        case AskedPeriod::AllTime:
            break;
        }
        // The expense shown is the one that cuts the income, so the line adds up;
        // the part the clients' transit paid is named beside it.
        const ProfitFigures f = computeProfitFigures(data.orders, data.split, data.ownExpensesAllTime);
        QString out = line(QStringLiteral(" за всё время: "), f.income, f.charged(), f.profit);
        if (f.coveredByTransit > 0)
            out += QStringLiteral("; ещё ") + formatMoney(f.coveredByTransit) + QStringLiteral(" расходов покрыл транзит клиентов");
        return out + QStringLiteral(").");
    }
    case Kind::Total:
        return QStringLiteral("Всего заказов и задач: ") + QString::number(data.orders.size()) + QLatin1Char('.');
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> answerQuickQuestion(QString text)
{
    const Kind kind = classify(text.trimmed().toLower());
    if (kind == Kind::None)
        co_return std::nullopt;
    QuickData data;
    data.orders = co_await listOrders();
    const Rows clients = co_await listClients();
    data.clientCount = int(clients.size());
    data.ownExpensesAllTime = co_await sumOwnExpensesAllTime();
    data.split = co_await loadExpenseSplitByOrder();
    // The month figures are the pulse's own, so the answer and the pulse agree;
    // only a money question needs them.
    if (kind == Kind::Income || kind == Kind::Expenses || kind == Kind::Profit) {
        const MoneyPulse pulse = co_await currentMoneyPulse();
        data.month = pulse.periods.value(PulsePeriod::Month);
    }
    const QDate today = Clock::instance().now().date();
    std::optional<QString> answer = quickAnswerFor(text, data, today);
    co_return answer;
}

} // namespace tarvolen
