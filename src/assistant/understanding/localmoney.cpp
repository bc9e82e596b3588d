// The written forms of money from a client (received or promised) and of our
// own spending (for an order, or the business's, once or monthly).
#include "localbrief.h"
#include "localintents.h"
#include "money/orderfinance.h"
#include "platform/net/jsonwriter.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

QRegularExpression moneyRe(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Verbs of money coming in, by who says them.
const QString kReceived = QStringLiteral("получил\\p{L}*|пришл\\p{L}*|пришёл|пришел|поступил\\p{L}*|зачислил\\p{L}*");
const QString kClientPaid = QStringLiteral("оплатил\\p{L}*|заплатил\\p{L}*|перев[её]л\\p{L}*|скинул\\p{L}*|закинул\\p{L}*|внес\\p{L}*|отдал\\p{L}*");
const QString kPromised = QStringLiteral("обещал\\p{L}*|заплатит|оплатит|переведёт|переведет|скинет|внесёт|внесет|"
                                         "должн\\p{L}*\\s+(?:заплатить|оплатить|перевести)");

// Kinds of payment by their words; the first that matches.
using WordTable = QList<std::pair<QRegularExpression, QString>>;

const WordTable &paymentKinds()
{
    static const WordTable kinds{
        {moneyRe(QStringLiteral("предоплат|аванс|задат")), QStringLiteral("prepay")},
        {moneyRe(QStringLiteral("остат|доплат|финальн|целиком|полностью|всю\\s+сумму")), QStringLiteral("final")}};
    return kinds;
}

// Expense categories by their words; anything else is «Прочее».
const WordTable &expenseCategories()
{
    static const WordTable categories{
        {moneyRe(QStringLiteral("аренд")), QStringLiteral("Аренда")},
        {moneyRe(QStringLiteral("такси|бензин|топлив|проезд|билет|парковк|транспорт|каршеринг|электричк|метро")), QStringLiteral("Транспорт")},
        {moneyRe(QStringLiteral("налог")), QStringLiteral("Налоги")}};
    return categories;
}

// A cost of the business rather than of one order.
const QString kBusinessWords = QStringLiteral("в\\s+месяц|ежемесячн|каждый\\s+месяц|в\\s+год|ежегодн|подписк|хостинг|домен|бухгалтер|"
                                              "софт|лицензи|интернет|связь|офис");

QString firstMatch(const WordTable &table, const QString &text, const QString &fallback)
{
    for (const auto &[words, value] : table)
        if (words.match(text).hasMatch())
            return value;
    return fallback;
}

} // namespace

std::optional<JsonNode> readPaymentIntent(const QString &message, const LocalContext &context)
{
    const QString t = message.trimmed();
    if (t.size() > 160)
        return std::nullopt;
    // «Мария перевела …», «клиент Олег заплатил …», «Получил оплату …», «Оплата по логотипу пришла …», «Олег обещал …».
    static const QRegularExpression byVerb = moneyRe(
        QStringLiteral("^\\s*(?:(клиент\\p{L}*|заказчи\\p{L}*)\\s+)?(?:(?-i:([А-ЯЁ][а-яё]+(?:\\s+[А-ЯЁ][а-яё]+)?))\\s+)?(?:уже\\s+)?(")
        + kReceived + QLatin1Char('|') + kClientPaid + QLatin1Char('|') + kPromised + QStringLiteral(")(?!\\p{L})"));
    static const QRegularExpression byNoun = moneyRe(
        QStringLiteral("^\\s*(?:вся\\s+)?(оплата|предоплата|аванс|доплата|остаток|деньги|платёж|платеж)(?!\\p{L}).{0,60}?(?<!\\p{L})(")
        + kReceived + QLatin1Char('|') + kPromised + QStringLiteral(")(?!\\p{L})"));
    QRegularExpressionMatch m = byVerb.match(t);
    QString subject;
    QString verb;
    if (m.hasMatch()) {
        subject = m.captured(2);
        verb = m.captured(3).toLower();
        static const QRegularExpression clientVerb = moneyRe(QStringLiteral("^(?:") + kClientPaid + QStringLiteral(")$"));
        const bool byClient = clientVerb.match(verb).hasMatch();
        // «Заплатил за аренду» with no one named is our own spending.
        if (byClient && subject.isEmpty() && m.captured(1).isEmpty())
            return std::nullopt;
    } else if (m = byNoun.match(t); m.hasMatch()) {
        verb = m.captured(2).toLower();
    } else {
        return std::nullopt;
    }
    static const QRegularExpression promiseVerb = moneyRe(QStringLiteral("^(?:") + kPromised + QStringLiteral(")$"));
    const bool promised = promiseVerb.match(verb).hasMatch();
    LocalIntent intent(QStringLiteral("add_payment"));
    const double amount = localAmount(t);
    if (amount > 0)
        intent.set(QStringLiteral("amount"), formatAmountPlain(amount));
    else if (static const QRegularExpression whole = moneyRe(QStringLiteral("целиком|полностью|всю\\s+сумму|весь\\s+остаток|остаток"));
             whole.match(t).hasMatch())
        intent.set(QStringLiteral("whole"), QStringLiteral("true"));
    intent.set(QStringLiteral("paid"), promised ? QStringLiteral("false") : QStringLiteral("true"));
    intent.set(QStringLiteral("kind"), firstMatch(paymentKinds(), t, QStringLiteral("payment")));
    const LocalBrief when = readBriefLocally(t, context.today);
    intent.set(QStringLiteral("datetime"), when.deadline.isEmpty() ? when.datetime : when.deadline);
    // Whose money: the one who paid, «от Марии Петровой», else the order named after «по», «за».
    QString ref = subject;
    static const QRegularExpression from = moneyRe(QStringLiteral("(?<!\\p{L})от\\s+((?-i:[А-ЯЁ][а-яё]+(?:\\s+[А-ЯЁ][а-яё]+)?))"));
    static const QRegularExpression forOrder = moneyRe(
        QStringLiteral("(?<!\\p{L})(?:по\\s+(?:заказу|проекту)|по|за)\\s+((?!\\d)[\\p{L}«»\"-]+(?:\\s+(?!\\d)[\\p{L}«»\"-]+){0,2})"));
    if (ref.isEmpty())
        if (const QRegularExpressionMatch f = from.match(t); f.hasMatch())
            ref = nameFromGenitive(f.captured(1));
    if (ref.isEmpty())
        if (const QRegularExpressionMatch o = forOrder.match(t); o.hasMatch()) {
            static const QRegularExpression tail(QStringLiteral("\\s+(?:пришл|поступил|целиком|полностью|уже|в|во|на|до|к)\\p{L}*.*$"),
                                                 QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
            QString words = o.captured(1);
            words.remove(tail);
            ref = localOrderRef(words);
        }
    intent.set(QStringLiteral("taskRef"), ref);
    return intent.node();
}

std::optional<JsonNode> readExpenseIntent(const QString &message, const LocalContext &)
{
    const QString t = message.trimmed();
    if (t.size() > 160)
        return std::nullopt;
    static const QRegularExpression verb = moneyRe(QStringLiteral(
        "^\\s*(?:я\\s+)?(?:потратил\\p{L}*|купил\\p{L}*|заплатил\\p{L}*|оплатил\\p{L}*|расход\\p{L}*|затрат\\p{L}*|трат[аы]|ушло|ушли)"
        "(?!\\p{L})\\s*[:—–-]?\\s*(?:на|за)?\\s*"));
    const QRegularExpressionMatch v = verb.match(t);
    if (!v.hasMatch())
        return std::nullopt;
    const double amount = localAmount(t);
    if (!(amount > 0))
        return std::nullopt;
    // The order it is for, then the gist of what was bought.
    static const QRegularExpression order = moneyRe(
        QStringLiteral("[,\\s]*(?<!\\p{L})(?:для|по|на|к)\\s+(?:заказ\\p{L}*|проект\\p{L}*)\\s+([^,.;]+)"));
    QString rest = t.mid(v.capturedEnd(0));
    QString ref;
    if (const QRegularExpressionMatch o = order.match(rest); o.hasMatch()) {
        ref = localOrderRef(o.captured(1));
        rest = rest.left(o.capturedStart(0)) + QLatin1Char(' ') + rest.mid(o.capturedEnd(0));
    }
    static const QRegularExpression money = moneyRe(QStringLiteral(
        "(?<![\\p{L}])(?:на|за)?\\s*\\d[\\d\\s\\x{00A0}]*(?:[.,]\\d+)?\\s*(?:тыс\\p{L}*|к(?!\\p{L})|₽|руб\\p{L}*|р\\.)?(?:\\s*(?:в|за)\\s+(?:месяц|год))?"));
    static const QRegularExpression period = moneyRe(QStringLiteral("(?:в|за)\\s+(?:месяц|год)|ежемесячно|каждый\\s+месяц"));
    QString gist = spellMoneyWords(rest);
    gist.replace(money, QStringLiteral(" "));
    gist.replace(period, QStringLiteral(" "));
    static const QRegularExpression clause(QStringLiteral("[,.;]"));
    const QStringList clauses = gist.split(clause, Qt::SkipEmptyParts);
    QString title;
    for (const QString &c : clauses)
        if (!c.simplified().isEmpty()) {
            title = c.simplified();
            break;
        }
    static const QRegularExpression lead = moneyRe(QStringLiteral("^(?:на|за|по)\\s+"));
    title.remove(lead);
    QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 4);
    // «подписку на Фигму», «аренду зала»: the thing bought in its own form.
    if (!words.isEmpty() && words.first().size() > 3 && words.first().endsWith(u'у'))
        words.first() = words.first().chopped(1) + u'а';
    else if (!words.isEmpty() && words.first().size() > 3 && words.first().endsWith(u'ю'))
        words.first() = words.first().chopped(1) + u'я';
    title = words.join(QLatin1Char(' '));
    if (!title.isEmpty())
        title[0] = title.at(0).toUpper();
    JsonObjectWriter item;
    item.add(QStringLiteral("category"), firstMatch(expenseCategories(), t, QStringLiteral("Прочее")));
    item.add(QStringLiteral("title"), title);
    item.add(QStringLiteral("amount"), formatAmountPlain(amount));
    LocalIntent intent(QStringLiteral("expense"));
    intent.setJson(QStringLiteral("items"), jsonArrayText({item.toJson()}));
    intent.set(QStringLiteral("taskRef"), ref);
    static const QRegularExpression business = moneyRe(kBusinessWords);
    if (ref.isEmpty() && business.match(t).hasMatch())
        intent.set(QStringLiteral("business"), QStringLiteral("true"));
    return intent.node();
}

} // namespace tarvolen
