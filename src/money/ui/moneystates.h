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

// Hooks the shell fills: the assistant's input (empty while no assistant
// screen exists) and opening an order card; each answers whether it ran.
struct MoneyHooks
{
    std::function<bool(const QString &)> fillAssistantInput;
    static MoneyHooks &instance();
};

// The money screen's requested tab; outlives every screen.
class MoneyTabRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY changed)
public:
    static MoneyTabRequest &instance();
    static MoneyTabRequest *create(QQmlEngine *, QJSEngine *) { return &instance(); }
    int value() const { return m_value; }
    void setValue(int v);
Q_SIGNALS:
    void changed();

private:
    MoneyTabRequest() = default;
    int m_value = 0;
};

// Stores a business expense (taskId 0). Empty or 0 stores nothing and says
// nothing; a text that is no amount is refused with a message. Answers the
// message to show, empty when there is none.
QCoro::Task<QString> storeBusinessExpense(QString category, QString title, QString amountText);
// The fee typed into a finding's card; answers the toast.
QCoro::Task<QString> applyFeeInput(qint64 orderId, QString text);
// One finding action off a card. `onChanged` runs after every fix through the
// advisor and after an accepted fee. Answers the toast text (empty for none).
QCoro::Task<QString> runFindingAction(AdvisorFinding finding, FindingAction action, QString input,
                                      std::function<void()> onChanged);

// Shared by the wide tab and the narrow page: a finding's actions by index.
class FindingActionsBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs the action; "open" and "add_expense" are signalled for the view.
    Q_INVOKABLE void runAction(int findingIndex, const QString &actionId, const QString &input = {});
    Q_INVOKABLE void hide(int findingIndex);
Q_SIGNALS:
    void openOrderRequested(qint64 orderId);
    void addExpenseRequested();
    void toast(const QString &text);
    void actionDone();
    // After actionDone: which finding's action ended (the fee field's busy state follows it).
    void actionFinished(int findingIndex, const QString &actionId);

protected:
    virtual void reloadNow() = 0;
    QList<AdvisorFinding> m_findings;
};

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
    QVariantMap expensesTab() const { return m_expensesTab; }
    RowListModel *expenseRows() const { return m_expenseRows; }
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

Q_SIGNALS:
    void tabChanged();
    void loaded();
    void expensesChanged();
    void expenseRefused(const QString &text);
    void expenseSaved();

protected:
    void reloadNow() override { reload(); }

private:
    // The expense slice and its rows, made once per change of data or switches.
    void rebuildExpenses();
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

// The financial scheme wizard.
class TaxSchemeScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(QVariantMap scheme READ scheme NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
public:
    explicit TaxSchemeScreenState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    bool dirty() const { return m_dirty; }
    QVariantMap scheme() const;
    QString status() const { return m_settings.status; }
    QString mode() const { return m_settings.mode; }
    const TaxSettings &settings() const { return m_settings; }
    Q_INVOKABLE void chooseStatus(const QString &code);
    Q_INVOKABLE void chooseMode(const QString &code);
    // A number field's text; a text that is no number is refused: answers the
    // message, empty when the edit was applied (an empty field stores 0).
    Q_INVOKABLE QString editNumber(const QString &key, const QString &text);
    Q_INVOKABLE void saveFinancialScheme();
    QCoro::Task<void> loadTaxComparison();

Q_SIGNALS:
    void changed();
    void saved(const QString &toast);

private:
    TaxSettings m_settings;
    std::optional<MoneyPulse> m_pulse;
    bool m_loading = true;
    bool m_dirty = false;
};

// The narrow layout's check page.
class CheckPanelState : public FindingActionsBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    Q_PROPERTY(QVariantMap panel READ panel NOTIFY loaded)
public:
    explicit CheckPanelState(QObject *parent = nullptr);
    bool loading() const { return m_loading; }
    QVariantMap panel() const { return m_panel; }
    Q_INVOKABLE void reload();
    Q_INVOKABLE void unhideAll();
    Q_INVOKABLE void saveBusinessExpense(const QString &category, const QString &title, const QString &amountText);
    Q_INVOKABLE QStringList businessCategories() const;
    QCoro::Task<void> loadCheckPanel();

Q_SIGNALS:
    void loaded();
    void expenseRefused(const QString &text);

protected:
    void reloadNow() override { reload(); }

private:
    bool m_loading = true;
    QVariantMap m_panel;
};

// The all-clear line of the assistant's briefing: never "all clear" when the check failed.
class AllClearState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // Off: a host that ran the check itself hands its outcome to the line
    // (textFor) and this state reads nothing.
    Q_PROPERTY(bool autoLoad READ autoLoad WRITE setAutoLoad NOTIFY changed)
public:
    explicit AllClearState(QObject *parent = nullptr);
    bool autoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool on);
    Q_INVOKABLE static QString textFor(bool failed);
    bool ready() const { return m_ready; }
    bool failed() const { return m_failed; }
    int count() const { return m_count; }
    QString text() const;
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    bool m_ready = false, m_failed = false;
    bool m_autoLoad = true;
    int m_count = 0;
};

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
