#include "moneypagestate.h"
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

using namespace stateparts;

// ---------------------------------------------------------------- narrow page

MoneyTabPageState::MoneyTabPageState(QObject *parent)
    : QObject(parent), m_projectRows(new RowListModel(this)), m_business(new RowListModel(this))
{
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    reload();
}

void MoneyTabPageState::pageClosed(const QString &key)
{
    if (schemeClosed(key))
        reload();
}

void MoneyTabPageState::setView(int v)
{
    if (v == m_view)
        return;
    m_view = v;
    Q_EMIT viewChanged();
}

void MoneyTabPageState::refresh()
{
    ++m_refreshing;
    Q_EMIT refreshingChanged();
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self) -> QCoro::Task<void> {
        // The indicator goes away also when the load fails.
        struct Done
        {
            QPointer<MoneyTabPageState> self;
            ~Done()
            {
                if (self) {
                    --self->m_refreshing;
                    Q_EMIT self->refreshingChanged();
                }
            }
        } done{self};
        if (self)
            co_await self->loadMoneyPageRows();
    }(self));
}

void MoneyTabPageState::reload()
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadMoneyPageRows();
    }(self));
}

QCoro::Task<void> MoneyTabPageState::loadMoneyPageRows()
{
    QPointer<MoneyTabPageState> self(this);
    MoneyPulse pulse = co_await currentMoneyPulse();
    Rows orders = co_await listOrders();
    ExpenseSplitByOrder split = co_await loadExpenseSplitByOrder();
    if (!self)
        co_return;
    self->m_pulse = pulse;
    self->m_rows = buildMoneyPageRows(orders, split);
    self->m_ordersById = ordersById(orders);
    self->m_orderList = orders;
    self->m_page = moneyPageView(pulse, self->m_rows, Clock::instance().now());
    self->m_projectRows->apply(toRows(self->m_page.value(QStringLiteral("projects"))));
    self->m_loading = false;
    Q_EMIT self->loaded();
}

QVariantList MoneyTabPageState::ordersWithoutFee() const
{
    QVariantList out;
    for (const Row &o : m_orderList)
        if (!isCancelledStatus(o.value("status")) && isOrderWithoutFee(o))
            out << o;
    return out;
}

QStringList MoneyTabPageState::businessCategories() const
{
    return {QStringLiteral("Аренда"), QStringLiteral("Подписки"), QStringLiteral("Связь"), QStringLiteral("Налоги"),
            QStringLiteral("Прочее")};
}

void MoneyTabPageState::loadBusinessExpenses()
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self) -> QCoro::Task<void> {
        Rows rows;
        try {
            rows = co_await loadOrderExpenses(0);
        } catch (...) {
            rows.clear(); // a failing query shows the empty text
        }
        if (!self)
            co_return;
        Rows out;
        for (const Row &e : rows) {
            const QString title = e.value("title").toString();
            QString second = e.value("category").toString();
            const QDateTime at = parseIsoInstant(e.value("createdAt").toString());
            if (at.isValid())
                second += QStringLiteral(" · ") + QString::number(at.date().day()) + QLatin1Char('.') +
                    QStringLiteral("%1").arg(at.date().month(), 2, 10, QLatin1Char('0'));
            out << QVariantMap{{"id", e.value("id")},
                               {"title", title.isEmpty() ? e.value("category").toString() : title},
                               {"subtitle", second},
                               {"amountText", formatMoney(parseAmount(e.value("amount")))}};
        }
        self->m_business->apply(out);
    }(self));
}

void MoneyTabPageState::saveBusinessExpense(const QString &category, const QString &title, const QString &amountText)
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self, QString category, QString title, QString amountText) -> QCoro::Task<void> {
        const QString refused = co_await storeBusinessExpense(category, title, amountText);
        if (!self)
            co_return;
        if (!refused.isEmpty())
            Q_EMIT self->expenseRefused(refused);
        self->loadBusinessExpenses();
        self->reload();
    }(self, category, title, amountText));
}

void MoneyTabPageState::deleteBusinessExpense(double id)
{
    QPointer<MoneyTabPageState> self(this);
    detach([](QPointer<MoneyTabPageState> self, double id) -> QCoro::Task<void> {
        co_await deleteExpense(qint64(id));
        if (!self)
            co_return;
        self->loadBusinessExpenses();
        self->reload();
    }(self, id));
}


} // namespace tarvolen
