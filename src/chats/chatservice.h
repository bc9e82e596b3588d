#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace tarvolen {

// Chats are plain synced rows of `chats`, `chat_participants` and `messages`.
// A chat's id follows from what it is about, so every device creates the same
// chat for the same order, member or team.
inline constexpr qint64 kProjectChatBase = 1000000000000LL;
inline constexpr qint64 kDirectChatBase = 2000000000000LL;
inline constexpr qint64 kTeamChatId = 3000000000000LL;
inline constexpr int kChatPreviewUnits = 120;

inline const QString kChatsTable = QStringLiteral("chats");
inline const QString kChatParticipantsTable = QStringLiteral("chat_participants");
inline const QString kMessagesTable = QStringLiteral("messages");
inline const QString kChatReadPrefix = QStringLiteral("msg_read_");

// Same on every device: two 32-bit FNV-1a walks over "chatId:memberId".
qint64 chatParticipantId(qint64 chatId, qint64 memberId);
// The first 120 UTF-16 units, one fewer when the cut would split a surrogate pair.
QString cutChatPreview(const QString &text);
// The assistant's own test: the trimmed text, lower-cased, starts with
// "@ассистент", "@assistant" or "@тарволен" (the word right after "@").
bool isAssistantMention(const QString &text);
// An integer of a synced row: integers as they are, whole-number text parsed, else 0.
qint64 chatIntField(const QVariant &v);

// --- on an open handle ---
// None announces a change: a caller that writes an order and its chat
// together runs these inside its own db.transaction(...) and announces it.
// Each writer of several rows is one transaction (a savepoint inside the
// caller's), so a failure leaves none of its rows.
bool insertChat(Database &db, qint64 id, const QString &title, const QString &type,
                std::optional<qint64> taskId = std::nullopt);
void addChatParticipant(Database &db, qint64 chatId, qint64 memberId, const QString &name,
                        const QString &role = QStringLiteral("member"));
void addOrderTeamToChat(Database &db, qint64 chatId, qint64 orderId);
void updateChatPreview(Database &db, qint64 chatId, const QString &text, const QString &time);
// The message and the chat's preview; answers the message id.
qint64 writeSystemMessage(Database &db, qint64 chatId, const QString &text);
qint64 createProjectChat(Database &db, qint64 orderId, const QString &title);
qint64 openDirectChat(Database &db, qint64 memberId, const QString &name);
qint64 openTeamChat(Database &db);
// The chat with its messages and participants, or nothing of it.
void deleteChat(Database &db, qint64 chatId);

std::optional<Row> chatById(Database &db, qint64 chatId);
Rows listChatMessages(Database &db, qint64 chatId); // createdAt ascending
Rows listChatParticipants(Database &db, qint64 chatId); // role DESC, name ASC
std::optional<qint64> directChatMemberId(Database &db, const Row &chat);
std::optional<Row> teamMemberById(Database &db, qint64 memberId); // archived included
std::optional<Row> orderRowForChat(Database &db, qint64 orderId);  // trashed included

// Awaited lookups over the shared handle.
QCoro::Task<std::optional<Row>> chatById(qint64 chatId);
QCoro::Task<Rows> listChatMessages(qint64 chatId);
QCoro::Task<std::optional<Row>> teamMemberById(qint64 memberId);
QCoro::Task<std::optional<Row>> orderRowForChat(qint64 orderId);

// The process-wide chat service: the local user's identity in chats, the
// writers that announce their change, read markers and unread counts.
class ChatService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int readRevision READ readRevision NOTIFY readMarkersChanged)
public:
    static ChatService &instance();

    // Read once from the account preferences and kept for the process.
    QString chatSenderKey();
    QString chatSenderName();

    QCoro::Task<bool> insertChat(qint64 id, QString title, QString type, std::optional<qint64> taskId = std::nullopt);
    QCoro::Task<qint64> createProjectChat(qint64 orderId, QString title);
    QCoro::Task<qint64> openDirectChat(qint64 memberId, QString name);
    QCoro::Task<qint64> openTeamChat();
    QCoro::Task<void> addOrderTeamToChat(qint64 chatId, qint64 orderId);
    QCoro::Task<void> addChatParticipant(qint64 chatId, qint64 memberId, QString name,
                                         QString role = QStringLiteral("member"));
    QCoro::Task<void> postSystemMessage(qint64 chatId, QString text);
    // Writes the local user's message; empty after trimming writes nothing.
    // Throws what the database throws.
    QCoro::Task<void> sendChatMessage(qint64 chatId, QString text, QString type = QStringLiteral("text"));
    QCoro::Task<void> updateChatPreview(qint64 chatId, QString text, QString time);
    // Toggles on the row as stored now (found by the message's id), in one
    // transaction. Throws AppError "bad_reactions" when the stored text is not
    // a JSON object; nothing is written then.
    QCoro::Task<void> toggleReaction(Row message, QString emoji);
    QCoro::Task<void> deleteChat(qint64 chatId);

    // The marker is the later of `time` (now when none) and the chat's newest
    // message written at most 12 h ahead of it: a peer in a later zone writes
    // a later local time, which must not stay unread once the chat was read.
    QCoro::Task<void> markChatRead(qint64 chatId, std::optional<QDateTime> time = std::nullopt);
    // Every chat, newest activity first, each with `unread`. The readers of
    // one change share one count.
    QCoro::Task<Rows> listChatsWithUnread();
    QCoro::Task<int> totalUnreadMessages();
    QCoro::Task<Rows> listChatParticipants(qint64 chatId);
    QCoro::Task<std::optional<qint64>> directChatMemberId(Row chat);

    // The same count on an open handle (no sharing).
    Rows countChatsWithUnread(Database &db);
    QString readMarker(qint64 chatId) const;

    // The assistant's answer to a mention in a chat, through the hook the
    // assistant publishes; without one nothing is answered (false) and the
    // room hands the mention to the assistant's input.
    using MentionHook = std::function<QCoro::Task<bool>(qint64 chatId, QString text)>;
    void setMentionHook(MentionHook hook) { m_mentionHook = std::move(hook); }
    bool hasMentionHook() const { return bool(m_mentionHook); }
    QCoro::Task<bool> answerAssistantMention(qint64 chatId, QString text);

    int readRevision() const { return m_readRevision; }
    // Counts read under this key were read for the same data and markers.
    quint64 countKey() const;
    void resetForTest();

Q_SIGNALS:
    // A read marker moved: the unread counts follow as on a data change.
    void readMarkersChanged();

private:
    ChatService() = default;
    void fillIdentity();

    std::optional<QString> m_senderKey;
    std::optional<QString> m_senderName;
    MentionHook m_mentionHook;
    int m_readRevision = 0;
    std::optional<quint64> m_sharedKey;
    Rows m_shared;
};

} // namespace tarvolen
