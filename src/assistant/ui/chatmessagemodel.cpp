#include "chatmessagemodel.h"

namespace tarvolen {

ChatMessageModel::ChatMessageModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ChatMessageModel::setStore(const ConversationStore *store)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    beginResetModel();
    m_store = store;
    m_rows = store ? store->count() : 0;
    endResetModel();
    if (!store)
        return;
    connect(store, &ConversationStore::messagePrepended, this, [this] {
        const int now = m_store->count();
        // Only the front grew; anything else is a reset.
        if (now != m_rows + 1) {
            beginResetModel();
            m_rows = now;
            endResetModel();
            return;
        }
        beginInsertRows({}, 0, 0);
        m_rows = now;
        endInsertRows();
    });
    connect(store, &ConversationStore::conversationReset, this, [this] {
        beginResetModel();
        m_rows = m_store->count();
        endResetModel();
    });
}

int ChatMessageModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

PayloadCard ChatMessageModel::cardAt(int row) const
{
    if (!m_store || row < 0 || row >= m_store->count())
        return {};
    const ChatMessage &m = m_store->conversation().at(row);
    if (m.kind != QLatin1String("card") || m.payload.isEmpty())
        return {};
    return m_cache.card(m.payload);
}

QVariant ChatMessageModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !index.isValid() || index.row() >= m_store->count() || index.row() >= m_rows)
        return {};
    const ChatMessage &m = m_store->conversation().at(index.row());
    switch (role) {
    case RoleRole: return m.role;
    case TextRole: return m.text;
    case KindRole: return m.kind;
    case PayloadRole: return m.payload;
    case FromUserRole: return m.role == QLatin1String("user");
    case CardKindRole: return cardAt(index.row()).kindName();
    case CardRole: return cardAt(index.row()).fields;
    case TappableRole: return cardAt(index.row()).openId.has_value();
    case OpenIdRole: {
        const auto id = cardAt(index.row()).openId;
        return id ? QVariant(*id) : QVariant();
    }
    default: return {};
    }
}

QHash<int, QByteArray> ChatMessageModel::roleNames() const
{
    return {{RoleRole, "role"},         {TextRole, "text"},   {KindRole, "kind"},
            {PayloadRole, "payload"},   {FromUserRole, "fromUser"}, {CardKindRole, "cardKind"},
            {CardRole, "card"},         {TappableRole, "tappable"}, {OpenIdRole, "openId"}};
}

} // namespace tarvolen
