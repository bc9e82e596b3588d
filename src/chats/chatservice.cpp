#include "chatservice.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/recordid.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/net/jsonnode.h"
#include "platform/net/jsonwriter.h"
#include "platform/prefs.h"
#include "team/teamrows.h"

#include <cmath>

namespace tarvolen {

namespace {

// GCC 12 cannot take QStringLiteral inside a coroutine body.
inline QString chatText8(const char *s) { return QString::fromUtf8(s); }

QCoro::Task<std::shared_ptr<Database>> chatDb() { return DatabaseService::instance().getDatabase(); }

// A peer's clock may run ahead; past this a message cannot hold the marker.
constexpr qint64 kChatClockSkewMs = 12LL * 3600 * 1000;

quint32 chatFnv1a(const QString &text, quint32 seed)
{
    quint32 h = seed;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

struct ChatOpened
{
    qint64 id = 0;
    bool inserted = false;
};

ChatOpened openProjectChatOn(Database &db, qint64 orderId, const QString &title)
{
    ChatOpened r{orderId + kProjectChatBase, false};
    db.transaction([&](Database &txn) {
        r.inserted = insertChat(txn, r.id, title, QStringLiteral("project"), orderId);
        if (!r.inserted)
            return;
        addOrderTeamToChat(txn, r.id, orderId);
        writeSystemMessage(txn, r.id,
                           QStringLiteral("Чат проекта «") + title
                               + QStringLiteral("» создан. Ассистент в чате: напишите «@ассистент сколько активных заказов»"));
    });
    return r;
}

ChatOpened openDirectChatOn(Database &db, qint64 memberId, const QString &name)
{
    ChatOpened r{memberId + kDirectChatBase, false};
    const QString me = ChatService::instance().chatSenderName();
    db.transaction([&](Database &txn) {
        r.inserted = insertChat(txn, r.id, name, QStringLiteral("dm"));
        if (!r.inserted)
            return;
        addChatParticipant(txn, r.id, 0, me, QStringLiteral("admin"));
        addChatParticipant(txn, r.id, memberId, name, QStringLiteral("member"));
    });
    return r;
}

ChatOpened openTeamChatOn(Database &db)
{
    ChatOpened r{kTeamChatId, false};
    const QString me = ChatService::instance().chatSenderName();
    db.transaction([&](Database &txn) {
        r.inserted = insertChat(txn, kTeamChatId, QStringLiteral("Команда"), QStringLiteral("team"));
        if (!r.inserted)
            return;
        addChatParticipant(txn, kTeamChatId, 0, me, QStringLiteral("admin"));
        for (const Row &m : listTeamMembers(txn))
            addChatParticipant(txn, kTeamChatId, chatIntField(m.value(QStringLiteral("id"))),
                               m.value(QStringLiteral("name")).toString());
        writeSystemMessage(txn, kTeamChatId, QStringLiteral("Общий чат команды создан"));
    });
    return r;
}

std::optional<Row> firstRow(const Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

bool isAssistantMention(const QString &text)
{
    const QString lower = text.trimmed().toLower();
    for (const char *prefix : {"@ассистент", "@assistant", "@тарволен"})
        if (lower.startsWith(QString::fromUtf8(prefix)))
            return true;
    return false;
}

qint64 chatParticipantId(qint64 chatId, qint64 memberId)
{
    const QString text = QString::number(chatId) + QLatin1Char(':') + QString::number(memberId);
    const quint64 h1 = chatFnv1a(text, 2166136261u);
    const quint64 h2 = chatFnv1a(text, 16777620u);
    return qint64((h1 << 20) + (h2 & 0xFFFFFu));
}

QString cutChatPreview(const QString &text)
{
    if (text.size() <= kChatPreviewUnits)
        return text;
    int n = kChatPreviewUnits;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

qint64 chatIntField(const QVariant &v) { return teamIntField(v); }

bool insertChat(Database &db, qint64 id, const QString &title, const QString &type, std::optional<qint64> taskId)
{
    const QString now = isoNow();
    const qint64 rowId = db.insert(kChatsTable,
                                   Row{{QStringLiteral("id"), id},
                                       {QStringLiteral("type"), type},
                                       {QStringLiteral("title"), title},
                                       {QStringLiteral("taskId"), taskId ? QVariant(*taskId) : QVariant()},
                                       {QStringLiteral("createdAt"), now},
                                       {QStringLiteral("lastMessageAt"), now},
                                       {QStringLiteral("lastPreview"), QString(QLatin1String(""))}},
                                   Conflict::Ignore);
    return rowId != 0;
}

void addChatParticipant(Database &db, qint64 chatId, qint64 memberId, const QString &name, const QString &role)
{
    const Rows found = db.query(kChatParticipantsTable, {QStringLiteral("id")}, QStringLiteral("chatId = ? AND memberId = ?"),
                                {chatId, memberId}, {}, 1);
    if (!found.isEmpty())
        return;
    db.insert(kChatParticipantsTable,
              Row{{QStringLiteral("id"), chatParticipantId(chatId, memberId)},
                  {QStringLiteral("chatId"), chatId},
                  {QStringLiteral("memberId"), memberId},
                  {QStringLiteral("name"), name.isNull() ? QString(QLatin1String("")) : name},
                  {QStringLiteral("role"), role}},
              Conflict::Ignore);
}

void addOrderTeamToChat(Database &db, qint64 chatId, qint64 orderId)
{
    const QString me = ChatService::instance().chatSenderName();
    db.transaction([&](Database &txn) {
        addChatParticipant(txn, chatId, 0, me, QStringLiteral("admin"));
        const Rows team = txn.rawQuery(
            QStringLiteral("SELECT a.memberId AS memberId, m.name AS name FROM task_assignees a JOIN team_members m "
                           "ON m.id = a.memberId WHERE a.taskId = ? AND a.memberId > 0"),
            {orderId});
        for (const Row &r : team)
            addChatParticipant(txn, chatId, chatIntField(r.value(QStringLiteral("memberId"))),
                               r.value(QStringLiteral("name")).toString());
    });
}

void updateChatPreview(Database &db, qint64 chatId, const QString &text, const QString &time)
{
    db.update(kChatsTable, Row{{QStringLiteral("lastMessageAt"), time}, {QStringLiteral("lastPreview"), cutChatPreview(text)}},
              QStringLiteral("id = ?"), {chatId});
}

qint64 writeSystemMessage(Database &db, qint64 chatId, const QString &text)
{
    const qint64 id = newRecordId();
    const QString now = isoNow();
    db.transaction([&](Database &txn) {
        txn.insert(kMessagesTable, Row{{QStringLiteral("id"), id},
                                       {QStringLiteral("chatId"), chatId},
                                       {QStringLiteral("senderKey"), QStringLiteral("system")},
                                       {QStringLiteral("senderName"), QString(QLatin1String(""))},
                                       {QStringLiteral("content"), text},
                                       {QStringLiteral("type"), QStringLiteral("system")},
                                       {QStringLiteral("createdAt"), now}});
        updateChatPreview(txn, chatId, text, now);
    });
    return id;
}

qint64 createProjectChat(Database &db, qint64 orderId, const QString &title)
{
    return openProjectChatOn(db, orderId, title).id;
}

qint64 openDirectChat(Database &db, qint64 memberId, const QString &name) { return openDirectChatOn(db, memberId, name).id; }

qint64 openTeamChat(Database &db) { return openTeamChatOn(db).id; }

void deleteChat(Database &db, qint64 chatId)
{
    db.transaction([&](Database &txn) {
        txn.remove(kMessagesTable, QStringLiteral("chatId = ?"), {chatId});
        txn.remove(kChatParticipantsTable, QStringLiteral("chatId = ?"), {chatId});
        txn.remove(kChatsTable, QStringLiteral("id = ?"), {chatId});
    });
}

std::optional<Row> chatById(Database &db, qint64 chatId)
{
    return firstRow(db.query(kChatsTable, {}, QStringLiteral("id = ?"), {chatId}, {}, 1));
}

Rows listChatMessages(Database &db, qint64 chatId)
{
    return db.query(kMessagesTable, {}, QStringLiteral("chatId = ?"), {chatId}, QStringLiteral("createdAt ASC"));
}

Rows listChatParticipants(Database &db, qint64 chatId)
{
    return db.query(kChatParticipantsTable, {}, QStringLiteral("chatId = ?"), {chatId}, QStringLiteral("role DESC, name ASC"));
}

std::optional<qint64> directChatMemberId(Database &db, const Row &chat)
{
    const QVariant id = chat.value(QStringLiteral("id"));
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    for (const Row &p : listChatParticipants(db, chatIntField(id))) {
        const qint64 member = chatIntField(p.value(QStringLiteral("memberId")));
        if (member != 0)
            return member;
    }
    return std::nullopt;
}

std::optional<Row> teamMemberById(Database &db, qint64 memberId)
{
    return firstRow(db.query(kTeamMembersTable, {}, QStringLiteral("id = ?"), {memberId}, {}, 1));
}

std::optional<Row> orderRowForChat(Database &db, qint64 orderId)
{
    return firstRow(db.query(QStringLiteral("notes"), {}, QStringLiteral("id = ?"), {orderId}, {}, 1));
}

QCoro::Task<std::optional<Row>> chatById(qint64 chatId)
{
    auto d = co_await chatDb();
    co_return chatById(*d, chatId);
}

QCoro::Task<Rows> listChatMessages(qint64 chatId)
{
    auto d = co_await chatDb();
    co_return listChatMessages(*d, chatId);
}

QCoro::Task<std::optional<Row>> teamMemberById(qint64 memberId)
{
    auto d = co_await chatDb();
    co_return teamMemberById(*d, memberId);
}

QCoro::Task<std::optional<Row>> orderRowForChat(qint64 orderId)
{
    auto d = co_await chatDb();
    co_return orderRowForChat(*d, orderId);
}

// --- the service ---

ChatService &ChatService::instance()
{
    static ChatService service;
    return service;
}

void ChatService::fillIdentity()
{
    if (m_senderKey && m_senderName)
        return;
    const Prefs &p = Prefs::instance();
    const QString key = p.string(QStringLiteral("acc_id")).trimmed();
    const QString name = p.string(QStringLiteral("acc_owner")).trimmed();
    m_senderKey = key.isEmpty() ? QStringLiteral("owner") : key;
    m_senderName = name.isEmpty() ? QStringLiteral("Я") : name;
}

QString ChatService::chatSenderKey()
{
    fillIdentity();
    return *m_senderKey;
}

QString ChatService::chatSenderName()
{
    fillIdentity();
    return *m_senderName;
}

QCoro::Task<bool> ChatService::insertChat(qint64 id, QString title, QString type, std::optional<qint64> taskId)
{
    auto d = co_await chatDb();
    co_return tarvolen::insertChat(*d, id, title, type, taskId);
}

QCoro::Task<qint64> ChatService::createProjectChat(qint64 orderId, QString title)
{
    auto d = co_await chatDb();
    const ChatOpened r = openProjectChatOn(*d, orderId, title);
    if (r.inserted)
        notifyDataChanged();
    co_return r.id;
}

QCoro::Task<qint64> ChatService::openDirectChat(qint64 memberId, QString name)
{
    auto d = co_await chatDb();
    const ChatOpened r = openDirectChatOn(*d, memberId, name);
    if (r.inserted)
        notifyDataChanged();
    co_return r.id;
}

QCoro::Task<qint64> ChatService::openTeamChat()
{
    auto d = co_await chatDb();
    const ChatOpened r = openTeamChatOn(*d);
    if (r.inserted)
        notifyDataChanged();
    co_return r.id;
}

QCoro::Task<void> ChatService::addOrderTeamToChat(qint64 chatId, qint64 orderId)
{
    auto d = co_await chatDb();
    tarvolen::addOrderTeamToChat(*d, chatId, orderId);
}

QCoro::Task<void> ChatService::addChatParticipant(qint64 chatId, qint64 memberId, QString name, QString role)
{
    auto d = co_await chatDb();
    tarvolen::addChatParticipant(*d, chatId, memberId, name, role);
}

QCoro::Task<void> ChatService::postSystemMessage(qint64 chatId, QString text)
{
    auto d = co_await chatDb();
    writeSystemMessage(*d, chatId, text);
    notifyDataChanged();
}

QCoro::Task<void> ChatService::sendChatMessage(qint64 chatId, QString text, QString type)
{
    const QString content = text.trimmed();
    if (content.isEmpty())
        co_return;
    auto d = co_await chatDb();
    const QDateTime now = Clock::instance().now();
    const QString nowText = toIsoLocal(now);
    const QString key = chatSenderKey();
    const QString name = chatSenderName();
    const QString preview = type == chatText8("sticker") ? chatText8("Стикер ") + content : content;
    d->transaction([&](Database &txn) {
        txn.insert(kMessagesTable, Row{{chatText8("id"), newRecordId()},
                                       {chatText8("chatId"), chatId},
                                       {chatText8("senderKey"), key},
                                       {chatText8("senderName"), name},
                                       {chatText8("content"), content},
                                       {chatText8("type"), type},
                                       {chatText8("createdAt"), nowText}});
        tarvolen::updateChatPreview(txn, chatId, preview, nowText);
    });
    QCoro::Task<void> marking = markChatRead(chatId, now);
    co_await std::move(marking);
    notifyDataChanged();
}

QCoro::Task<void> ChatService::updateChatPreview(qint64 chatId, QString text, QString time)
{
    auto d = co_await chatDb();
    tarvolen::updateChatPreview(*d, chatId, text, time);
}

namespace {
// The stored reactions with `key` toggled on `emoji`; NULL when none is left.
// Throws AppError "bad_reactions" when the stored text is not a JSON object.
QVariant toggledReactions(const QString &stored, const QString &emoji, const QString &key)
{
    QList<std::pair<QString, QStringList>> map;
    if (!stored.trimmed().isEmpty()) {
        JsonNode node;
        bool ok = true;
        try {
            node = parseJson(stored);
        } catch (const JsonSyntaxError &) {
            ok = false;
        }
        if (!ok || !node.isObject()) {
            logWarn(chatText8("chats"), chatText8("реакции сообщения не объект JSON — реакция не записана"));
            throw AppError(chatText8("bad_reactions"));
        }
        for (const auto &[emojiKey, value] : node.members) {
            QStringList keys;
            for (const JsonNode &item : value.items)
                keys.append(item.kind == JsonNode::String ? item.text : item.toText());
            bool replaced = false;
            for (auto &entry : map)
                if (entry.first == emojiKey) {
                    entry.second = keys;
                    replaced = true;
                }
            if (!replaced)
                map.append({emojiKey, keys});
        }
    }
    int at = -1;
    for (int i = 0; i < map.size(); ++i)
        if (map.at(i).first == emoji)
            at = i;
    if (at < 0) {
        map.append({emoji, QStringList{key}});
    } else {
        QStringList &keys = map[at].second;
        if (keys.contains(key))
            keys.removeAll(key);
        else
            keys.append(key);
        if (keys.isEmpty())
            map.removeAt(at);
    }
    if (map.isEmpty())
        return {};
    JsonObjectWriter w;
    for (const auto &[e, keys] : map) {
        QStringList items;
        for (const QString &k : keys)
            items.append(jsonStringText(k));
        w.addRaw(e, jsonArrayText(items));
    }
    return w.toJson();
}
} // namespace

QCoro::Task<void> ChatService::toggleReaction(Row message, QString emoji)
{
    const QString key = chatSenderKey();
    const qint64 id = chatIntField(message.value(chatText8("id")));
    auto d = co_await chatDb();
    // The stored row, not the caller's copy: a reaction that arrived by sync
    // or a second tap since the caller read it must survive.
    bool found = false;
    d->transaction([&](Database &txn) {
        const Rows rows = txn.query(kMessagesTable, {chatText8("reactions")}, chatText8("id = ?"), {id}, {}, 1);
        if (rows.isEmpty())
            return;
        found = true;
        const QVariant encoded = toggledReactions(rows.first().value(chatText8("reactions")).toString(), emoji, key);
        txn.update(kMessagesTable, Row{{chatText8("reactions"), encoded}}, chatText8("id = ?"), {id});
    });
    if (found)
        notifyDataChanged();
}

QCoro::Task<void> ChatService::deleteChat(qint64 chatId)
{
    auto d = co_await chatDb();
    tarvolen::deleteChat(*d, chatId);
    notifyDataChanged();
}

QCoro::Task<void> ChatService::markChatRead(qint64 chatId, std::optional<QDateTime> time)
{
    const QDateTime at = time ? *time : Clock::instance().now();
    QString marker = toIsoLocal(at);
    const QString limit = toIsoLocal(at.addMSecs(kChatClockSkewMs));
    auto d = co_await chatDb();
    const Rows newest = d->rawQuery(chatText8("SELECT MAX(createdAt) AS m FROM messages WHERE chatId = ? AND createdAt <= ?"),
                                    {chatId, limit});
    const QString latest = firstValue(newest, chatText8("m")).toString();
    if (latest > marker)
        marker = latest;
    Prefs &prefs = Prefs::instance();
    const QString prefKey = kChatReadPrefix + QString::number(chatId);
    if (prefs.string(prefKey) == marker)
        co_return;
    prefs.setValue(prefKey, marker);
    ++m_readRevision;
    Q_EMIT readMarkersChanged();
}

QString ChatService::readMarker(qint64 chatId) const
{
    return Prefs::instance().string(kChatReadPrefix + QString::number(chatId));
}

Rows ChatService::countChatsWithUnread(Database &db)
{
    const QString key = chatSenderKey();
    Rows chats = db.rawQuery(chatText8("SELECT * FROM chats ORDER BY COALESCE(lastMessageAt, createdAt) DESC"));
    const QString sql = chatText8("SELECT COUNT(*) AS c FROM messages WHERE chatId = ? AND senderKey != ? AND createdAt > ?");
    for (Row &chat : chats) {
        const QVariant id = chat.value(chatText8("id"));
        const QString marker = readMarker(chatIntField(id));
        const Rows counted = db.rawQuery(sql, {id, key, marker.isNull() ? QString(QLatin1String("")) : marker});
        chat.insert(chatText8("unread"), firstValue(counted, chatText8("c")).toInt());
    }
    return chats;
}

quint64 ChatService::countKey() const
{
    return (quint64(quint32(DataVersion::instance().value())) << 32) | quint32(m_readRevision);
}

QCoro::Task<Rows> ChatService::listChatsWithUnread()
{
    auto d = co_await chatDb();
    // Every reader of one change (the list, the badges) takes the same count;
    // a write or a moved marker changes the key.
    const quint64 key = countKey();
    if (m_sharedKey != key) {
        m_shared = countChatsWithUnread(*d);
        m_sharedKey = key;
    }
    Rows rows = m_shared;
    co_return rows;
}

QCoro::Task<int> ChatService::totalUnreadMessages()
{
    const Rows rows = co_await listChatsWithUnread();
    int total = 0;
    for (const Row &r : rows)
        total += r.value(chatText8("unread")).toInt();
    co_return total;
}

QCoro::Task<Rows> ChatService::listChatParticipants(qint64 chatId)
{
    auto d = co_await chatDb();
    co_return tarvolen::listChatParticipants(*d, chatId);
}

QCoro::Task<std::optional<qint64>> ChatService::directChatMemberId(Row chat)
{
    auto d = co_await chatDb();
    co_return tarvolen::directChatMemberId(*d, chat);
}

QCoro::Task<bool> ChatService::answerAssistantMention(qint64 chatId, QString text)
{
    if (m_mentionHook) {
        MentionHook hook = m_mentionHook;
        QCoro::Task<bool> answering = hook(chatId, text);
        const bool handled = co_await std::move(answering);
        co_return handled;
    }
    co_return false;
}

void ChatService::resetForTest()
{
    m_senderKey.reset();
    m_senderName.reset();
    m_mentionHook = {};
    m_sharedKey.reset();
    m_shared.clear();
}

} // namespace tarvolen
