#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace tarvolen {

// "Шаблоны сообщений": an open order picked (or none), a kind tapped, and
// the assistant writes the text from the requisites and the order; personal
// data leave only as labels.
class MessageTemplatesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList templateKinds READ templateKinds CONSTANT)
    Q_PROPERTY(QString composedText READ composedText NOTIFY composedChanged)
    Q_PROPERTY(bool composing READ composing NOTIFY composedChanged)
    Q_PROPERTY(bool needsClarifying READ needsClarifying NOTIFY composedChanged)
    Q_PROPERTY(int orderCount READ orderCount NOTIFY ordersChanged)
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY ordersChanged)
    Q_PROPERTY(QString orderQuery READ orderQuery NOTIFY ordersChanged)
    Q_PROPERTY(double selectedOrderId READ selectedOrderId NOTIFY ordersChanged)
    Q_PROPERTY(bool hasSelectedOrder READ hasSelectedOrder NOTIFY ordersChanged)
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY previewChanged)
    Q_PROPERTY(QVariantList orderPreviewRows READ orderPreviewRows NOTIFY previewChanged)
    Q_PROPERTY(bool previewHasEmpty READ previewHasEmpty NOTIFY previewChanged)
public:
    explicit MessageTemplatesScreenState(QObject *parent = nullptr);

    static QVariantList templateKinds();
    QString composedText() const { return m_composedText; }
    bool composing() const { return m_composing; }
    bool needsClarifying() const { return m_composedText.contains(QStringLiteral("[УТОЧНИТЬ")); }
    int orderCount() const { return int(m_orders.size()); }
    // The orders the query lets through, each {id, label, selected}.
    QVariantList candidates() const;
    QString orderQuery() const { return m_query; }
    double selectedOrderId() const;
    bool hasSelectedOrder() const { return m_selected.has_value(); }
    QVariantList previewRows() const;
    QVariantList orderPreviewRows() const;
    bool previewHasEmpty() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void setOrderQuery(const QString &text);
    // An order's id, or a negative value for "Без заказа".
    Q_INVOKABLE void selectOrder(double id);
    Q_INVOKABLE void compose(const QString &kindTitle);
    Q_INVOKABLE void copyComposed();
    // How many candidates the picker shows for this many columns: all of
    // them, but the first 6 in one column while no query is typed.
    Q_INVOKABLE int shownCandidates(int columns) const;

    QCoro::Task<void> loadTemplateOrders();
    QCoro::Task<void> composeClientMessage(QString kindTitle);
    void setOrdersForTest(Rows orders);

Q_SIGNALS:
    void composedChanged();
    void ordersChanged();
    void previewChanged();

private:
    QList<Row> filtered() const;
    QString m_composedText;
    bool m_composing = false;
    Rows m_orders;
    std::optional<Row> m_selected;
    QString m_query;
    QMap<QString, QString> m_requisites;
    bool m_loaded = false;
    bool m_ordersGiven = false; // tests: the orders stay as given
};

} // namespace tarvolen
