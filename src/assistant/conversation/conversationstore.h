#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace tarvolen {

// One message of the assistant's conversation as the screen shows it.
struct ChatMessage
{
    QString role;    // "user" or "bot"
    QString text;    // for a card, its one-sentence summary
    QString kind;    // "text" or "card"
    QString payload; // a card's JSON object; empty for text
};

// The rows of chat_messages. The conversation never leaves this device.
// An empty payload is stored as NULL.
QCoro::Task<qint64> insertChatMessage(QString role, QString text, QString kind = QStringLiteral("text"),
                                      QString payload = {});
QCoro::Task<Rows> loadChatMessages(); // by id ascending
// The conversation as the screen holds it, newest first: NULL role, kind, text
// and payload read as "bot", "text" and empty texts, and an assistant's plain
// text without its Markdown. Read straight into the messages, no map per row.
QCoro::Task<QList<ChatMessage>> loadChatHistory();
QCoro::Task<int> deleteAllChatMessages();

// Bold, code spans, headings and bullets of a model's answer made plain.
QString stripMarkdown(const QString &text);

struct ExpenseLine
{
    QString title;
    QString amount; // already formatted
};

// Card payloads and their summaries, keys in the order the cards read them.
struct CardMessage
{
    QString summary;
    QString payload;
};
CardMessage orderCardMessage(const Row &order);
CardMessage clientCardMessage(const Row &client);
// `order` may be empty when the order is gone; `ownExpenses` is the order's
// own expenses and `profit` the order's profit by the money core.
CardMessage expenseCardMessage(qint64 orderId, const Row &order, const QList<ExpenseLine> &lines, double ownExpenses,
                               double profit);

// The conversation in memory, newest first, and the only way messages are
// added to it. The list changes only at its front (an append) or as a whole
// (a load or a clear), which the two signals tell apart.
class ConversationStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loadingHistory READ loadingHistory NOTIFY loadingHistoryChanged)
    Q_PROPERTY(QString lastBotReply READ lastBotReply NOTIFY lastBotReplyChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit ConversationStore(QObject *parent = nullptr);

    const QList<ChatMessage> &conversation() const { return m_conversation; }
    int count() const { return int(m_conversation.size()); }
    bool loadingHistory() const { return m_loadingHistory; }
    QString lastBotReply() const { return m_lastBotReply; }
    // A voice command reads the reply its own message brought.
    void clearLastBotReply() { m_lastBotReply.clear(); }

    // While not mounted, appends still write their rows but leave the list alone.
    bool isMounted() const { return m_mounted; }
    void setMounted(bool mounted) { m_mounted = mounted; }

    // Updates the list before it awaits the insert, so the screen's order is
    // the order of the calls. Insert errors reach the caller.
    QCoro::Task<void> appendChatMessage(QString role, QString text, QString kind = QStringLiteral("text"),
                                        QString payload = {});
    // Replaces the list by the table's rows and ends loadingHistory. A failed
    // read is logged, leaves the list empty, ends the spinner and answers false.
    QCoro::Task<bool> loadConversation();
    // Reads of the table so far in this process (tests and the benchmark).
    static int historyReads();
    // The three welcome messages, once per installation.
    QCoro::Task<void> postWelcomeOnce();
    // Deletes every row and empties the list.
    QCoro::Task<void> clearConversation();

    QCoro::Task<void> postOrderCard(Row order, QString followUp = {});
    QCoro::Task<void> postClientCard(Row client, QString followUp = {});
    QCoro::Task<void> postExpenseCard(qint64 orderId, QList<ExpenseLine> lines);

Q_SIGNALS:
    void messagePrepended(); // conversation().first() is new
    void conversationReset();
    void loadingHistoryChanged();
    void lastBotReplyChanged();
    void countChanged();
    void loadFailed(const QString &error);

private:
    QCoro::Task<void> postCard(CardMessage card, QString followUp);

    QList<ChatMessage> m_conversation;
    QString m_lastBotReply;
    bool m_loadingHistory = true;
    bool m_mounted = true;
};

} // namespace tarvolen
