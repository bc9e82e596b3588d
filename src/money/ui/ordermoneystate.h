#pragma once

#include "money/advisor.h"
#include "money/moneypulse.h"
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

// The order card's money block and expenses: mounted in the card's money slot.
class OrderMoneyBlock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double orderId READ orderId WRITE setOrderId NOTIFY orderIdChanged)
    Q_PROPERTY(bool canEditFinances MEMBER m_canEdit NOTIFY changed)
    Q_PROPERTY(bool expensesLoading READ expensesLoading NOTIFY changed)
    Q_PROPERTY(QVariantMap block READ block NOTIFY changed)
    Q_PROPERTY(QStringList expenseCategories READ expenseCategories CONSTANT)
    Q_PROPERTY(int findingCount READ findingCount NOTIFY changed)
    Q_PROPERTY(bool checkFailed READ checkFailed NOTIFY changed)
    Q_PROPERTY(RowListModel *expenseRows READ expenseRows CONSTANT)
public:
    explicit OrderMoneyBlock(QObject *parent = nullptr);
    double orderId() const { return double(m_orderId); }
    void setOrderId(double id);
    bool expensesLoading() const { return m_expensesLoading; }
    QVariantMap block() const { return m_block; }
    QStringList expenseCategories() const;
    int findingCount() const { return m_findingCount; }
    bool checkFailed() const { return m_checkFailed; }
    RowListModel *expenseRows() const { return m_expenseRows; }

    // Editor starting values for a row (or a new expense when the id is 0).
    Q_INVOKABLE QVariantMap editorDefaults(double expenseId) const;
    Q_INVOKABLE void saveExpense(double expenseId, const QString &category, const QString &title,
                                 const QString &amountText, const QString &payer);
    Q_INVOKABLE void deleteExpense(double expenseId);
    Q_INVOKABLE void togglePayer(double expenseId);
    Q_INVOKABLE void reload();
    QCoro::Task<void> loadAll();

Q_SIGNALS:
    void orderIdChanged();
    void changed();
    void notice(const QString &text);

private:
    qint64 m_orderId = 0;
    bool m_canEdit = true;
    bool m_expensesLoading = true;
    bool m_taxLoaded = false;
    bool m_clientIsCompany = false;
    bool m_checkFailed = false;
    int m_findingCount = 0;
    Row m_order;
    Rows m_expenses;
    TaxSettings m_tax;
    QVariantMap makeBlock() const;
    // Makes the block and its rows, then tells the views.
    void publish();
    QVariantMap m_block;
    RowListModel *m_expenseRows;
};

// Reads an order by id for a view that opens its card; `ready` carries the
// stored row, `missing` says the order is gone.
class OrderOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    Q_INVOKABLE void open(double orderId);
Q_SIGNALS:
    void ready(const QVariantMap &order);
    void missing();
};

} // namespace tarvolen
