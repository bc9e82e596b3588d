#pragma once

#include "assistant/conversation/conversationstore.h"
#include "payloadcards.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The conversation as the message list draws it, newest first (row 0 sits
// just above the input). A card message whose payload gives no card of ours
// is drawn as a bubble of its summary text. Payloads are decoded when a row is
// drawn, so a long history costs nothing until it is scrolled into view.
class ChatMessageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the assistant screen")
public:
    enum Role {
        RoleRole = Qt::UserRole + 1,
        TextRole,
        KindRole,
        PayloadRole,
        FromUserRole,
        CardKindRole, // "order", "client", "expense" or "" for a text bubble
        CardRole,     // the card view's texts
        TappableRole,
        OpenIdRole,
    };

    explicit ChatMessageModel(QObject *parent = nullptr);

    // Follows the store: an append inserts row 0, a load or clear resets.
    void setStore(const ConversationStore *store);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The card a row shows (kind None for a text bubble).
    PayloadCard cardAt(int row) const;
    const PayloadCardCache &cache() const { return m_cache; }

private:
    QPointer<const ConversationStore> m_store;
    mutable PayloadCardCache m_cache;
    int m_rows = 0;
};

} // namespace tarvolen
