#pragma once

#include "orders/ui/rowlistmodel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tarvolen {

// The narrow work tab: orders by status ("Доска") with the nearest delivery on
// top, or by deadline ("По датам"); moving by a sheet; quick add.
class OrdersTabState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(bool entranceDone READ entranceDone NOTIFY entranceDoneChanged)
    Q_PROPERTY(double heroOrderId READ heroOrderId NOTIFY contentChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY contentChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY contentChanged)
    // The empty "Все" list invites to create the first order.
    Q_PROPERTY(bool emptyOffersCreate READ emptyOffersCreate NOTIFY contentChanged)
    Q_PROPERTY(RowListModel *statusList READ statusList CONSTANT)
    Q_PROPERTY(RowListModel *dateList READ dateList CONSTANT)
    // The date view's bucket headers: name -> {count, overdue}.
    Q_PROPERTY(QVariantMap bucketHeaders READ bucketHeaders NOTIFY contentChanged)
    // The shown view has no item; the nearest-delivery card counts as one.
    Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY contentChanged)
public:
    explicit OrdersTabState(QObject *parent = nullptr);
    void classBegin() override {}
    void componentComplete() override { start(); }
    Q_INVOKABLE void start();

    bool loading() const { return m_loading; }
    int viewMode() const { return m_viewMode; }
    void setViewMode(int mode);
    QString statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString &label);
    bool entranceDone() const { return m_entranceDone; }
    double heroOrderId() const { return double(m_heroOrderId); }
    QVariantList tabs() const { return m_tabs; }
    // The nearest-delivery card heads the status view only.
    QVariantMap hero() const { return m_viewMode == 0 ? m_hero : QVariantMap(); }
    QString emptyText() const;
    bool emptyOffersCreate() const;
    RowListModel *statusList() const { return m_statusList; }
    RowListModel *dateList() const { return m_dateList; }
    QVariantMap bucketHeaders() const { return m_bucketHeaders; }
    bool listEmpty() const;

    QCoro::Task<void> loadOrdersTab();
    QCoro::Task<void> moveOrderFromTab(qint64 orderId, QString status);
    // Creates an order from one line; false when the text is blank.
    QCoro::Task<bool> quickAddOrder(QString text);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void moveOrder(double orderId, const QString &status);
    Q_INVOKABLE void quickAdd(const QString &text);
    // The canonical status of a loaded order (for the move sheet's tick).
    Q_INVOKABLE QString canonicalOf(double orderId) const;
    // The move sheet's rows: each board status with its colour, the order's own ticked.
    Q_INVOKABLE QVariantList moveChoices(double orderId) const;
    Q_INVOKABLE QVariantMap orderRow(double orderId) const;

    void applyRows(const Rows &orders);

Q_SIGNALS:
    void loadingChanged();
    void viewModeChanged();
    void statusFilterChanged();
    void entranceDoneChanged();
    void contentChanged();

private:
    void rebuild();
    bool m_started = false;
    bool m_loading = true;
    int m_viewMode = 0;
    QString m_statusFilter = QStringLiteral("Все");
    bool m_entranceDone = false;
    qint64 m_heroOrderId = 0;
    Rows m_orders;
    // Each order's deadline, read once per load (the sorts compare them often).
    QList<std::optional<QDateTime>> m_deadlines;
    QVariantList m_tabs;
    QVariantMap m_hero;
    QVariantMap m_bucketHeaders;
    RowListModel *m_statusList;
    RowListModel *m_dateList;
    QTimer m_entranceTimer;
};

// Which deadline bucket an active order falls in on the date view.
QString deadlineBucket(const Row &order, const QDate &today);

} // namespace tarvolen
