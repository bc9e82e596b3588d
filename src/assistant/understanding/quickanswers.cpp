#include "quickanswers.h"

#include "assistant/conversation/ecmaregex.h"
#include "clients/clientstore.h"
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
        // Fees of orders that still count: the operator's summary and the pulse say the same.
        const SummaryFigures f = summaryFigures(data.orders, data.ownExpensesAllTime, data.split);
        return QStringLiteral("Доход за всё время: ") + formatMoney(f.income) + QLatin1Char('.');
    }
    case Kind::Expenses:
        return QStringLiteral("Расходы за всё время: ") + formatMoney(data.ownExpensesAllTime) + QLatin1Char('.');
    case Kind::Profit: {
        const SummaryFigures f = summaryFigures(data.orders, data.ownExpensesAllTime, data.split);
        return (f.profit >= 0 ? QStringLiteral("Прибыль") : QStringLiteral("Убыток")) + QStringLiteral(" за всё время: ")
             + formatMoney(std::abs(f.profit)) + QStringLiteral(" (доход ") + formatMoney(f.income) + QStringLiteral(", расход ")
             + formatMoney(data.ownExpensesAllTime) + QStringLiteral(").");
    }
    case Kind::Total:
        return QStringLiteral("Всего заказов и задач: ") + QString::number(data.orders.size()) + QLatin1Char('.');
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> answerQuickQuestion(QString text)
{
    if (classify(text.trimmed().toLower()) == Kind::None)
        co_return std::nullopt;
    QuickData data;
    data.orders = co_await listOrders();
    const Rows clients = co_await listClients();
    data.clientCount = int(clients.size());
    data.ownExpensesAllTime = co_await sumOwnExpensesAllTime();
    data.split = co_await loadExpenseSplitByOrder();
    const QDate today = Clock::instance().now().date();
    std::optional<QString> answer = quickAnswerFor(text, data, today);
    co_return answer;
}

} // namespace tarvolen
