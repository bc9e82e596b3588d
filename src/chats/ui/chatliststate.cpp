#include "chatliststate.h"

#include "chats/chatcontext.h"
#include "chats/chatservice.h"
#include "chattexts.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "team/teamrows.h"
#include "ui/overlayhost.h"

namespace tarvolen {

namespace {
inline QString listText8(const char *s) { return QString::fromUtf8(s); }
} // namespace

// --- shared ---

ChatListBase::ChatListBase(QObject *parent)
    : QObject(parent)
{
}

ChatListBase::~ChatListBase()
{
    *m_alive = false;
    disconnect(m_dataConnection);
}

QVariantMap ChatListBase::chatItem(const Row &row) { return chatItem(row, Clock::instance().now().date()); }

QVariantMap ChatListBase::chatItem(const Row &row, const QDate &today)
{
    const QString type = row.value(QStringLiteral("type")).toString();
    const QString preview = row.value(QStringLiteral("lastPreview")).toString();
    const QVariant task = row.value(QStringLiteral("taskId"));
    const bool hasTask = !task.isNull() && task.isValid() && chatIntField(task) != 0;
    const int unread = row.value(QStringLiteral("unread")).toInt();
    return {{QStringLiteral("id"), double(chatIntField(row.value(QStringLiteral("id"))))},
            {QStringLiteral("type"), type},
            {QStringLiteral("title"), row.value(QStringLiteral("title")).toString()},
            {QStringLiteral("taskId"), hasTask ? QVariant(double(chatIntField(task))) : QVariant()},
            {QStringLiteral("hasTask"), type == QLatin1String("project") && hasTask},
            {QStringLiteral("timeText"),
             chattexts::formatChatListTime(row.value(QStringLiteral("lastMessageAt")).toString(), today)},
            {QStringLiteral("previewText"), preview.isEmpty() ? chattexts::chatKindFallbackText(type) : preview},
            {QStringLiteral("unread"), unread},
            {QStringLiteral("unreadText"), unread > 0 ? QString::number(unread) : QString()}};
}

QCoro::Task<Rows> ChatListBase::readChats()
{
    QCoro::Task<Rows> reading = ChatService::instance().listChatsWithUnread();
    const Rows rows = co_await std::move(reading);
    co_return rows;
}

void ChatListBase::storeRows(const Rows &rows)
{
    m_rows = rows;
    m_chatItems.clear();
    m_chatItems.reserve(rows.size());
    const QDate today = Clock::instance().now().date();
    for (const Row &r : rows)
        m_chatItems.append(chatItem(r, today));
    m_loading = false;
    Q_EMIT changed();
}

void ChatListBase::loadMembers()
{
    const auto alive = m_alive;
    runDetached(
        [this, alive]() -> QCoro::Task<void> {
            const Rows members = co_await listTeamMembers();
            if (!*alive)
                co_return;
            m_members.clear();
            for (const Row &m : members)
                m_members.append(QVariantMap{{listText8("id"), double(chatIntField(m.value(listText8("id"))))},
                                             {listText8("name"), m.value(listText8("name")).toString()}});
            Q_EMIT membersChanged();
        },
        QStringLiteral("chats"));
}

void ChatListBase::startTeamChat() { runDetached(runOpen(std::nullopt, {}), QStringLiteral("chats")); }

void ChatListBase::startDirectChat(double memberId, const QString &name)
{
    runDetached(runOpen(qint64(memberId), name), QStringLiteral("chats"));
}

QCoro::Task<void> ChatListBase::runOpen(std::optional<qint64> memberId, QString name)
{
    const auto alive = m_alive;
    ChatService &chats = ChatService::instance();
    qint64 id = 0;
    if (memberId) {
        QCoro::Task<qint64> opening = chats.openDirectChat(*memberId, name);
        id = co_await std::move(opening);
    } else {
        QCoro::Task<qint64> opening = chats.openTeamChat();
        id = co_await std::move(opening);
    }
    if (!*alive)
        co_return;
    QCoro::Task<void> after = afterOpen(id);
    co_await std::move(after);
}

QCoro::Task<void> ChatListBase::afterOpen(qint64 chatId)
{
    Q_EMIT chatOpened(double(chatId));
    co_return;
}

void ChatListBase::deleteChat(double chatId) { runDetached(runDelete(qint64(chatId)), QStringLiteral("chats")); }

QCoro::Task<void> ChatListBase::runDelete(qint64 id)
{
    const auto alive = m_alive;
    QCoro::Task<void> deleting = ChatService::instance().deleteChat(id);
    co_await std::move(deleting);
    if (!*alive)
        co_return;
    QCoro::Task<void> after = afterDelete(id);
    co_await std::move(after);
}

QCoro::Task<void> ChatListBase::afterDelete(qint64) { co_return; }

QString ChatListBase::deleteQuestion(const QString &title) const
{
    return QStringLiteral("Удалить «") + title + QStringLiteral("» вместе с перепиской? Действие разойдётся по всем устройствам.");
}

// --- the narrow list ---

ChatListPaneState::ChatListPaneState(QObject *parent)
    : ChatListBase(parent)
{
    m_dataConnection = connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { loadChatList(); });
    loadChatList();
}

void ChatListPaneState::loadChatList() { runDetached(loadChatListTask(), QStringLiteral("chats")); }

QCoro::Task<void> ChatListPaneState::loadChatListTask()
{
    const auto alive = m_alive;
    const Rows rows = co_await readChats();
    if (*alive)
        storeRows(rows);
}

// --- the messages section ---

MessagesScreenState::MessagesScreenState(QObject *parent)
    : ChatListBase(parent)
{
    m_dataConnection = connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { loadMessagesScreen(); });
    loadMessagesScreen();
}

const Row *MessagesScreenState::rowById(qint64 id) const
{
    for (const Row &r : rows())
        if (chatIntField(r.value(QStringLiteral("id"))) == id)
            return &r;
    return nullptr;
}

QVariantMap MessagesScreenState::shownChat() const
{
    if (m_selected)
        if (const Row *r = rowById(*m_selected))
            return chatItem(*r);
    return rows().isEmpty() ? QVariantMap() : chatItem(rows().first());
}

QString MessagesScreenState::headerSubtitle() const
{
    if (m_context) {
        const QString t = m_context->value(QStringLiteral("title")).toString();
        if (!t.isEmpty())
            return t;
    }
    return chattexts::chatKindFallbackText(shownChat().value(QStringLiteral("type")).toString());
}

bool MessagesScreenState::showOpenOrderButton() const
{
    return shownChat().value(QStringLiteral("hasTask")).toBool() && !hasContext();
}

void MessagesScreenState::loadMessagesScreen() { runDetached(loadMessagesScreenTask(), QStringLiteral("chats")); }

QCoro::Task<void> MessagesScreenState::loadMessagesScreenTask()
{
    const auto alive = m_alive;
    const Rows rows = co_await readChats();
    if (!*alive)
        co_return;
    bool keep = false;
    if (m_selected)
        for (const Row &r : rows)
            if (chatIntField(r.value(QStringLiteral("id"))) == *m_selected)
                keep = true;
    if (!keep)
        m_selected = rows.isEmpty() ? std::nullopt : std::optional<qint64>(chatIntField(rows.first().value(QStringLiteral("id"))));
    storeRows(rows);
    // The shown row's title, time and kind may have changed with the list.
    Q_EMIT selectionChanged();
    Q_EMIT contextChanged();
    if (!keep && m_selected && rows.first().value(QStringLiteral("unread")).toInt() > 0) {
        QCoro::Task<void> marking = ChatService::instance().markChatRead(*m_selected);
        co_await std::move(marking);
        if (!*alive)
            co_return;
        notifyDataChanged();
    }
    QCoro::Task<void> ctx = loadSelectedContext();
    co_await std::move(ctx);
}

QCoro::Task<void> MessagesScreenState::loadSelectedContext()
{
    const auto alive = m_alive;
    const std::optional<qint64> id = m_selected;
    if (!id) {
        if (m_context) {
            m_context.reset();
            Q_EMIT contextChanged();
        }
        co_return;
    }
    const Row *row = rowById(*id);
    if (!row)
        co_return;
    const Row chat = *row;
    const std::optional<ChatContext> ctx = co_await loadChatContext(chat);
    if (!*alive || m_selected != id)
        co_return;
    const QVariantMap shown = ctx ? chatContextToMap(*ctx) : QVariantMap{{QStringLiteral("empty"), true}};
    if (m_context && *m_context == shown)
        co_return;
    m_context = shown;
    Q_EMIT contextChanged();
}

void MessagesScreenState::selectChat(double chatId) { runDetached(selectChatTask(qint64(chatId)), QStringLiteral("chats")); }

QCoro::Task<void> MessagesScreenState::selectChatTask(qint64 id)
{
    const auto alive = m_alive;
    if (m_selected == id)
        co_return;
    m_selected = id;
    m_context.reset();
    Q_EMIT selectionChanged();
    Q_EMIT contextChanged();
    QCoro::Task<void> ctx = loadSelectedContext();
    co_await std::move(ctx);
    if (!*alive)
        co_return;
    QCoro::Task<void> marking = ChatService::instance().markChatRead(id);
    co_await std::move(marking);
    if (*alive)
        notifyDataChanged();
}

void MessagesScreenState::openChatOrder(double orderId) { runDetached(runOpenOrder(qint64(orderId)), QStringLiteral("chats")); }

QCoro::Task<void> MessagesScreenState::runOpenOrder(qint64 orderId)
{
    const auto alive = m_alive;
    const std::optional<Row> order = co_await getOrder(orderId);
    if (!*alive)
        co_return;
    if (!order) {
        OverlayHost::instance().showToast(listText8("Этого заказа больше нет"));
        co_return;
    }
    Q_EMIT openOrderRequested(*order);
}

void MessagesScreenState::markRead(double chatId) { runDetached(runMarkRead(qint64(chatId)), QStringLiteral("chats")); }

QCoro::Task<void> MessagesScreenState::runMarkRead(qint64 id)
{
    QCoro::Task<void> marking = ChatService::instance().markChatRead(id);
    co_await std::move(marking);
    notifyDataChanged();
}

QVariantList MessagesScreenState::chatMenuEntries(double chatId) const
{
    const Row *row = rowById(qint64(chatId));
    if (!row)
        return {};
    const auto entry = [](const char *key, const char *label, const char *icon, bool destructive) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("label"), QString::fromUtf8(label)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("destructive"), destructive}};
    };
    QVariantList out{entry("open", "Открыть", "message-circle", false)};
    if (chatItem(*row).value(QStringLiteral("hasTask")).toBool())
        out.append(entry("order", "Открыть заказ", "external-link", false));
    out.append(entry("read", "Отметить прочитанным", "check-check", false));
    out.append(entry("delete", "Удалить чат", "trash-2", true));
    return out;
}

void MessagesScreenState::toggleMessageReaction(double messageId, const QString &emoji)
{
    runDetached(runReaction(qint64(messageId), emoji), QStringLiteral("chats"), QStringLiteral("реакция не записана"));
}

QCoro::Task<void> MessagesScreenState::runReaction(qint64 messageId, QString emoji)
{
    auto d = co_await DatabaseService::instance().getDatabase();
    const Rows found = d->query(kMessagesTable, {}, listText8("id = ?"), {messageId}, {}, 1);
    if (found.isEmpty())
        co_return;
    QCoro::Task<void> toggling = ChatService::instance().toggleReaction(found.first(), emoji);
    co_await std::move(toggling);
}

QCoro::Task<void> MessagesScreenState::afterDelete(qint64 chatId)
{
    if (m_selected == chatId) {
        m_selected.reset();
        Q_EMIT selectionChanged();
    }
    // deleteChat announced the change; the reload it starts picks the first chat.
    co_return;
}

QCoro::Task<void> MessagesScreenState::afterOpen(qint64 chatId)
{
    const auto alive = m_alive;
    QCoro::Task<void> loading = loadMessagesScreenTask();
    co_await std::move(loading);
    if (!*alive)
        co_return;
    QCoro::Task<void> selecting = selectChatTask(chatId);
    co_await std::move(selecting);
    Q_EMIT chatOpened(double(chatId));
}

} // namespace tarvolen
