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

// Whether a money control may open its dialog; without the finance right the
// notice is shown instead (at the tap, not after the form is filled).
bool moneyChangeAllowed();

// Shared by the wide tab and the narrow page: a finding's actions by index.
class FindingActionsBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs the action; "open" and "add_expense" are signalled for the view.
    Q_INVOKABLE void runAction(int findingIndex, const QString &actionId, const QString &input = {});
    Q_INVOKABLE void hide(int findingIndex);
    // Before a money dialog opens: without the finance right the notice, no dialog.
    Q_INVOKABLE bool mayChangeMoney() const { return moneyChangeAllowed(); }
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

} // namespace tarvolen
