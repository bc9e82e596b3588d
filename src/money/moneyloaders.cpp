#include "moneyloaders.h"

#include "orderfinance.h"

#include "clients/clientstore.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "tax/taxregime.h"
#include "tax/taxsettings.h"

namespace tarvolen {

namespace {

QString loaderText(const Row &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

bool isCompanyClient(const std::optional<Row> &client)
{
    return client && !loaderText(*client, QStringLiteral("company")).trimmed().isEmpty();
}

QString percentText(double percent) { return percent > 0 ? formatAmountPlain(percent) : QString(); }

// What the titles of the current data depend on: an announced change, or a
// write through the database wrapper not yet announced.
struct TitlesKey
{
    int dataVersion = 0;
    quint64 writes = 0;
    bool operator==(const TitlesKey &) const = default;
};

TitlesKey currentTitlesKey() { return {DataVersion::instance().value(), QueryCache::instance().generation()}; }

struct TitlesCache
{
    std::optional<TitlesKey> key;
    QHash<qint64, QString> titles;
};

TitlesCache &titlesCache()
{
    static TitlesCache cache;
    return cache;
}

} // namespace

QCoro::Task<QHash<qint64, QString>> loadOrderTitles()
{
    const TitlesKey key = currentTitlesKey();
    if (titlesCache().key == key)
        co_return QHash<qint64, QString>(titlesCache().titles);
    const Rows orders = co_await listOrders();
    QHash<qint64, QString> titles;
    titles.reserve(orders.size());
    for (const Row &o : orders) {
        const QVariant title = o.value(QStringLiteral("title"));
        titles.insert(o.value(QStringLiteral("id")).toLongLong(), title.isNull() ? QString() : title.toString());
    }
    // Kept only when nothing changed while it was read.
    if (currentTitlesKey() == key) {
        titlesCache().key = key;
        titlesCache().titles = titles;
    }
    co_return titles;
}

Rows buildMoneyPageRows(const Rows &orders, const ExpenseSplitByOrder &split)
{
    Rows out;
    for (const Row &order : orders) {
        if (isCancelledStatus(order.value(QStringLiteral("status"))))
            continue;
        const double income = computeOrderIncome(order);
        const ExpenseSplit es = split.value(order.value(QStringLiteral("id")).toLongLong());
        const double own = es.own;
        if (income <= 0 && own <= 0)
            continue;
        // The expense that cuts the income, so the row's profit is the pulse's for that order.
        const double charged = chargedOwnExpenses(income, getClientBudget(order), es.clientPaid, own);
        const QString title = loaderText(order, QStringLiteral("title"));
        out.append(Row{{QStringLiteral("task"), order},
                       {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Без названия") : title},
                       {QStringLiteral("client"), loaderText(order, QStringLiteral("clientName"))},
                       {QStringLiteral("income"), income},
                       {QStringLiteral("expense"), charged},
                       {QStringLiteral("profit"), income - charged}});
    }
    return out;
}

QHash<qint64, Row> ordersById(const Rows &orders)
{
    QHash<qint64, Row> out;
    for (const Row &order : orders)
        out.insert(order.value(QStringLiteral("id")).toLongLong(), order);
    return out;
}

QString orderTaxPercentText(const QString &ownPercent, const std::optional<Row> &client)
{
    const QString own = ownPercent.trimmed();
    if (!own.isEmpty())
        return own;
    return percentText(taxPercentForClient(loadTaxSettings(), isCompanyClient(client)));
}

QCoro::Task<QString> resolveOrderTaxPercentText(Row order, qint64 clientId)
{
    std::optional<Row> client;
    if (clientId >= 1)
        client = co_await getClient(clientId);
    co_return orderTaxPercentText(loaderText(order, QStringLiteral("taxPercent")), client);
}

} // namespace tarvolen
