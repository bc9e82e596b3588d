#include "ordermoneystate.h"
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

// ---------------------------------------------------------------- order money block

OrderMoneyBlock::OrderMoneyBlock(QObject *parent) : QObject(parent), m_expenseRows(new RowListModel(this))
{
    m_block = makeBlock();
}

void OrderMoneyBlock::publish()
{
    m_block = makeBlock();
    m_expenseRows->apply(toRows(m_block.value(QStringLiteral("expenses"))));
    Q_EMIT changed();
}

void OrderMoneyBlock::setOrderId(double id)
{
    if (qint64(id) == m_orderId)
        return;
    m_orderId = qint64(id);
    Q_EMIT orderIdChanged();
    reload();
}

QStringList OrderMoneyBlock::expenseCategories() const
{
    return {QStringLiteral("Налоги"), QStringLiteral("Аренда"), QStringLiteral("Транспорт"), QStringLiteral("Прочее")};
}

QVariantMap OrderMoneyBlock::makeBlock() const
{
    double P = parseAmount(m_order.value("taxPercent"));
    if (P <= 0)
        P = m_taxLoaded ? taxPercentForClient(m_tax, m_clientIsCompany) : 0;
    QVariantMap v = orderMoneyBlockView(m_order, m_expenses, P);
    v["checkLine"] = m_checkFailed ? kCheckFailedTitle
        : m_findingCount > 0       ? QStringLiteral("Проверка: ") + QString::number(m_findingCount) +
                QStringLiteral(" — см. «Проверка»")
                                   : QString();
    return v;
}

void OrderMoneyBlock::reload()
{
    QPointer<OrderMoneyBlock> self(this);
    detach([](QPointer<OrderMoneyBlock> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadAll();
    }(self));
}

QCoro::Task<void> OrderMoneyBlock::loadAll()
{
    QPointer<OrderMoneyBlock> self(this);
    const qint64 id = m_orderId;
    if (id == 0) {
        m_expenses.clear();
        m_expensesLoading = false;
        publish();
        co_return;
    }
    const auto order = co_await getOrder(id);
    Rows expenses = co_await loadOrderExpenses(id);
    bool company = false;
    const qint64 clientId = order ? order->value("clientId").toLongLong() : 0;
    if (clientId > 0) {
        auto db = co_await DatabaseService::instance().getDatabase();
        const Rows c = db->query(QStringLiteral("clients"), {QStringLiteral("company")}, QStringLiteral("id = ?"), {clientId});
        company = !c.isEmpty() && !c.first().value("company").toString().trimmed().isEmpty();
    }
    AdvisorResult advisor = co_await loadAdvisorFindings();
    if (!self || self->m_orderId != id)
        co_return;
    self->m_order = order.value_or(Row{});
    self->m_expenses = expenses;
    self->m_tax = loadTaxSettings();
    self->m_clientIsCompany = company;
    self->m_taxLoaded = true;
    self->m_expensesLoading = false;
    self->m_checkFailed = advisor.failed;
    int n = 0;
    for (const auto &f : advisor.findings)
        if (f.orderId == id)
            ++n;
    self->m_findingCount = n;
    self->publish();
}

QVariantMap OrderMoneyBlock::editorDefaults(double expenseId) const
{
    const QStringList cats = expenseCategories();
    if (expenseId > 0)
        for (const Row &e : m_expenses)
            if (e.value("id").toLongLong() == qint64(expenseId)) {
                const QString c = e.value("category").toString();
                return QVariantMap{{"title", "Правка расхода"},
                                   {"category", cats.contains(c) ? c : cats.first()},
                                   {"payer", isClientPayer(e.value("payer")) ? QStringLiteral("client") : QString()},
                                   {"name", e.value("title").toString()},
                                   {"amount", formatAmountPlain(parseAmount(e.value("amount")))},
                                   {"editing", true}};
            }
    const bool transit = splitOrderMoney(m_order, m_expenses).transit;
    return QVariantMap{{"title", "Новый расход"}, {"category", cats.first()},
                       {"payer", transit ? QStringLiteral("client") : QString()}, {"name", QString()},
                       {"amount", QString()}, {"editing", false}};
}

void OrderMoneyBlock::saveExpense(double expenseId, const QString &category, const QString &title,
                                  const QString &amountText, const QString &payer)
{
    if (!m_canEdit) {
        Q_EMIT notice(QStringLiteral("Финансы правит только владелец базы"));
        return;
    }
    if (m_orderId == 0) {
        Q_EMIT notice(QStringLiteral("У задачи нет id, расход не сохранить"));
        return;
    }
    // An empty amount is stored as typed and counts as 0; an unreadable one is refused.
    if (!readAmountField(amountText)) {
        Q_EMIT notice(kUnreadableAmount);
        return;
    }
    QPointer<OrderMoneyBlock> self(this);
    const qint64 orderId = m_orderId;
    detach([](QPointer<OrderMoneyBlock> self, double expenseId, QString category, QString title, QString amountText, QString payer, qint64 orderId) -> QCoro::Task<void> {
        if (expenseId > 0)
        {
            Row values;
            values.insert(QStringLiteral("category"), category);
            values.insert(QStringLiteral("title"), title.trimmed());
            values.insert(QStringLiteral("amount"), amountText.trimmed());
            values.insert(QStringLiteral("payer"), payer);
            co_await updateExpense(qint64(expenseId), values);
        }
        else
            co_await insertExpense(expenseRow(orderId, category, title, amountText, payer));
        if (self)
            co_await self->loadAll();
        notifyDataChanged();
    }(self, expenseId, category, title, amountText, payer, orderId));
}

void OrderMoneyBlock::deleteExpense(double expenseId)
{
    if (!m_canEdit) {
        Q_EMIT notice(QStringLiteral("Финансы правит только владелец базы"));
        return;
    }
    QPointer<OrderMoneyBlock> self(this);
    detach([](QPointer<OrderMoneyBlock> self, double expenseId) -> QCoro::Task<void> {
        co_await tarvolen::deleteExpense(qint64(expenseId));
        if (self)
            co_await self->loadAll();
        notifyDataChanged();
    }(self, expenseId));
}

void OrderMoneyBlock::togglePayer(double expenseId)
{
    if (!m_canEdit) {
        Q_EMIT notice(QStringLiteral("Финансы правит только владелец базы"));
        return;
    }
    bool client = false;
    for (const Row &e : m_expenses)
        if (e.value("id").toLongLong() == qint64(expenseId))
            client = isClientPayer(e.value("payer"));
    QPointer<OrderMoneyBlock> self(this);
    detach([](QPointer<OrderMoneyBlock> self, double expenseId, bool client) -> QCoro::Task<void> {
        Row values;
        values.insert(QStringLiteral("payer"), client ? QString() : QStringLiteral("client"));
        co_await updateExpense(qint64(expenseId), values);
        if (self)
            co_await self->loadAll();
    }(self, expenseId, client));
}

// ---------------------------------------------------------------- opening an order

void OrderOpener::open(double orderId)
{
    QPointer<OrderOpener> self(this);
    detach([](QPointer<OrderOpener> self, qint64 id) -> QCoro::Task<void> {
        std::optional<Row> order;
        if (id > 0)
            order = co_await getOrder(id);
        if (!self)
            co_return;
        if (order)
            Q_EMIT self->ready(*order);
        else
            Q_EMIT self->missing();
    }(self, qint64(orderId)));
}


} // namespace tarvolen
