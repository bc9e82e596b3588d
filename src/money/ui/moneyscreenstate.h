#pragma once

#include "moneyactions.h"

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

class MoneyScreenState : public FindingActionsBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY tabChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    Q_PROPERTY(QString description READ description NOTIFY tabChanged)
    Q_PROPERTY(QString regimeShortName READ regimeShortName NOTIFY loaded)
    Q_PROPERTY(QVariantMap overview READ overview NOTIFY loaded)
    Q_PROPERTY(QVariantMap expensesTab READ expensesTab NOTIFY expensesChanged)
    Q_PROPERTY(QVariantMap taxTab READ taxTab NOTIFY loaded)
    Q_PROPERTY(int expenseKindFilter READ expenseKindFilter WRITE setExpenseKindFilter NOTIFY expensesChanged)
    Q_PROPERTY(int expensePeriod READ expensePeriod WRITE setExpensePeriod NOTIFY expensesChanged)
    Q_PROPERTY(int loadCount READ loadCount NOTIFY loaded)
    Q_PROPERTY(RowListModel *expenseRows READ expenseRows CONSTANT)
public:
    explicit MoneyScreenState(QObject *parent = nullptr);

    int tab() const { return m_tab; }
    void setTab(int t);
    int initialTab() const { return m_tab; }
    void setInitialTab(int t);
    bool loading() const { return m_loading; }
    QString description() const;
    QString regimeShortName() const;
    QVariantMap overview() const { return m_overview; }
    QVariantMap expensesTab() const
    {
        ensureExpenses();
        return m_expensesTab;
    }
    RowListModel *expenseRows() const
    {
        ensureExpenses();
        return m_expenseRows;
    }
    QVariantMap taxTab() const { return m_taxTab; }
    int expenseKindFilter() const { return m_kind; }
    void setExpenseKindFilter(int k);
    int expensePeriod() const { return m_period; }
    void setExpensePeriod(int p);
    int loadCount() const { return m_loadCount; }
    const std::optional<MoneyPulse> &pulse() const { return m_pulse; }

    Q_INVOKABLE QVariantMap checkTab(double width) const;
    Q_INVOKABLE void showAllExpenses();
    Q_INVOKABLE void reload();
    // A page of the shell closed: the financial scheme's saved settings are read again.
    Q_INVOKABLE void pageClosed(const QString &key);
    // The fixed business expense dialog's save; answers a refusal text or "".
    Q_INVOKABLE void saveFixedExpense(const QString &category, const QString &title, const QString &amountText);
    Q_INVOKABLE void deleteExpense(double id);
    Q_INVOKABLE void showHiddenFindings();
    Q_INVOKABLE QStringList fixedExpenseCategories() const;

    QCoro::Task<void> loadMoneyScreen();
    // How many overviews the screens made of a computed pulse, and how many
    // expense slices they made (a test's counts).
    static int overviewsMade();
    static int expenseSlicesMade();

Q_SIGNALS:
    void tabChanged();
    void loaded();
    void expensesChanged();
    void expenseRefused(const QString &text);
    void expenseSaved();

protected:
    void reloadNow() override { reload(); }

private:
    // The expense slice and its rows, made once per change of data or switches
    // while the Расходы tab shows; otherwise when it is first read.
    void rebuildExpenses();
    void ensureExpenses() const;
    mutable bool m_expensesStale = false;
    int m_tab = 0;
    bool m_loading = true;
    int m_kind = 0, m_period = 0, m_loadCount = 0;
    bool m_checkFailed = false;
    std::optional<MoneyPulse> m_pulse;
    Rows m_expenses;
    QHash<qint64, QString> m_orderTitles;
    QVariantMap m_overview, m_taxTab, m_expensesTab;
    RowListModel *m_expenseRows;
};

} // namespace tarvolen
