#include "chatroomstate.h"

#include "chats/chatcontext.h"
#include "chats/chatservice.h"
#include "chattexts.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "integrations/assistanthandoff.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/isotime.h"
#include "ui/overlayhost.h"

#include <QRegularExpression>

namespace tarvolen {

namespace {

inline QString roomText8(const char *s) { return QString::fromUtf8(s); }

QString roomTwo(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString messageKind(const Row &row)
{
    const QString type = row.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("system") || type == QLatin1String("sticker"))
        return type;
    return QStringLiteral("text");
}

} // namespace

// --- the message model ---

QHash<int, QByteArray> RoomMessageModel::roleNames() const
{
    return {{IdRole, "messageId"},   {KindRole, "kind"},         {TextRole, "text"},
            {MineRole, "mine"},      {SenderRole, "senderLine"}, {TimeRole, "timeText"},
            {SeparatorRole, "separator"}, {ReactionsRole, "reactions"}};
}

void RoomMessageModel::setRows(const Rows &rows, const QString &myKey, const QString &chatType)
{
    beginResetModel();
    m_rows = rows;
    m_myKey = myKey;
    m_chatType = chatType;
    endResetModel();
}

void RoomMessageModel::replaceRows(const Rows &rows)
{
    m_rows = rows;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

QVariant RoomMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return double(chatIntField(row.value(QStringLiteral("id"))));
    case KindRole:
        return messageKind(row);
    case TextRole:
        return chattexts::bubbleText(row.value(QStringLiteral("content")).toString());
    case MineRole:
        return row.value(QStringLiteral("senderKey")).toString() == m_myKey;
    case SenderRole: {
        const QString key = row.value(QStringLiteral("senderKey")).toString();
        if (key == m_myKey || messageKind(row) == QLatin1String("system"))
            return QString();
        if (m_chatType == QLatin1String("dm") && key != QLatin1String("assistant"))
            return QString();
        return row.value(QStringLiteral("senderName")).toString();
    }
    case TimeRole: {
        const QDateTime t = parseIsoDateTime(row.value(QStringLiteral("createdAt")).toString());
        return t.isValid() ? roomTwo(t.time().hour()) + QLatin1Char(':') + roomTwo(t.time().minute()) : QString();
    }
    case SeparatorRole: {
        const QDateTime t = parseIsoDateTime(row.value(QStringLiteral("createdAt")).toString());
        if (!t.isValid())
            return QString();
        if (index.row() > 0) {
            const QDateTime prev = parseIsoDateTime(m_rows.at(index.row() - 1).value(QStringLiteral("createdAt")).toString());
            if (prev.isValid() && prev.date() == t.date())
                return QString();
        }
        return chattexts::daySeparatorLabel(t.date(), Clock::instance().now().date());
    }
    case ReactionsRole:
        return chattexts::reactionPills(row.value(QStringLiteral("reactions")).toString(), m_myKey);
    default:
        return {};
    }
}

// --- the room ---

ChatRoomState::ChatRoomState(QObject *parent)
    : QObject(parent)
    , m_model(this)
{
}

ChatRoomState::~ChatRoomState()
{
    *m_alive = false;
    disconnect(m_dataConnection);
}

void ChatRoomState::componentComplete()
{
    m_complete = true;
    start();
}

void ChatRoomState::setChatId(double id)
{
    if (qint64(id) == m_chatId)
        return;
    m_chatId = qint64(id);
    Q_EMIT chatChanged();
}

void ChatRoomState::setEmbedded(bool e)
{
    if (e == m_embedded)
        return;
    m_embedded = e;
    Q_EMIT chatChanged();
}

QString ChatRoomState::title() const
{
    return m_chat ? m_chat->value(QStringLiteral("title")).toString() : QStringLiteral("Чат");
}

QString ChatRoomState::chatType() const { return m_chat ? m_chat->value(QStringLiteral("type")).toString() : QString(); }

QString ChatRoomState::emptyText() const { return chattexts::roomEmptyText(chatType()); }

void ChatRoomState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_dataConnection = connect(&DataVersion::instance(), &DataVersion::changed, this,
                               [this] { runDetached(reloadMessages(), QStringLiteral("chats")); });
    runDetached(loadRoom(), QStringLiteral("chats"));
}

QCoro::Task<void> ChatRoomState::loadRoom()
{
    const auto alive = m_alive;
    const qint64 id = m_chatId;
    ChatService &chats = ChatService::instance();
    const std::optional<Row> chat = co_await chatById(id);
    const Rows rows = co_await listChatMessages(id);
    const QString key = chats.chatSenderKey();
    QCoro::Task<void> marking = chats.markChatRead(id);
    co_await std::move(marking);
    if (!*alive)
        co_return;
    m_chat = chat;
    m_myKey = key;
    m_model.setRows(rows, key, chatType());
    m_loading = false;
    Q_EMIT changed();
    Q_EMIT scrollToNewestRequested();
    QCoro::Task<void> ctx = loadRoomContext();
    co_await std::move(ctx);
}

QCoro::Task<void> ChatRoomState::reloadMessages()
{
    const auto alive = m_alive;
    if (m_loading)
        co_return; // the first load reads them
    const qint64 id = m_chatId;
    const Rows rows = co_await listChatMessages(id);
    if (!*alive)
        co_return;
    const int before = m_model.rowCount();
    const int after = int(rows.size());
    if (after == before)
        m_model.replaceRows(rows);
    else
        m_model.setRows(rows, m_myKey, chatType());
    ++m_reloads;
    Q_EMIT changed();
    Q_EMIT reloaded();
    if (after > before) {
        QCoro::Task<void> marking = ChatService::instance().markChatRead(id);
        co_await std::move(marking);
        if (!*alive)
            co_return;
        Q_EMIT scrollToNewestRequested();
    }
    QCoro::Task<void> ctx = loadRoomContext();
    co_await std::move(ctx);
}

QCoro::Task<void> ChatRoomState::loadRoomContext()
{
    const auto alive = m_alive;
    if (m_embedded || !m_chat)
        co_return;
    const Row chat = *m_chat;
    const std::optional<ChatContext> ctx = co_await loadChatContext(chat);
    if (!*alive)
        co_return;
    QVariantMap shown;
    if (ctx && !isContextEmpty(*ctx))
        shown = chatContextToMap(*ctx);
    if (shown == m_context)
        co_return;
    m_context = shown;
    Q_EMIT contextChanged();
}

void ChatRoomState::setSending(bool s)
{
    if (s == m_sending)
        return;
    m_sending = s;
    Q_EMIT sendingChanged();
}

void ChatRoomState::sendComposerText(const QString &text) { runDetached(sendComposerTextTask(text), QStringLiteral("chats")); }

QCoro::Task<void> ChatRoomState::sendComposerTextTask(QString text)
{
    const auto alive = m_alive;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_sending)
        co_return;
    setSending(true);
    const qint64 id = m_chatId;
    bool stored = false;
    try {
        QCoro::Task<void> sending = ChatService::instance().sendChatMessage(id, trimmed);
        co_await std::move(sending);
        stored = true;
    } catch (...) {
        logWarn(roomText8("chats"), roomText8("сообщение не записано: ") + errorText(std::current_exception()));
    }
    if (!*alive)
        co_return;
    setSending(false);
    if (!stored) {
        OverlayHost::instance().showToast(roomText8("Сообщение не отправилось — текст остался в поле"));
        co_return;
    }
    Q_EMIT composerSent();
    QCoro::Task<void> first = reloadMessages();
    co_await std::move(first);
    if (!*alive)
        co_return;
    ChatService &chats = ChatService::instance();
    bool handled = false;
    if (chats.hasMentionHook()) {
        QCoro::Task<bool> answering = chats.answerAssistantMention(id, trimmed);
        handled = co_await std::move(answering);
    } else if (isAssistantMention(trimmed)) {
        // Until the assistant answers in chats, the mention waits for its input.
        AssistantHandoff::instance().handOver(trimmed);
    }
    if (!*alive || !handled)
        co_return;
    QCoro::Task<void> second = reloadMessages();
    co_await std::move(second);
}

QString ChatRoomState::mentionedText(const QString &text) const
{
    static const QRegularExpression mention(QStringLiteral("^\\s*@\\s*(ассистент|assistant|тарволен)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (mention.match(text).hasMatch())
        return text;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return QStringLiteral("@ассистент ") + text.mid(i);
}

void ChatRoomState::sendSticker(const QString &emoji)
{
    const qint64 id = m_chatId;
    const QString e = emoji;
    runDetached(
        [id, e]() -> QCoro::Task<void> {
            QCoro::Task<void> sending = ChatService::instance().sendChatMessage(id, e, QStringLiteral("sticker"));
            co_await std::move(sending);
        },
        QStringLiteral("chats"));
}

void ChatRoomState::toggleReaction(int row, const QString &emoji)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    runDetached(runReaction(m_model.rows().at(row), emoji), QStringLiteral("chats"), QStringLiteral("реакция не записана"));
}

QCoro::Task<void> ChatRoomState::runReaction(Row message, QString emoji)
{
    QCoro::Task<void> toggling = ChatService::instance().toggleReaction(message, emoji);
    co_await std::move(toggling);
}

void ChatRoomState::copyMessage(int row) const
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    ChatTexts().copyText(m_model.rows().at(row).value(QStringLiteral("content")).toString());
}

QVariantMap ChatRoomState::messageAt(int row) const
{
    if (row < 0 || row >= m_model.rowCount())
        return {};
    const Row &r = m_model.rows().at(row);
    return {{QStringLiteral("id"), double(chatIntField(r.value(QStringLiteral("id"))))},
            {QStringLiteral("content"), r.value(QStringLiteral("content")).toString()},
            {QStringLiteral("type"), messageKind(r)},
            {QStringLiteral("row"), row}};
}

void ChatRoomState::openRoomOrder() { runDetached(runOpenOrder(), QStringLiteral("chats")); }

QCoro::Task<void> ChatRoomState::runOpenOrder()
{
    const auto alive = m_alive;
    if (!m_chat)
        co_return;
    const QVariant task = m_chat->value(QStringLiteral("taskId"));
    if (task.isNull() || chatIntField(task) == 0)
        co_return;
    const std::optional<Row> order = co_await orderRowForChat(chatIntField(task));
    if (!order || !*alive)
        co_return;
    Q_EMIT openOrderRequested(*order);
}

bool ChatRoomState::sendsOnKey(int key, int modifiers) const
{
    if (!m_embedded)
        return false;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier);
}

} // namespace tarvolen
