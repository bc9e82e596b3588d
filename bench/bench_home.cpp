// The wide assistant's side column over a large business (5,000 orders,
// 15,000 payments, 5,000 expenses, 1,000 clients): its whole load (orders,
// clients, the advisor with its own money pulse), against reading the rows it
// is built from by plain SQL, so a slower pulse shows. Interleaved medians;
// the first round is left out.
//   bench_home [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"
#include "moneybusiness.h"

#include "assistant/ui/workspacestate.h"
#include "data/querycache.h"
#include "money/moneypulse.h"

#include <QGuiApplication>
#include <cstdio>

using namespace tarvolen;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
    test::TestEnv env;
    {
        auto db = test::openDb();
        bench::fillMoneyBusiness(*db, 5000);
        db->transaction([](Database &txn) {
            for (int i = 0; i < 1000; ++i)
                txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)},
                                                       {QStringLiteral("phone"), QStringLiteral("+7 900 %1").arg(i)},
                                                       {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T10:00:00.000")}});
        });
    }
    AssistantWorkspaceState ws;
    bool filled = true;
    auto db = test::openDb();
    bench::Side rows{"its rows by plain SQL", [&] { (void)bench::readMoneyRows(*db); },
                     [] { QueryCache::instance().clear(); }};
    bench::Side alone{"computeMoneyPulse alone", [] {
                          const MoneyPulse p = test::await(computeMoneyPulse());
                          if (p.orderProfits.isEmpty())
                              std::fprintf(stderr, "the pulse came out empty\n");
                      },
                      [] { QueryCache::instance().clear(); }};
    bench::Side side{"side column load", [&] {
                         test::await(ws.loadAssistantSideColumn());
                         filled &= ws.lists().orders.size() == 7 && ws.lists().clients.size() == 6;
                     },
                     [] { QueryCache::instance().clear(); }};
    bench::interleave({&rows, &alone, &side}, rounds);
    if (!filled) {
        std::printf("the side column came out short\n");
        return 1;
    }
    std::printf("side column over 5000 orders, 15000 payments, 5000 expenses, 1000 clients, %d rounds:\n", rounds);
    bench::printSide(rows);
    bench::printSide(alone);
    bench::printSide(side);
    return bench::checkRatio("side column load / its rows read", side, rows, 1.3) ? 0 : 1;
}
