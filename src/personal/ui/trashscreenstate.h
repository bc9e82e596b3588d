#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The trash page: trashed notes (orders and personal items) and clients,
// restored or erased for good. Confirmations are the page's; the erase here
// runs only after one.
class TrashScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(QVariantList clients READ clients NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
public:
    explicit TrashScreenState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList orders() const { return m_orders; }
    QVariantList clients() const { return m_clients; }
    bool empty() const { return m_orders.isEmpty() && m_clients.isEmpty(); }

    Q_INVOKABLE void reload();
    QCoro::Task<void> loadTrash();
    Q_INVOKABLE void restoreOrder(double id);
    Q_INVOKABLE void restoreClient(double id);
    Q_INVOKABLE void eraseOrder(double id);
    Q_INVOKABLE void eraseClient(double id);
    Q_INVOKABLE void emptyAll();
    QCoro::Task<void> restore(bool client, qint64 id);
    QCoro::Task<void> erase(bool client, qint64 id);
    QCoro::Task<void> emptyTrashNow();
    // The question of the erase dialog for that card.
    Q_INVOKABLE QString eraseQuestion(bool client, double id) const;
    // Cards of 330 px and more, 10 px apart.
    Q_INVOKABLE int gridColumns(double width) const;
    Q_INVOKABLE double gridCardWidth(double width) const;

Q_SIGNALS:
    void changed();
    // What the page shows as its toast while it stands.
    void toast(const QString &text);

private:
    bool m_loading = true;
    QVariantList m_orders;
    QVariantList m_clients;
};

} // namespace tarvolen
