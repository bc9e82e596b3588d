#include "moneyactions.h"
#include "moneystateparts.h"

#include "diagnostics/log/detached.h"

#include "data/datachange.h"
#include "diagnostics/framemonitor.h"
#include "diagnostics/log/logservice.h"
#include "money/expenses.h"
#include "money/moneyloaders.h"
#include "money/orderfinance.h"
#include "moneyviews.h"
#include "orders/financeright.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "data/databaseservice.h"
#include "tax/taxregime.h"
#include "ui/overlayhost.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace tarvolen {

namespace stateparts {

QCoro::Task<void> toastRefusal(QCoro::Task<void> task)
{
    const QString refused = co_await financeRefusalOf(std::move(task));
    if (!refused.isEmpty())
        OverlayHost::instance().showToast(refused);
}

void detach(QCoro::Task<void> task)
{
    runDetached(toastRefusal(std::move(task)), QStringLiteral("money"), QStringLiteral("load failed"));
}

Row expenseRow(qint64 taskId, const QString &category, const QString &title, const QString &amount, const QString &payer)
{
    return Row{{"taskId", taskId}, {"category", category}, {"title", title.trimmed()}, {"amount", amount.trimmed()},
               {"payer", payer}, {"createdAt", isoNow()}};
}

Rows toRows(const QVariant &list)
{
    Rows out;
    const QVariantList l = list.toList();
    out.reserve(l.size());
    for (const QVariant &v : l)
        out << v.toMap();
    return out;
}

bool schemeClosed(const QString &pageKey) { return pageKey == QLatin1String("financialScheme"); }

} // namespace stateparts

using namespace stateparts;

MoneyHooks &MoneyHooks::instance()
{
    static MoneyHooks hooks;
    return hooks;
}

MoneyTabRequest &MoneyTabRequest::instance()
{
    static MoneyTabRequest *r = new MoneyTabRequest;
    return *r;
}

void MoneyTabRequest::setValue(int v)
{
    m_value = v;
    Q_EMIT changed();
}

// ---------------------------------------------------------------- actions

bool moneyChangeAllowed()
{
    if (hasFinanceRight())
        return true;
    OverlayHost::instance().showToast(kFinanceRefusalText);
    return false;
}

QCoro::Task<QString> storeBusinessExpense(QString category, QString title, QString amountText)
{
    const auto amount = readAmountField(amountText);
    if (!amount) {
        QString refused = kUnreadableAmount;
        co_return refused;
    }
    if (*amount <= 0)
        co_return QString();
    const QString refused = co_await financeRefusalOf(insertExpense(expenseRow(0, category, title, amountText, QString())));
    if (!refused.isEmpty())
        co_return refused;
    notifyDataChanged();
    co_return QString();
}

QCoro::Task<QString> applyFeeInput(qint64 orderId, QString text)
{
    if (text.trimmed().isEmpty())
        co_return QString(QStringLiteral("Введите сумму гонорара"));
    const auto fee = readAmountField(text);
    if (!fee)
        co_return QString(kUnreadableAmount);
    if (*fee <= 0)
        co_return QString(QStringLiteral("Введите сумму гонорара"));
    const auto order = co_await getOrder(orderId);
    if (!order)
        co_return QString(QStringLiteral("Заказа больше нет"));
    const double budget = getClientBudget(*order);
    if (budget > 0 && *fee > budget)
        co_return QString(QStringLiteral("Гонорар больше бюджета клиента (") + formatMoney(budget) + QLatin1Char(')'));
    Row values;
    values.insert(QStringLiteral("fee"), formatAmountPlain(*fee));
    const QString refused = co_await financeRefusalOf(updateNote(orderId, values));
    if (!refused.isEmpty())
        co_return refused;
    notifyDataChanged(ChangedRows{{orderId}});
    QString out = QStringLiteral("Гонорар ") + formatMoney(*fee) + QStringLiteral(" записан");
    if (budget > *fee)
        out += QStringLiteral(" · ") + formatMoney(budget - *fee) + QStringLiteral(" ушли в транзит, из налоговой базы");
    co_return out;
}

QCoro::Task<QString> runFindingAction(AdvisorFinding finding, FindingAction action, QString input,
                                      std::function<void()> onChanged)
{
    if (action.id == QLatin1String("say")) {
        auto &hook = MoneyHooks::instance().fillAssistantInput;
        if (!hook || !hook(action.sayText))
            co_return QString(QStringLiteral("Откройте Ассистента и продиктуйте команду"));
        co_return QString(QStringLiteral("Фраза в поле ассистента — договорите и отправьте"));
    }
    if (action.id == QLatin1String("input_fee")) {
        const QString text = co_await applyFeeInput(finding.orderId, input);
        if (text.contains(QStringLiteral("записан")) && onChanged)
            onChanged();
        co_return text;
    }
    const QString text = co_await applyFindingFix(finding, action);
    if (onChanged)
        onChanged();
    co_return text;
}

void FindingActionsBase::runAction(int index, const QString &actionId, const QString &input)
{
    if (index < 0 || index >= m_findings.size())
        return;
    const AdvisorFinding f = m_findings[index];
    if (actionId == QLatin1String("open")) {
        Q_EMIT openOrderRequested(f.orderId);
        return;
    }
    if (actionId == QLatin1String("add_expense")) {
        if (moneyChangeAllowed())
            Q_EMIT addExpenseRequested();
        return;
    }
    FindingAction a;
    a.id = actionId;
    for (const auto &x : f.actions)
        if (x.id == actionId)
            a = x;
    QPointer<FindingActionsBase> self(this);
    detach([](QPointer<FindingActionsBase> self, AdvisorFinding f, FindingAction a, QString input, int index) -> QCoro::Task<void> {
        // The callback is a named local: GCC 12 destroys a lambda with captures
        // twice when it is a temporary inside a co_await expression.
        std::function<void()> reload = [self] {
            if (self)
                self->reloadNow();
        };
        QString text;
        try {
            text = co_await runFindingAction(f, a, input, std::move(reload));
        } catch (...) {
            if (self) // a card waiting on its fee must not stay busy
                Q_EMIT self->actionFinished(index, a.id);
            throw;
        }
        if (self) {
            if (!text.isEmpty())
                Q_EMIT self->toast(text);
            Q_EMIT self->actionDone();
            Q_EMIT self->actionFinished(index, a.id);
        }
    }(self, f, a, input, index));
}

void FindingActionsBase::hide(int index) { runAction(index, QStringLiteral("hide")); }


} // namespace tarvolen
