#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace tarvolen {

// What the messages screen and the narrow chat list share: the chats with
// their unread counts, reloaded on every data change, the delete, and the
// new-chat choices.
class ChatListBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList chats READ chats NOTIFY changed)
    Q_PROPERTY(int chatCount READ chatCount NOTIFY changed)
    Q_PROPERTY(QVariantList members READ members NOTIFY membersChanged)
public:
    explicit ChatListBase(QObject *parent = nullptr);
    ~ChatListBase() override;

    bool loading() const { return m_loading; }
    QVariantList chats() const { return m_chatItems; }
    int chatCount() const { return int(m_rows.size()); }
    QVariantList members() const { return m_members; }

    // The view's form of a chat row: ids as double (exact below 2^53), the
    // time and the preview as shown.
    static QVariantMap chatItem(const Row &row);
    static QVariantMap chatItem(const Row &row, const QDate &today);

    // The roster for the new-chat choice (archived members too, by name);
    // membersChanged tells when it is there.
    Q_INVOKABLE void loadMembers();
    // Creates the chat when missing; chatOpened tells its id.
    Q_INVOKABLE void startTeamChat();
    Q_INVOKABLE void startDirectChat(double memberId, const QString &name);
    Q_INVOKABLE void deleteChat(double chatId);
    Q_INVOKABLE QString deleteQuestion(const QString &title) const;

Q_SIGNALS:
    void changed();
    void membersChanged();
    void chatOpened(double chatId);

protected:
    QCoro::Task<Rows> readChats();
    const Rows &rows() const { return m_rows; }
    void storeRows(const Rows &rows);
    virtual QCoro::Task<void> afterDelete(qint64 chatId);
    virtual QCoro::Task<void> afterOpen(qint64 chatId);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_loading = true;
    QMetaObject::Connection m_dataConnection;

private:
    QCoro::Task<void> runDelete(qint64 id);
    QCoro::Task<void> runOpen(std::optional<qint64> memberId, QString name);
    Rows m_rows;
    QVariantList m_chatItems;
    QVariantList m_members;
};

// The chat list of the narrow layout: it follows every data change and the
// close of a room opened from it.
class ChatListPaneState : public ChatListBase
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChatListPaneState(QObject *parent = nullptr);
    Q_INVOKABLE void loadChatList();
    QCoro::Task<void> loadChatListTask();
};

// The messages section: the list, the selected chat and its context panel.
class MessagesScreenState : public ChatListBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double selectedChatId READ selectedChatId NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap shownChat READ shownChat NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap context READ context NOTIFY contextChanged)
    Q_PROPERTY(bool hasContext READ hasContext NOTIFY contextChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY contextChanged)
    Q_PROPERTY(bool showOpenOrderButton READ showOpenOrderButton NOTIFY contextChanged)
public:
    explicit MessagesScreenState(QObject *parent = nullptr);

    double selectedChatId() const { return m_selected ? double(*m_selected) : -1; }
    // The selected row, or the first while a selection waits for its load.
    QVariantMap shownChat() const;
    QVariantMap context() const { return m_context ? *m_context : QVariantMap(); }
    bool hasContext() const { return m_context && !m_context->value(QStringLiteral("empty")).toBool(); }
    QString headerSubtitle() const;
    bool showOpenOrderButton() const;

    Q_INVOKABLE void loadMessagesScreen();
    QCoro::Task<void> loadMessagesScreenTask();
    QCoro::Task<void> loadSelectedContext();
    Q_INVOKABLE void selectChat(double chatId);
    Q_INVOKABLE void openChatOrder(double orderId);
    Q_INVOKABLE void markRead(double chatId);
    // The chat row's menu: [{key, label, icon, destructive}], "order" only for a project chat with an order.
    Q_INVOKABLE QVariantList chatMenuEntries(double chatId) const;
    // A reaction from the message menu: the stored row is read again first.
    Q_INVOKABLE void toggleMessageReaction(double messageId, const QString &emoji);

Q_SIGNALS:
    void selectionChanged();
    void contextChanged();
    void openOrderRequested(const QVariantMap &order);

protected:
    QCoro::Task<void> afterDelete(qint64 chatId) override;
    QCoro::Task<void> afterOpen(qint64 chatId) override;

private:
    QCoro::Task<void> selectChatTask(qint64 id);
    QCoro::Task<void> runOpenOrder(qint64 orderId);
    QCoro::Task<void> runMarkRead(qint64 id);
    QCoro::Task<void> runReaction(qint64 messageId, QString emoji);
    const Row *rowById(qint64 id) const;
    std::optional<qint64> m_selected;
    std::optional<QVariantMap> m_context;
};

} // namespace tarvolen
