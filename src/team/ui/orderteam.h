#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// The order card's "Команда на проекте": the order's slots and people, and
// the actions that put someone on the order, fill, empty or delete a slot and
// record what a person did. The writes signal nothing: the block reloads
// itself, other screens follow the change pulse.
class OrderTeamBlock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double orderId READ orderId WRITE setOrderId NOTIFY orderIdChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit OrderTeamBlock(QObject *parent = nullptr);
    double orderId() const { return double(m_orderId); }
    void setOrderId(double id);
    QVariantList rows() const { return m_view; }

    Q_INVOKABLE void reload();
    // A person chosen for the order without a role.
    Q_INVOKABLE void addMember(double memberId, const QString &name);
    // "Назначить" / "Заменить": the slot keeps its note and pay.
    Q_INVOKABLE void fillSlot(double rowId, double memberId, const QString &name);
    // The remove button: a filled slot loses its person, other rows go.
    Q_INVOKABLE void removeRow(double rowId);
    // What to ask before removeRow, when the removal deletes pay; empty when nothing is lost.
    Q_INVOKABLE QString removeQuestion(double rowId) const;
    Q_INVOKABLE void saveNote(double rowId, const QString &text);

    QCoro::Task<void> loadOrderRoles();
    static QVariantMap rowView(const Row &r);

Q_SIGNALS:
    void orderIdChanged();
    void changed();
    void snack(const QString &text);

private:
    Row rowById(qint64 id) const;
    qint64 m_orderId = 0;
    Rows m_rows;
    QVariantList m_view;
};

} // namespace tarvolen
