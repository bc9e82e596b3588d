#include "conversationstore.h"

#include "ecmaregex.h"

#include "clients/search.h"
#include "data/databaseservice.h"
#include "data/datastate.h"
#include "diagnostics/log/logservice.h"
#include "money/expenses.h"
#include "money/orderfinance.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "ui/format/moneyformat.h"

#include <QRegularExpression>
#include <optional>

namespace tarvolen {

namespace {

const QString kRole = QStringLiteral("role");
const QString kText = QStringLiteral("text");
const QString kKind = QStringLiteral("kind");
const QString kPayload = QStringLiteral("payload");
const QString kBot = QStringLiteral("bot");
const QString kCard = QStringLiteral("card");
const QString kAutoNote = QStringLiteral("создан автоматически из задачи");

QString textOf(const Row &row, const QString &key) { return row.value(key).isNull() ? QString() : row.value(key).toString(); }

} // namespace

QCoro::Task<qint64> insertChatMessage(QString role, QString text, QString kind, QString payload)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    Row values{{kRole, role}, {kText, text}, {kKind, kind}, {QStringLiteral("createdAt"), isoNow()}};
    values.insert(kPayload, payload.isEmpty() ? QVariant() : QVariant(payload));
    const qint64 id = db->insert(QStringLiteral("chat_messages"), values);
    co_return id;
}

QCoro::Task<Rows> loadChatMessages()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    Rows rows = db->query(QStringLiteral("chat_messages"), {}, {}, {}, QStringLiteral("id ASC"));
    co_return rows;
}

QCoro::Task<QList<ChatMessage>> loadChatHistory()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const QString plain = QStringLiteral("text");
    const QString user = QStringLiteral("user");
    QList<ChatMessage> list;
    struct Columns
    {
        int role = -1, text = -1, kind = -1, payload = -1;
    } col;
    bool resolved = false;
    db->scan(QStringLiteral("SELECT role, text, kind, payload FROM chat_messages ORDER BY id DESC"), {},
             [&](const RowCursor &row) {
                 if (!resolved) {
                     col = {row.column("role"), row.column("text"), row.column("kind"), row.column("payload")};
                     resolved = true;
                 }
                 ChatMessage m;
                 // The few role and kind words share one text each.
                 const QString role = row.isNull(col.role) ? kBot : row.text(col.role);
                 m.role = role == kBot ? kBot : role == user ? user : role;
                 const QString kind = row.isNull(col.kind) ? plain : row.text(col.kind);
                 m.kind = kind == plain ? plain : kind == kCard ? kCard : kind;
                 m.text = row.isNull(col.text) ? QString() : row.text(col.text);
                 m.payload = row.isNull(col.payload) ? QString() : row.text(col.payload);
                 if (m.role == kBot && m.kind == plain)
                     m.text = stripMarkdown(m.text);
                 list.append(std::move(m));
             });
    co_return list;
}

QCoro::Task<int> deleteAllChatMessages()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const int n = db->remove(QStringLiteral("chat_messages"));
    co_return n;
}

QString stripMarkdown(const QString &text)
{
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression underline(QStringLiteral("__(.+?)__"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression code(QStringLiteral("`([^`\\n]+)`"));
    static const QRegularExpression heading = ecmaRegex(QStringLiteral("^#{1,6}\\s+"), QRegularExpression::MultilineOption);
    static const QRegularExpression bullet = ecmaRegex(QStringLiteral("^(\\s*)[*•]\\s+"), QRegularExpression::MultilineOption);
    // Each pattern needs its own mark; most answers carry none, and a long
    // history is read through here row by row.
    const bool star = text.contains(QLatin1Char('*'));
    const bool under = text.contains(QLatin1Char('_'));
    const bool tick = text.contains(QLatin1Char('`'));
    const bool hash = text.contains(QLatin1Char('#'));
    const bool dot = text.contains(QChar(0x2022));
    if (!star && !under && !tick && !hash && !dot)
        return text;
    QString s = text;
    if (star)
        s.replace(bold, QStringLiteral("\\1"));
    if (under)
        s.replace(underline, QStringLiteral("\\1"));
    if (tick)
        s.replace(code, QStringLiteral("\\1"));
    if (hash)
        s.replace(heading, QString());
    if (star || dot)
        s.replace(bullet, QStringLiteral("\\1- "));
    return s;
}

CardMessage orderCardMessage(const Row &order)
{
    const QString client = textOf(order, QStringLiteral("clientName"));
    const QString title = textOf(order, QStringLiteral("title"));
    const QString amount = formatMoney(computeOrderIncome(order));
    const QVariant statusValue = order.value(QStringLiteral("status"));
    const QString status = statusValue.isNull() ? QStringLiteral("Новые") : statusValue.toString();
    JsonObjectWriter w;
    w.add(QStringLiteral("card"), "order")
        .add(QStringLiteral("id"), order.value(QStringLiteral("id")).toLongLong())
        .add(QStringLiteral("client"), client)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("amount"), amount)
        .add(QStringLiteral("status"), status)
        .add(QStringLiteral("datetime"), textOf(order, QStringLiteral("datetime")).trimmed())
        .add(QStringLiteral("deadline"), textOf(order, QStringLiteral("deadline")).trimmed())
        .add(QStringLiteral("code"), recordCode(QStringLiteral("ORD"), order));
    QString summary = QStringLiteral("Заказ «") + (title.isEmpty() ? QStringLiteral("без названия") : title)
                    + QStringLiteral("»");
    if (!client.isEmpty())
        summary += QStringLiteral(" для ") + client;
    summary += QStringLiteral(", ") + amount + QStringLiteral(", статус ") + status + QLatin1Char('.');
    return {summary, w.toJson()};
}

CardMessage clientCardMessage(const Row &client)
{
    const QString name = textOf(client, QStringLiteral("name"));
    QString subtitle = textOf(client, QStringLiteral("company")).trimmed();
    if (subtitle.isEmpty()) {
        const QString notes = textOf(client, QStringLiteral("notes")).trimmed();
        if (!notes.isEmpty() && notes != kAutoNote)
            subtitle = notes.size() > 40 ? notes.left(40) + QStringLiteral("…") : notes;
    }
    JsonObjectWriter w;
    w.add(QStringLiteral("card"), "client")
        .add(QStringLiteral("id"), client.value(QStringLiteral("id")).toLongLong())
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("subtitle"), subtitle)
        .add(QStringLiteral("phone"), textOf(client, QStringLiteral("phone")).trimmed())
        .add(QStringLiteral("code"), recordCode(QStringLiteral("CLI"), client));
    QString summary = QStringLiteral("Клиент ") + name;
    if (!subtitle.isEmpty())
        summary += QStringLiteral(" (") + subtitle + QLatin1Char(')');
    summary += QLatin1Char('.');
    return {summary, w.toJson()};
}

CardMessage expenseCardMessage(qint64 orderId, const Row &order, const QList<ExpenseLine> &lines, double ownExpenses,
                               double profit)
{
    const QString taskTitle = textOf(order, QStringLiteral("title"));
    const double budget = order.isEmpty() ? 0.0 : parseAmount(order.value(QStringLiteral("amount")));
    const QString total = formatMoney(ownExpenses);
    const QString profitText = budget > 0 ? formatMoney(profit) : QString();
    QStringList lineJson;
    QStringList lineTexts;
    for (const ExpenseLine &l : lines) {
        lineJson << JsonObjectWriter().add(QStringLiteral("title"), l.title).add(QStringLiteral("amount"), l.amount).toJson();
        lineTexts << l.title + QLatin1Char(' ') + l.amount;
    }
    JsonObjectWriter w;
    w.add(QStringLiteral("card"), "expense")
        .add(QStringLiteral("taskId"), orderId)
        .add(QStringLiteral("taskTitle"), taskTitle)
        .addRaw(QStringLiteral("lines"), jsonArrayText(lineJson))
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("profit"), profitText)
        .add(QStringLiteral("profitPositive"), profit >= 0);
    QString summary = QStringLiteral("Расход по заказу «") + taskTitle + QStringLiteral("»: ")
                    + lineTexts.join(QStringLiteral(", ")) + QStringLiteral(". Итого расход ") + total;
    if (budget > 0)
        summary += QStringLiteral(", прибыль ") + profitText;
    summary += QLatin1Char('.');
    return {summary, w.toJson()};
}

ConversationStore::ConversationStore(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<void> ConversationStore::appendChatMessage(QString role, QString text, QString kind, QString payload)
{
    if (role == kBot && !text.trimmed().isEmpty() && m_lastBotReply != text) {
        m_lastBotReply = text;
        Q_EMIT lastBotReplyChanged();
    }
    if (m_mounted) {
        m_conversation.prepend(ChatMessage{role, text, kind, payload});
        Q_EMIT messagePrepended();
        Q_EMIT countChanged();
    }
    co_await insertChatMessage(role, text, kind, payload);
}

namespace {
// The last history read in this process: a screen made again with the same
// messages shows it without reading. Its own table's writes move the key
// (they leave the data state where it was), and so does an announced change.
struct HistoryKey
{
    int dataVersion = 0;
    quint64 messages = 0;
    bool operator==(const HistoryKey &) const = default;
};

HistoryKey currentHistoryKey()
{
    return {DataVersion::instance().value(), QueryCache::instance().tableGeneration(QStringLiteral("chat_messages"))};
}

KeptAtDataState<QList<ChatMessage>, HistoryKey> &keptHistory()
{
    static KeptAtDataState<QList<ChatMessage>, HistoryKey> kept;
    return kept;
}
} // namespace

int ConversationStore::historyReads() { return keptHistory().reads; }

QCoro::Task<bool> ConversationStore::loadConversation()
{
    QList<ChatMessage> list;
    bool ok = true;
    // Taken before the read: a message written during it leaves what is kept stale.
    const HistoryKey key = currentHistoryKey();
    try {
        if (const QList<ChatMessage> *kept = keptHistory().at(key)) {
            list = *kept;
        } else {
            list = co_await loadChatHistory();
            keptHistory().keep(key, list);
        }
    } catch (const std::exception &e) {
        ok = false;
        logError(QStringLiteral("chat"), QStringLiteral("история чата не прочитана"), ErrorInfo::fromException(e));
        Q_EMIT loadFailed(QString::fromUtf8(e.what()));
    }
    m_conversation = std::move(list);
    m_loadingHistory = false;
    Q_EMIT conversationReset();
    Q_EMIT countChanged();
    Q_EMIT loadingHistoryChanged();
    co_return ok;
}

QCoro::Task<void> ConversationStore::postWelcomeOnce()
{
    if (!m_mounted)
        co_return;
    Prefs &prefs = Prefs::instance();
    if (prefs.boolean(QStringLiteral("tutorial_welcomed")))
        co_return;
    prefs.setValue(QStringLiteral("tutorial_welcomed"), true);
    prefs.sync();
    static const char *const welcome[] = {
        "Привет! Я ваш ассистент ТАРВОЛЕН. Пишите или диктуйте обычным языком, а я превращаю это в заказы, клиентов, "
        "команду и финансы — заполнять формы руками не нужно.",
        "Обзор по разделам покажу подсветкой прямо на экране — он запустится сам. Повторить можно в Профиле, кнопка "
        "«Обучение».",
        "А дальше попробуйте сами: опишите первый заказ одной фразой — например «Съёмка для НеоСферы, 50 000, сдать в "
        "пятницу». Я соберу карточку с клиентом, суммой и сроком, формальности оставьте мне.",
    };
    for (const char *text : welcome) {
        const QString message = QString::fromUtf8(text);
        co_await appendChatMessage(kBot, message);
    }
}

QCoro::Task<void> ConversationStore::clearConversation()
{
    co_await deleteAllChatMessages();
    m_conversation.clear();
    Q_EMIT conversationReset();
    Q_EMIT countChanged();
}

QCoro::Task<void> ConversationStore::postCard(CardMessage card, QString followUp)
{
    co_await appendChatMessage(kBot, card.summary, kCard, card.payload);
    if (!followUp.trimmed().isEmpty())
        co_await appendChatMessage(kBot, followUp);
}

QCoro::Task<void> ConversationStore::postOrderCard(Row order, QString followUp)
{
    CardMessage card = orderCardMessage(order);
    co_await postCard(std::move(card), std::move(followUp));
}

QCoro::Task<void> ConversationStore::postClientCard(Row client, QString followUp)
{
    CardMessage card = clientCardMessage(client);
    co_await postCard(std::move(card), std::move(followUp));
}

QCoro::Task<void> ConversationStore::postExpenseCard(qint64 orderId, QList<ExpenseLine> lines)
{
    const std::optional<Row> order = co_await findNoteById(orderId);
    const double own = co_await sumOwnExpensesOfOrder(orderId);
    const Row row = order.value_or(Row());
    const ExpenseSplitByOrder split = co_await loadExpenseSplitByOrder();
    const ExpenseSplit es = split.value(orderId);
    const double profit = row.isEmpty() ? -own
                                        : orderProfit(computeOrderIncome(row), getClientBudget(row), es.clientPaid, own);
    CardMessage card = expenseCardMessage(orderId, row, lines, own, profit);
    const QString noFollowUp;
    co_await postCard(std::move(card), noFollowUp);
}

} // namespace tarvolen
