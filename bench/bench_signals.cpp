// The feed's producers over a large business: 2,000 orders with 20-step
// checklists and 3 payments each, a feed of 400 rows.
//  - A reminders pass (it runs on the UI thread every minute) against
//    reading the reminder source rows alone (target <= 3).
//  - A generator run against reading the orders, payments, chats and
//    clients it reads (target <= 2), with this week's signals already filed.
//   bench_signals [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"
#include "data/querycache.h"

#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "platform/notifier.h"
#include "platform/signalsound.h"
#include "reminders/importantevents.h"
#include "reminders/notificationservice.h"
#include "reminders/reminderengine.h"
#include "reminders/signalsgenerator.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace tarvolen;

namespace {

constexpr int kOrders = 2000;
constexpr int kSteps = 20;
constexpr int kFeedRows = 400;
constexpr double kPassTarget = 3.0;
constexpr double kGeneratorTarget = 2.0;

void fillBusiness(Database &db, const QDateTime &now)
{
    const QDate today = now.date();
    db.transaction([&](Database &txn) {
        for (int i = 0; i < kOrders; ++i) {
            const qint64 id = 1000 + i;
            const QDate start = today.addDays(i % 60 - 25);
            QJsonArray steps;
            for (int j = 0; j < kSteps; ++j)
                steps.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Этап %1 заказа %2").arg(j).arg(i)},
                                         {QStringLiteral("done"), j < 3},
                                         {QStringLiteral("datetime"),
                                          toIsoLocal(QDateTime(start.addDays(j), QTime(j % 2 ? 14 : 0, 30 * (j % 2))))},
                                         {QStringLiteral("priority"), j % 5 == 0 ? QStringLiteral("высокий") : QStringLiteral("обычный")}});
            const bool done = i % 10 == 0;
            txn.insert(QStringLiteral("notes"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("type"), QStringLiteral("задача")},
                        {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                        {QStringLiteral("body"), QString()},
                        {QStringLiteral("status"), done ? QStringLiteral("Завершено") : QStringLiteral("В работе")},
                        {QStringLiteral("clientName"), QStringLiteral("Клиент %1").arg(i % 150)},
                        {QStringLiteral("amount"), QStringLiteral("90000")},
                        {QStringLiteral("fee"), QStringLiteral("60000")},
                        {QStringLiteral("datetime"), toIsoLocal(QDateTime(start, QTime(11, 0)))},
                        {QStringLiteral("deadline"), toIsoLocal(QDateTime(start.addDays(kSteps + 2), QTime(0, 0)))},
                        {QStringLiteral("location"), i % 3 ? QString() : QStringLiteral("Студия %1").arg(i)},
                        {QStringLiteral("checklist"), QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))},
                        {QStringLiteral("createdAt"), toIsoLocal(QDateTime(today.addDays(-(i % 90)), QTime(10, 0)))}});
            // Paid last month; due later (late for some); the rest, paid for most done orders.
            const QDateTime lastMonth(QDate(today.year(), today.month(), 1).addMonths(-1).addDays(4), QTime(12, 0));
            int k = 0;
            auto pay = [&](double amount, const QVariant &paidAt, const QVariant &plannedAt) {
                txn.insert(QStringLiteral("payments"), {{QStringLiteral("id"), id * 10 + k++},
                                                        {QStringLiteral("taskId"), id},
                                                        {QStringLiteral("amount"), paymentAmountText(amount)},
                                                        {QStringLiteral("kind"), QStringLiteral("payment")},
                                                        {QStringLiteral("paidAt"), paidAt},
                                                        {QStringLiteral("plannedAt"), plannedAt},
                                                        {QStringLiteral("createdAt"), toIsoLocal(lastMonth)}});
            };
            pay(30000, toIsoLocal(lastMonth), QVariant());
            const bool settled = done && i % 40 != 0;
            const QVariant yesterday = toIsoLocal(now.addDays(-1));
            pay(30000, settled ? yesterday : QVariant(), toIsoLocal(QDateTime(today.addDays(i % 40 == 3 ? -3 : 10), QTime(12, 0))));
            pay(30000, settled ? yesterday : QVariant(), QVariant());
            // Most orders have a lively chat.
            if (i % 20 != 5)
                txn.insert(QStringLiteral("chats"), {{QStringLiteral("id"), 500000 + i},
                                                     {QStringLiteral("type"), QStringLiteral("task")},
                                                     {QStringLiteral("title"), QStringLiteral("Чат заказа %1").arg(i)},
                                                     {QStringLiteral("taskId"), id},
                                                     {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-60))},
                                                     {QStringLiteral("lastMessageAt"), toIsoLocal(now.addDays(-1))}});
        }
        for (int c = 0; c < 150; ++c)
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(c)},
                                                   {QStringLiteral("company"), c % 3 ? QString() : QStringLiteral("ООО %1").arg(c)},
                                                   {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-200))}});
    });
}

// Older rows up to the feed's size, so the trim has a full table to work on.
void topUpFeed(Database &db, const QDateTime &now)
{
    const int have = db.rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM important_events")).value(0).value(QStringLiteral("c")).toInt();
    db.transaction([&](Database &txn) {
        for (int i = have; i < kFeedRows; ++i)
            txn.insert(QStringLiteral("important_events"), {{QStringLiteral("id"), 9'000'000 + i},
                                                            {QStringLiteral("type"), QStringLiteral("reminder")},
                                                            {QStringLiteral("title"), QStringLiteral("Старое %1").arg(i)},
                                                            {QStringLiteral("body"), QString()},
                                                            {QStringLiteral("refType"), QStringLiteral("task")},
                                                            {QStringLiteral("refId"), 1000 + i},
                                                            {QStringLiteral("dedupKey"), QStringLiteral("old-%1").arg(i)},
                                                            {QStringLiteral("createdAt"), toIsoLocal(now.addDays(-20))}});
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    test::TestEnv env;
    const QDateTime now(QDate::currentDate(), QTime(11, 0, 30));
    auto *clock = new FakeClock(now);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    Notifier::setInstance(new FakeNotifier);
    SignalSound::setInstance(new FakeSignalSound);
    NotificationService::instance().resetForTest();
    ImportantEventsService::instance().resetForTest();
    std::shared_ptr<Database> db = test::openDb();
    fillBusiness(*db, now);

    // This week's signals filed once, then the feed filled to its size with older rows.
    test::await(generateSignals());
    const int filed = db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM important_events")).value(0).value(QStringLiteral("c")).toInt();
    topUpFeed(*db, now);

    DesktopReminderEngine &engine = DesktopReminderEngine::instance();
    engine.setOnNewDay([] {});
    const QString cursor = toIsoLocal(now.addSecs(-60));
    // One pass over the minute in which a start of every 60th order falls: what it delivers is filed.
    Prefs::instance().setValue(DesktopReminderEngine::kCursorKey, cursor);
    test::await(engine.runReminderPass());
    const int items = int(test::await(DesktopReminderEngine::collectReminderItems()).size());

    bench::Side pass{"reminders pass", [&] { test::await(engine.runReminderPass()); },
                     [&] { Prefs::instance().setValue(DesktopReminderEngine::kCursorKey, cursor); }};
    bench::Side sourceRows{"listReminderSourceRows", [] {
                               const Rows rows = test::await(DatabaseService::instance().listReminderSourceRows());
                               if (rows.size() != kOrders)
                                   std::fprintf(stderr, "unexpected rows: %lld\n", qint64(rows.size()));
                           }};
    bench::interleave({&pass, &sourceRows}, rounds);

    // Both sides read from the database: kept reads would leave the
    // baseline a lookup of rows and groupings made before.
    const auto cold = [] { QueryCache::instance().clear(); };
    bench::Side generate{"generator run", [] { test::await(generateSignals()); }, cold};
    // The same rows and columns the generator reads.
    bench::Side readAlone{"orders, payments, chats, clients", [&db] {
                              const Rows orders = listOrderColumns(*db, signalOrderColumns(true));
                              const Rows payments = db->query(QStringLiteral("payments"), signalPaymentColumns(), {}, {},
                                                              QStringLiteral("taskId DESC, id"));
                              const Rows chats = db->query(QStringLiteral("chats"), {QStringLiteral("taskId"), QStringLiteral("lastMessageAt")},
                                                           QStringLiteral("taskId IS NOT NULL"));
                              const Rows clients = listClients(*db);
                              if (orders.size() != kOrders || payments.isEmpty() || clients.isEmpty() || chats.isEmpty())
                                  std::fprintf(stderr, "unexpected rows\n");
                          }, cold};
    bench::interleave({&generate, &readAlone}, rounds);

    const int feed = db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM important_events")).value(0).value(QStringLiteral("c")).toInt();
    std::printf("%d orders, %d steps and 3 payments each; %d reminder items; the generator filed %d signals; feed %d rows\n",
                kOrders, kSteps, items, filed, feed);
    bench::printSide(pass);
    bench::printSide(sourceRows);
    bench::printSide(generate);
    bench::printSide(readAlone);
    bool ok = bench::checkRatio("reminders pass / source rows", pass, sourceRows, kPassTarget);
    ok = bench::checkRatio("generator run / the rows it reads", generate, readAlone, kGeneratorTarget) && ok;
    SignalSound::setInstance(nullptr);
    Notifier::setInstance(nullptr);
    Clock::setInstance(nullptr);
    return ok ? 0 : 1;
}
