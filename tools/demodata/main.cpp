// Writes a demo business into the app's own database, to look at the screens
// with figures in them. Run it in the same session (keyring) as the app.
#include "data/databaseservice.h"
#include "data/dbcipher.h"
#include "demobusiness.h"
#include "diagnostics/log/logservice.h"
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
    const DemoBusiness d = co_await seedDemoBusiness(QDateTime::currentDateTime());
    std::printf("%d orders, %d clients, %d business expenses\n", d.orders, d.clients, d.expenses);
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
