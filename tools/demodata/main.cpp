// Writes a demo business into the app's own database, to look at the screens
// with figures in them. Run it in the same session (keyring) as the app.
//   tarvolen-demo-data [--orders N] [--clients M]     (40 orders, 15 clients by default)
//   tarvolen-demo-data --order-due-in MINUTES          (one more order due then, to hear an alarm)
//   tarvolen-demo-data --app-password TEXT             (the app password's record in the keyring; "" removes it)
//   tarvolen-demo-data --business N [--team M] [--seed S] [--data-home DIR]
//       a business of N orders over two years (about 0.3 N clients) for timing the app at scale, with
//       --team a studio's team of M people on about a quarter of the orders; the same
//       N, M and seed write the same rows. With --data-home the database is DIR/tarvolen/tarvolen.db, which
//       the app opens when started with XDG_DATA_HOME=DIR (the cipher key is the keyring's, as the app's).
#include "account/apppassword.h"
#include "data/databaseservice.h"
#include "data/dbcipher.h"
#include "demobusiness.h"
#include "largebusiness.h"
#include "diagnostics/log/logservice.h"
#include "orders/financeright.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/keychainstore.h"
#include "platform/securestore.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <optional>

using namespace tarvolen;

namespace {
QCoro::Task<int> seed(int orders, int clients)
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
    // A demo business of thousands of rows is written in minutes otherwise:
    // each row is its own transaction, and nothing here needs a disk sync.
    db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const DemoBusiness d = co_await seedDemoBusiness(QDateTime::currentDateTime(), orders, clients);
    std::printf("%d orders, %d clients, %d business expenses, %d work sessions, %d feed events, %d personal items\n",
                d.orders, d.clients, d.expenses, d.sessions, d.feed, d.personal);
    co_return 0;
}
QCoro::Task<int> seedLarge(int orders, quint32 seed, int team)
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
    db->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    const LargeBusiness b = co_await seedLargeBusiness(QDateTime::currentDateTime(), orders, seed, team);
    std::printf("%d orders, %d clients, %d payments, %d expenses\n", b.orders, b.clients, b.payments, b.expenses);
    if (team > 0)
        std::printf("%d team members on %d order slots, %d payouts\n", b.members, b.slots, b.payouts);
    co_return 0;
}
// One order in work due a few minutes from now, beside whatever is stored.
QCoro::Task<int> addDueOrder(int minutes)
{
    co_await DatabaseCipher::instance().autoEncryptDatabase();
    if (!co_await DatabaseService::instance().getDatabase()) {
        std::fprintf(stderr, "database did not open\n");
        co_return 1;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime due = now.addSecs(qint64(minutes) * 60);
    // Built before the await: GCC 12 cannot keep an initialiser list in the frame.
    Row order;
    order.insert(QStringLiteral("type"), kOrderType);
    order.insert(QStringLiteral("title"), QStringLiteral("Проверка будильника"));
    order.insert(QStringLiteral("status"), QStringLiteral("В работе"));
    order.insert(QStringLiteral("deadline"), toIsoLocal(due));
    order.insert(QStringLiteral("body"), QString());
    order.insert(QStringLiteral("createdAt"), toIsoLocal(now));
    const qint64 id = co_await insertNote(std::move(order));
    std::printf("order %lld due %s\n", static_cast<long long>(id), qPrintable(toIsoLocal(due)));
    co_return id > 0 ? 0 : 1;
}
// The lock's password record, as the first-run setup stores it.
QCoro::Task<int> storeAppPassword(QString password)
{
    try {
        QCoro::Task<void> storing = setAppPassword(password);
        co_await std::move(storing);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the keyring refused the record: %s\n", e.what());
        co_return 1;
    }
    std::printf(password.isEmpty() ? "app password removed\n" : "app password set\n");
    co_return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolen"));
    // Demo data is written into the own workspace, where the money is the user's.
    grantOwnWorkspaceFinanceRight();
    int orders = 40, clients = 15, dueIn = -1, business = -1, team = 0;
    quint32 seedValue = 1;
    std::optional<QString> appPassword;
    const QStringList args = QCoreApplication::arguments();
    // Before any path is read: the app finds its profile under XDG_DATA_HOME.
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == QLatin1String("--data-home"))
            qputenv("XDG_DATA_HOME", QFile::encodeName(args.at(i + 1)));
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool number = false;
        const int n = i + 1 < args.size() ? args.at(i + 1).toInt(&number) : 0;
        if (args.at(i) == QLatin1String("--app-password") && i + 1 < args.size()) {
            appPassword = args.at(i + 1);
            ++i;
        } else if (args.at(i) == QLatin1String("--order-due-in") && number && n >= 0) {
            dueIn = n;
            ++i;
        } else if (args.at(i) == QLatin1String("--data-home") && i + 1 < args.size()) {
            ++i;
        } else if (args.at(i) == QLatin1String("--business") && number && n > 0) {
            business = n;
            ++i;
        } else if (args.at(i) == QLatin1String("--team") && number && n >= 0) {
            team = n;
            ++i;
        } else if (args.at(i) == QLatin1String("--seed") && i + 1 < args.size()) {
            seedValue = args.at(i + 1).toUInt();
            ++i;
        } else if ((args.at(i) == QLatin1String("--orders") || args.at(i) == QLatin1String("--clients")) && number && n >= 0) {
            (args.at(i) == QLatin1String("--orders") ? orders : clients) = n;
            ++i;
        } else {
            std::fprintf(stderr, "usage: tarvolen-demo-data [--orders N] [--clients M] | --business N [--team M] [--seed S] [--data-home DIR] | --order-due-in MINUTES | --app-password TEXT\n");
            return 2;
        }
    }
    SecureStore::setInstance(new KeychainSecureStore);
    int rc = 1;
    QTimer::singleShot(0, [&] {
        [](int *rc, int orders, int clients, int dueIn, std::optional<QString> password, int business,
           quint32 seedValue, int team) -> QCoro::Task<void> {
            if (business > 0) {
                *rc = co_await seedLarge(business, seedValue, team);
            } else if (password) {
                QCoro::Task<int> storing = storeAppPassword(*password);
                *rc = co_await std::move(storing);
            } else {
                *rc = dueIn >= 0 ? co_await addDueOrder(dueIn) : co_await seed(orders, clients);
            }
            QCoreApplication::quit();
        }(&rc, orders, clients, dueIn, appPassword, business, seedValue, team);
    });
    app.exec();
    return rc;
}
