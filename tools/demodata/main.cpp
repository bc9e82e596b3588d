// Writes a demo business into the app's own database, to look at the screens
// with figures in them. Run it in the same session (keyring) as the app.
#include "../../tests/orders/businessfixture.h"
#include "data/databaseservice.h"
#include "data/dbcipher.h"
#include "diagnostics/log/logservice.h"
#include "money/expenses.h"
#include "orders/orderstore.h"
#include "platform/keychainstore.h"
#include "platform/securestore.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

using namespace tarvolen;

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

QCoro::Task<int> seed()
{
    co_await DatabaseCipher::instance().autoEncryptDatabase();
    auto db = co_await DatabaseService::instance().getDatabase();
    if (!db) {
        std::fprintf(stderr, "database did not open\n");
        co_return 1;
    }
    if (!(co_await listOrders()).isEmpty()) {
        std::fprintf(stderr, "the database already has orders; nothing written\n");
        co_return 2;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const test::BusinessFixture f = co_await test::fillBusiness(now, 40, 15);
    for (const BusinessExpense &e : kBusiness) {
        Row row;
        row.insert(QStringLiteral("taskId"), 0);
        row.insert(QStringLiteral("title"), QString::fromUtf8(e.title));
        row.insert(QStringLiteral("category"), QString::fromUtf8(e.category));
        row.insert(QStringLiteral("amount"), QString::number(e.amount));
        row.insert(QStringLiteral("createdAt"), now.addDays(-e.daysAgo).toString(Qt::ISODateWithMs));
        co_await insertExpense(row);
    }
    std::printf("%d orders, %d clients, %d business expenses\n", f.orders, f.clients, int(std::size(kBusiness)));
    co_return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen"));
    SecureStore::setInstance(new KeychainSecureStore);
    int rc = 1;
    QTimer::singleShot(0, [&] {
        [](int *rc) -> QCoro::Task<void> {
            *rc = co_await seed();
            QCoreApplication::quit();
        }(&rc);
    });
    app.exec();
    return rc;
}
