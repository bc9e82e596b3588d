#include "demobusiness.h"

#include "../../tests/orders/businessfixture.h"
#include "clients/clientstore.h"
#include "money/expenses.h"
#include "orders/orderstore.h"

#include <iterator>

namespace tarvolen {

namespace {
struct BusinessExpense
{
    const char *title, *category;
    int amount, daysAgo;
};
// Kept outside the coroutine: GCC 12 cannot put an initialised array into its frame.
constexpr BusinessExpense kBusiness[] = {{"Аренда студии", "Аренда", 30000, 3},
                                         {"Облако для фото", "Подписки", 990, 10},
                                         {"Мобильная связь", "Связь", 650, 20},
                                         {"Аренда студии", "Аренда", 30000, 34}};
// The row with the most filled fields: the one that shows the most of a card.
Row fullest(const Rows &rows)
{
    Row best;
    qsizetype most = -1;
    for (const Row &r : rows) {
        qsizetype filled = 0;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            filled += it.value().isValid() && !it.value().toString().isEmpty();
        if (filled > most) {
            most = filled;
            best = r;
        }
    }
    return best;
}
} // namespace

QCoro::Task<QVariantMap> demoPageProperties(QString key)
{
    QVariantMap out;
    if (key == QLatin1String("orderCard")) {
        const Rows orders = co_await listOrders();
        out.insert(QStringLiteral("order"), fullest(orders));
    } else if (key == QLatin1String("clientCard")) {
        const Rows clients = co_await listClients();
        out.insert(QStringLiteral("client"), fullest(clients));
    } else if (key == QLatin1String("orderList")) {
        const Rows orders = co_await listOrders();
        QVariantList some;
        for (const Row &r : orders.mid(0, 6))
            some << r;
        out.insert(QStringLiteral("title"), QStringLiteral("Заказы"));
        out.insert(QStringLiteral("orders"), some);
    } else if (key == QLatin1String("focusMode")) {
        const Rows orders = co_await listOrders();
        const Row order = fullest(orders);
        const QString title = order.value(QStringLiteral("title")).toString();
        out.insert(QStringLiteral("orderId"), order.value(QStringLiteral("id")).toLongLong());
        out.insert(QStringLiteral("orderTitle"), title.isEmpty() ? QStringLiteral("Заказ") : title);
        out.insert(QStringLiteral("stageTitle"), QStringLiteral("Макеты"));
    }
    co_return out;
}

QCoro::Task<DemoBusiness> seedDemoBusiness(QDateTime now, int orders, int clients)
{
    const test::BusinessFixture f = co_await test::fillBusiness(now, orders, clients);
    for (const BusinessExpense &e : kBusiness) {
        Row row;
        row.insert(QStringLiteral("taskId"), 0);
        row.insert(QStringLiteral("title"), QString::fromUtf8(e.title));
        row.insert(QStringLiteral("category"), QString::fromUtf8(e.category));
        row.insert(QStringLiteral("amount"), QString::number(e.amount));
        row.insert(QStringLiteral("createdAt"), now.addDays(-e.daysAgo).toString(Qt::ISODateWithMs));
        co_await insertExpense(row);
    }
    DemoBusiness out;
    out.orders = f.orders;
    out.clients = f.clients;
    out.expenses = int(std::size(kBusiness));
    co_return out;
}

} // namespace tarvolen
