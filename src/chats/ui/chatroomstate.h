#pragma once

#include "data/database.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace tarvolen {

// The messages of one chat, oldest first; the view shows them newest at the
// bottom. Each row's separator, sender line, time and reaction pills are
// computed when the row is drawn.
class RoomMessageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,      // "system", "sticker" or "text" (any other type is a plain bubble)
        TextRole,      // what the bubble shows
        MineRole,
        SenderRole,    // empty when no name is shown
        TimeRole,      // "HH:mm", empty when createdAt is no date
        SeparatorRole, // the day label above the message, or empty
        ReactionsRole,
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const Rows &rows, const QString &myKey, const QString &chatType);
    const Rows &rows() const { return m_rows; }
    // Same length: the rows are replaced in place, so the view keeps its position.
    void replaceRows(const Rows &rows);

private:
    Rows m_rows;
    QString m_myKey;
    QString m_chatType;
};

// One chat: its messages, the composer's sending and the context card of a
// room opened on its own.
class ChatRoomState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double chatId READ chatId WRITE setChatId NOTIFY chatChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY chatChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString chatType READ chatType NOTIFY changed)
    Q_PROPERTY(bool isProject READ isProject NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *messages READ messages CONSTANT)
    Q_PROPERTY(int messageCount READ messageCount NOTIFY changed)
    Q_PROPERTY(QVariantMap context READ context NOTIFY contextChanged)
    Q_PROPERTY(bool hasContext READ hasContext NOTIFY contextChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(int reloadCount READ reloadCount NOTIFY reloaded)
public:
    explicit ChatRoomState(QObject *parent = nullptr);
    ~ChatRoomState() override;
    void classBegin() override {}
    void componentComplete() override;

    double chatId() const { return double(m_chatId); }
    void setChatId(double id);
    bool embedded() const { return m_embedded; }
    void setEmbedded(bool e);
    bool loading() const { return m_loading; }
    QString title() const;
    QString chatType() const;
    bool isProject() const { return chatType() == QLatin1String("project"); }
    QString emptyText() const;
    QAbstractItemModel *messages() { return &m_model; }
    int messageCount() const { return m_model.rowCount(); }
    QVariantMap context() const { return m_context; }
    bool hasContext() const { return !m_context.isEmpty(); }
    bool sending() const { return m_sending; }
    int reloadCount() const { return m_reloads; }

    // Starts the first load (the view calls it once its properties are set;
    // a state made in C++ calls it itself).
    Q_INVOKABLE void start();
    // One send at a time; the field is cleared (composerSent) only once the
    // message is stored, else the text stays and a toast says so.
    Q_INVOKABLE void sendComposerText(const QString &text);
    QCoro::Task<void> sendComposerTextTask(QString text);
    // The field's text with the assistant's mention in front, unless it has one.
    Q_INVOKABLE QString mentionedText(const QString &text) const;
    Q_INVOKABLE void sendSticker(const QString &emoji);
    Q_INVOKABLE void toggleReaction(int row, const QString &emoji);
    Q_INVOKABLE void copyMessage(int row) const;
    Q_INVOKABLE QVariantMap messageAt(int row) const;
    Q_INVOKABLE void openRoomOrder();
    // Enter or the keypad's Enter without Shift sends, embedded only.
    Q_INVOKABLE bool sendsOnKey(int key, int modifiers) const;

    QCoro::Task<void> loadRoom();
    QCoro::Task<void> reloadMessages();
    QCoro::Task<void> loadRoomContext();

Q_SIGNALS:
    void chatChanged();
    void changed();
    void contextChanged();
    void sendingChanged();
    void composerSent();
    void scrollToNewestRequested();
    void reloaded();
    void openOrderRequested(const QVariantMap &order);

private:
    QCoro::Task<void> runReaction(Row message, QString emoji);
    QCoro::Task<void> runOpenOrder();
    void setSending(bool s);

    qint64 m_chatId = 0;
    bool m_embedded = false;
    bool m_started = false;
    bool m_complete = false;
    bool m_loading = true;
    bool m_sending = false;
    int m_reloads = 0;
    std::optional<Row> m_chat;
    QString m_myKey;
    QVariantMap m_context;
    RoomMessageModel m_model;
    QMetaObject::Connection m_dataConnection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tarvolen
