// Not a test: the achievement evaluation (three list reads of the columns
// it needs and one pass) against reading those same columns by plain SQL,
// over a large business, in one run. It
// runs after every assistant message. Prints the ratio and its target; exits
// 1 beyond it.
//   bench_achievements [rounds]
#include "benchutil.h"

#include "../tests/common/testenv.h"
#include "achievements/achievements.h"
#include "data/querycache.h"
#include "clients/clientstore.h"
#include "orders/orderstore.h"
#include "team/teamrows.h"
#include "platform/isotime.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tarvolen;

namespace {
constexpr int kOrders = 5000, kClients = 1000, kMembers = 50;

void seed(Database &db, const QDateTime &now)
{
    static const char *const statuses[] = {"Новые", "В работе", "На проверке", "Сдано клиенту", "Завершено", "Отменено"};
    db.transaction([&](Database &t) {
        for (int c = 1; c <= kClients; ++c)
            t.rawInsert(QStringLiteral("INSERT INTO clients (id, name, phone, dossier, createdAt) VALUES (?, ?, ?, ?, ?)"),
                        {c, QStringLiteral("Клиент %1").arg(c), QStringLiteral("+7 900 %1").arg(1000000 + c),
                         c % 5 == 0 ? QStringLiteral("любит звонки по утрам") : QString(),
                         toIsoLocal(now.addDays(-c % 700))});
        for (int m = 1; m <= kMembers; ++m)
            t.rawInsert(QStringLiteral("INSERT INTO team_members (id, name, role, kind, createdAt) VALUES (?, ?, ?, 'contractor', ?)"),
                        {m, QStringLiteral("Участник %1").arg(m), m % 2 ? QStringLiteral("монтаж") : QString(),
                         QStringLiteral("2026-01-01T10:00:00.000")});
        for (int o = 1; o <= kOrders; ++o) {
            const QDateTime created = now.addSecs(-qint64(o) * 4 * 3600 - (o % 11) * 600);
            t.rawInsert(QStringLiteral("INSERT INTO notes (id, type, title, body, status, deadline, amount, fee, location, clientName, createdAt) "
                                       "VALUES (?, 'задача', ?, 'описание заказа', ?, ?, ?, ?, ?, ?, ?)"),
                        {o, QStringLiteral("Заказ %1").arg(o), QString::fromUtf8(statuses[o % 6]),
                         o % 9 == 0 ? QString() : toIsoLocal(created.addDays(o % 45 - 5)),
                         QStringLiteral("%1 000").arg(50 + o % 300), o % 3 ? QStringLiteral("%1000").arg(20 + o % 90) : QString(),
                         o % 4 == 0 ? QStringLiteral("Тверь") : QString(), QStringLiteral("Клиент %1").arg(1 + o % kClients),
                         o % 97 == 0 ? QStringLiteral("не дата") : toIsoLocal(created)});
        }
    });
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    test::TestEnv env;
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    auto *clock = new FakeClock(now);
    Clock::setInstance(std::unique_ptr<Clock>(clock));
    seed(*test::openDb(), now);

    int unlocked = 0;
    auto db = test::openDb();
    // The baseline: the rows the evaluation needs (the same columns of the
    // same tables) read by plain SQL, outside the stores it calls.
    const QString orderSql = QStringLiteral("SELECT ") + achievementOrderColumns().join(QStringLiteral(", "))
        + QStringLiteral(" FROM notes WHERE type = 'задача' AND deletedAt IS NULL ORDER BY id DESC");
    bench::Side read{"the same columns by plain SQL",
                     [&] {
                         (void)db->rawQuery(orderSql);
                         (void)db->rawQuery(QStringLiteral("SELECT id, dossier FROM clients WHERE deletedAt IS NULL ORDER BY id DESC"));
                         (void)db->rawQuery(QStringLiteral("SELECT * FROM team_members ORDER BY name COLLATE NOCASE ASC"));
                     },
                     [] { QueryCache::instance().clear(); }};
    // For reading the figure: the evaluation's three reads through the
    // stores and what its own pass adds to them.
    const QStringList clientColumns{QStringLiteral("id"), QStringLiteral("dossier")};
    bench::Side reads{"the three list reads",
                      [&] {
                          (void)listOrderColumns(*db, achievementOrderColumns());
                          (void)listClientColumns(*db, clientColumns);
                          (void)test::await(listTeamMembers());
                      },
                      [] { QueryCache::instance().clear(); }};
    const Rows orders = listOrderColumns(*db, achievementOrderColumns());
    const Rows clients = listClientColumns(*db, clientColumns);
    const Rows members = test::await(listTeamMembers());
    bench::Side pass{"the pass over rows already read",
                     [&] { (void)evaluateAchievements(orders, clients, members, now); }};
    bench::Side evaluate{"evaluateAchievements",
                         [&] {
                             unlocked = 0;
                             for (const Achievement &a : test::await(evaluateAchievements()))
                                 unlocked += a.unlocked() ? 1 : 0;
                         },
                         [] { QueryCache::instance().clear(); }};
    bench::interleave({&read, &reads, &pass, &evaluate}, rounds);
    std::printf("achievements over %d orders, %d clients, %d members, %d rounds interleaved:\n", kOrders, kClients,
                kMembers, rounds);
    bench::printSide(read);
    bench::printSide(reads);
    bench::printSide(pass);
    bench::printSide(evaluate);
    std::printf("  unlocked: %d of 56\n", unlocked);
    const bool ok = bench::checkRatio("evaluateAchievements / its rows read by plain SQL", evaluate, read, 1.5);
    Clock::setInstance(nullptr);
    return ok ? 0 : 1;
}
