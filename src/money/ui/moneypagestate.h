#pragma once

#include "money/advisor.h"
#include "money/moneypulse.h"
#include "money/ui/moneyactions.h"
#include "orders/ui/rowlistmodel.h"
#include "tax/taxsettings.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace tarvolen {

// The narrow layout's money page.
class MoneyTabPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    Q_PROPERTY(int view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap page READ page NOTIFY loaded)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(int projectCount READ projectCount NOTIFY loaded)
    Q_PROPERTY(RowListModel *projectRows READ projectRows CONSTANT)
    Q_PROPERTY(RowListModel *businessExpenses READ businessExpenses CONSTANT)
public:
    explicit MoneyTabPageState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    int view() const { return m_view; }
    void setView(int v);
    QVariantMap page() const { return m_page; }
    bool refreshing() const { return m_refreshing > 0; }
    int projectCount() const { return int(m_rows.size()); }
    RowListModel *projectRows() const { return m_projectRows; }
    RowListModel *businessExpenses() const { return m_business; }
    // Orders with a budget but no fee, not cancelled, in the orders' order.
    Q_INVOKABLE QVariantList ordersWithoutFee() const;
    Q_INVOKABLE bool hasOrder(double id) const { return m_ordersById.contains(qint64(id)); }
    // The stored row of a live order of the last load, empty when unknown.
    Q_INVOKABLE QVariantMap orderRow(double id) const { return m_ordersById.value(qint64(id)); }
    Q_INVOKABLE void reload();
    // As on the wide screen: the financial scheme closing reloads.
    Q_INVOKABLE void pageClosed(const QString &key);
    // A pull on the list: reloads, `refreshing` holds until the load ends.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadBusinessExpenses();
    Q_INVOKABLE void saveBusinessExpense(const QString &category, const QString &title, const QString &amountText);
    Q_INVOKABLE void deleteBusinessExpense(double id);
    Q_INVOKABLE QStringList businessCategories() const;
    Q_INVOKABLE bool mayChangeMoney() const { return moneyChangeAllowed(); }
    QCoro::Task<void> loadMoneyPageRows();
    const std::optional<MoneyPulse> &pulse() const { return m_pulse; }

Q_SIGNALS:
    void loaded();
    void viewChanged();
    void refreshingChanged();
    void expenseRefused(const QString &text);

private:
    bool m_loading = true;
    int m_refreshing = 0;
    int m_view = 0;
    std::optional<MoneyPulse> m_pulse;
    Rows m_rows;
    QHash<qint64, Row> m_ordersById;
    Rows m_orderList;
    QVariantMap m_page;
    RowListModel *m_projectRows;
    RowListModel *m_business;
};

} // namespace tarvolen
