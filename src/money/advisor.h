#pragma once

#include <functional>

#include "data/database.h"
#include "moneypulse.h"
#include "orders/financeright.h" // financeRightCheck, filled by the app
#include "orders/orderstore.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace tarvolen {

// The advisor: places where the stored data and the money figures do not add up.

enum class ObsLevel { Alert = 0, Warn = 1, Hint = 2 };

struct FindingAction
{
    QString id; // "set_cancelled", "trash", "open", "input_fee", "mark_paid", "say", "add_expense", "hide"
    QString label;
    QString sayText;   // for "say"
    QString inputHint; // for "input_fee"
    bool destructive = false;
};

struct AdvisorFinding
{
    QString id;
    QString title;
    QString body;
    ObsLevel level = ObsLevel::Hint;
    QString kind; // "task" when it concerns one order
    qint64 orderId = 0;
    QList<FindingAction> actions;
};

// The finding's id, or id + "-" + order id when it names an order.
QString findingKey(const AdvisorFinding &finding);
// Finished, as every screen and the money read the status.
bool statusMeansDone(const QVariant &status);
// Whether the title says the order is cancelled ("отменён", "отменили", "отмена").
bool titleSaysCancelled(const QString &title);

// Pure: alerts first, then warnings, then hints, each in the order produced.
QList<AdvisorFinding> runAdvisorChecks(const Rows &clients, const PaymentsByOrder &payments, const MoneyPulse &pulse,
                                       const Rows &orders);

// A failed check is told apart from an empty list: the screens must not say
// "all is well" when the check could not run.
struct AdvisorResult
{
    QList<AdvisorFinding> findings;
    bool failed = false;
    QString error; // logged text of the failure
};

QSet<QString> loadHiddenFindings();
// Reads the orders, clients and payments (and a pulse when none is given),
// runs the checks and drops the hidden findings. Never throws.
QCoro::Task<AdvisorResult> loadAdvisorFindings(std::optional<MoneyPulse> pulse = std::nullopt);
// True when loadAdvisorFindings() would answer the findings it keeps for this data state.
bool advisorFindingsAreCurrent();
// How many findings the badges show: those of loadAdvisorFindings, 0 when the check failed.
QCoro::Task<int> countAdvisorFindings();
// Appends the key to `advisor_hidden` when new; signals a data change in every case.
void hideFinding(const QString &key);
// Forgets every hidden key and signals a data change.
void showHiddenFindings();

// Runs a quick fix and answers the toast text (empty for actions it does not handle).
QCoro::Task<QString> applyFindingFix(AdvisorFinding finding, FindingAction action);

} // namespace tarvolen
