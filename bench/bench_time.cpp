// The order card's work time over a long history: loadWorkTime of 200 cards
// in a business of 2,000 orders with 50,000 finished sessions and one timer
// running, against the same cards over 500 sessions. The sums use the index
// on taskId and the running session is read by its kept id, so the history's
// size should barely show. Median of interleaved runs; the first is left out.
//   bench_time [rounds]
#include "benchutil.h"

#include "../tests/common/testenv.h"
#include "platform/isotime.h"
#include "time/ui/ordertimestate.h"
#include "time/worksessions.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace tarvolen;

namespace {

constexpr int kOrders = 2000;
constexpr int kCards = 200;

// `sessions` finished sessions spread over the orders, and one running on the first.
void fillHistory(Database &db, int orders, int sessions)
{
    db.transaction([&](Database &txn) {
        const QDateTime base(QDate(2025, 1, 1), QTime(9, 0));
        for (int i = 1; i <= orders; ++i)
            txn.insert(QStringLiteral("notes"),
                       {{QStringLiteral("id"), i}, {QStringLiteral("type"), QStringLiteral("задача")},
                        {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)}, {QStringLiteral("body"), QString()},
                        {QStringLiteral("fee"), QStringLiteral("30000.0")}, {QStringLiteral("createdAt"), toIsoLocal(base)}});
        static const char *const stages[] = {"Эскизы", "Вёрстка", "Правки", ""};
        for (int s = 0; s < sessions; ++s) {
            const QDateTime end = base.addSecs(qint64(s) * 1800);
            txn.rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, stageTitle, startedAt, endedAt, seconds, "
                                         "note, createdAt) VALUES (?, ?, ?, ?, ?, ?, NULL, ?)"),
                          {qint64(s) + 1, 1 + s % orders, QString::fromUtf8(stages[s % 4]), toIsoLocal(end.addSecs(-1500)),
                           toIsoLocal(end), 1500, toIsoLocal(end)});
        }
    });
}

// One business in a profile of its own: its file, its kept running session.
struct Business
{
    QTemporaryDir dir;
    int sessions = 0;
    qint64 runningId = 0;
};

void use(Business &b)
{
    DatabaseService::instance().resetForTest();
    AppPaths::setAppDataDirOverride(b.dir.path());
    Prefs::instance().setValue(kRunningSessionIdKey, b.runningId);
}

std::unique_ptr<Business> makeBusiness(int sessions)
{
    auto b = std::make_unique<Business>();
    b->sessions = sessions;
    use(*b);
    fillHistory(*test::openDb(), kOrders, sessions);
    b->runningId = test::await(startWorkTimer(1, QString(), std::nullopt, QString()));
    return b;
}

// The cards, opened untimed; each load is what the timed run repeats.
std::vector<std::unique_ptr<OrderTimeState>> openCards()
{
    std::vector<std::unique_ptr<OrderTimeState>> cards;
    for (int k = 0; k < kCards; ++k) {
        auto card = std::make_unique<OrderTimeState>();
        card->setOrderId(double(1 + (k * (kOrders / kCards)) % kOrders));
        cards.push_back(std::move(card));
    }
    return cards;
}

void loadAll(std::vector<std::unique_ptr<OrderTimeState>> &cards)
{
    for (auto &c : cards)
        test::await(c->loadWorkTime());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
    test::TestEnv env;
    auto small = makeBusiness(500);
    auto large = makeBusiness(50000);

    std::vector<std::unique_ptr<OrderTimeState>> cards;
    bool running = true;
    auto side = [&](Business &b) {
        return [&] {
            use(b);
            test::openDb();
            cards = openCards();
        };
    };
    bench::Side few{"loadWorkTime x200, 500 sessions", [&] { loadAll(cards); }, side(*small)};
    bench::Side many{"loadWorkTime x200, 50,000 sessions", [&] { loadAll(cards); }, side(*large),
                     [&] { running &= cards.front()->running(); }};
    bench::interleave({&few, &many}, rounds);
    cards.clear();
    if (!running) {
        std::printf("the running session was not shown on its card\n");
        return 1;
    }
    std::printf("the order card's work time, %d orders, %d cards a run, %d rounds interleaved:\n", kOrders, kCards, rounds);
    bench::printSide(few);
    bench::printSide(many);
    const bool ok = bench::checkRatio("loadWorkTime 50,000 sessions / 500 sessions", many, few, 2.0);
    return ok ? 0 : 1;
}
