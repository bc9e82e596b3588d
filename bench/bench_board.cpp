// The work board after a data change: one order changes, the board reloads and
// applies the change by rows. 2,000 live orders against 200, in one run.
#include "../tests/common/testenv.h"
#include "orders/orderstore.h"
#include "orders/ui/workboard.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace tarvolen;

namespace {

long rssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void fill(Database &db, int orders)
{
    static const QStringList statuses{QStringLiteral("Новые"), QStringLiteral("В работе"), QStringLiteral("На проверке"),
                                      QStringLiteral("Завершено")};
    db.transaction([&](Database &txn) {
        for (int i = 0; i < orders; ++i) {
            Row r{{QStringLiteral("type"), kOrderType},
                  {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                  {QStringLiteral("body"), QStringLiteral("описание")},
                  {QStringLiteral("status"), statuses.at(i % 4)},
                  {QStringLiteral("fee"), QStringLiteral("25000")},
                  {QStringLiteral("amount"), QStringLiteral("40000")},
                  {QStringLiteral("deadline"), QStringLiteral("2026-04-%1T00:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:00:00.000")}};
            const qint64 id = insertNote(txn, r);
            if (i % 3 == 0) {
                PaymentFields f;
                f.paidAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
                insertPayment(txn, id, 10000, f);
            }
        }
    });
}

void BM_BoardAfterDataChange(benchmark::State &state)
{
    test::TestEnv env;
    auto db = test::openDb();
    fill(*db, int(state.range(0)));
    const long before = rssKb();
    WorkBoardState board;
    test::await(board.loadWorkBoard());
    const qint64 id = rowId(board.column(0)->cards()->rowAt(0));
    bool flip = false;
    for (auto _ : state) {
        // One order's title changes; the board reads everything again and
        // touches one card.
        test::await(updateNote(id, {{QStringLiteral("title"), flip ? QStringLiteral("А") : QStringLiteral("Б")}}));
        flip = !flip;
        test::await(board.loadWorkBoard());
        QCoreApplication::processEvents();
    }
    state.counters["board_kb"] = double(rssKb() - before);
}
BENCHMARK(BM_BoardAfterDataChange)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
