// Not a test: the first pull of 20,000 rows into a fresh device from the
// backend stand-in. Prints the longest stall of the event loop while it runs
// and its total time less the stand-in's fetch against applying the same rows
// in one transaction, each with its target; exits 1 beyond either.
//   bench_syncpull [rounds]
#include "benchutil.h"
#include "syncstandin.h"

#include "../tests/common/cloudgwfixture.h"
#include "../tests/common/testenv.h"
#include "data/databaseservice.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/cloudclient.h"
#include "sync/cloud/cloudquery.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "sync/syncwire.h"
#include "sync/workspaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <cstdio>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
constexpr int kRows = 20000;
constexpr double kStallTargetMs = 100;
constexpr double kRatioTarget = 2.0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    TestEnv env;
    bench::ThreadedStandIn standIn;
    if (!standIn.startAndSignIn())
        return 2;
    test::CloudGwFixture &gw = standIn.gw();
    const QString uid = CloudBackend::instance().currentUserId();
    const QString key = PayloadCipher::instance().ownKeyBase64();
    auto db = openDb();

    // Another device's 20,000 clients on the server, as its pushes leave them.
    const bool seeded = standIn.seedOtherDevice(QStringLiteral("clients"), kRows, [](int i) {
        return QString(QStringLiteral("{\"id\":%1,\"name\":\"Клиент %1\",\"phone\":\"+7 900 000-%2\",\"note\":\"постоянный, звонить после обеда\","
                                            "\"createdAt\":\"2026-03-14T09:00:00.000\",\"~sync\":{\"base\":0,\"at\":1773478800000000,"
                                            "\"c\":{\"id\":1773478800000000,\"name\":1773478800000000,\"phone\":1773478800000000,"
                                            "\"note\":1773478800000000,\"createdAt\":1773478800000000}}}")
                                 .arg(i)
                                 .arg(i, 5, 10, QLatin1Char('0')));
    });
    if (!seeded)
        return 2;
    // The same rows as the pull receives them, for the one-transaction side.
    QList<QVariantMap> remote;
    standIn.onServer([&] {
        remote = gw.sql(QStringLiteral("select table_name, record_id, version, encrypted_payload from public.sync_metadata order by updated_at"));
    });

    auto freshDevice = [&] {
        db->transaction([](Database &txn) {
            syncdb::suppressCapture(txn, [&] {
                txn.execute(QStringLiteral("DELETE FROM clients"));
                txn.execute(QStringLiteral("DELETE FROM sync_state"));
            });
        });
        await(resetPullCursor());
    };
    auto countLocal = [&] { return firstValue(db->rawQuery(QStringLiteral("SELECT count(*) AS n FROM clients")), QStringLiteral("n")).toInt(); };

    // The longest gap between two turns of the event loop while a pull runs.
    double worstStallMs = 0;
    int pullRuns = 0;
    int pulled = 0;
    bench::Side pull{"pullChanges (20,000 rows)", [&] {
                         QElapsedTimer gap;
                         double longest = 0;
                         QTimer tick;
                         tick.setTimerType(Qt::PreciseTimer);
                         tick.setInterval(1);
                         QObject::connect(&tick, &QTimer::timeout, [&] {
                             if (qEnvironmentVariableIsSet("BENCH_GAPS") && gap.nsecsElapsed() > 30'000'000)
                                 std::fprintf(stderr, "gap %.1f ms\n", double(gap.nsecsElapsed()) / 1e6);
                             longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
                             gap.restart();
                         });
                         gap.start();
                         tick.start();
                         await(SyncEngine::instance().pullChanges());
                         longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
                         tick.stop();
                         if (++pullRuns > 1) // the warm-up run is not counted
                             worstStallMs = std::max(worstStallMs, longest);
                     },
                     freshDevice, [&] { pulled = countLocal(); }};
    int applied = 0;
    bench::Side oneTxn{"the same rows, one transaction", [&] {
                           db->transaction([&](Database &txn) {
                               syncdb::suppressCapture(txn, [&] {
                                   for (const QVariantMap &r : remote) {
                                       const std::optional<QString> plain =
                                           PayloadCipher::instance().decryptPayload(r.value(QStringLiteral("encrypted_payload")).toString(), key);
                                       const std::optional<Row> map = plain ? syncRowFromJson(*plain) : std::nullopt;
                                       syncdb::writeRemoteRecordIn(txn, r.value(QStringLiteral("table_name")).toString(),
                                                                   r.value(QStringLiteral("record_id")).toLongLong(), map, false,
                                                                   r.value(QStringLiteral("version")).toLongLong());
                                   }
                               });
                           });
                       },
                       freshDevice, [&] { applied = countLocal(); }};
    // The stand-in's own share: the same pages fetched and thrown away.
    int fetched = 0;
    bench::Side fetchOnly{"the same pages, fetched only", [&] {
                              CloudClient *client = CloudBackend::instance().cloudClient();
                              QString cursor = kEpochCursor;
                              fetched = 0;
                              for (;;) {
                                  CloudQuery q = client->from(kSyncTable);
                                  q.select().gt(QStringLiteral("updated_at"), cursor).isNull(QStringLiteral("team_id")).eq(QStringLiteral("user_id"), uid);
                                  q.order(QStringLiteral("updated_at")).limit(kPullPageRows);
                                  const CloudRows page = await(client->execute(q));
                                  fetched += int(page.size());
                                  if (page.isEmpty())
                                      break;
                                  cursor = page.last().value(QStringLiteral("updated_at")).toString();
                                  if (page.size() < kPullPageRows)
                                      break;
                              }
                          }};
    bench::interleave({&pull, &oneTxn, &fetchOnly}, rounds);
    std::printf("%d rows from another device, pages of %d, %d rounds interleaved:\n", kRows, kPullPageRows, rounds);
    bench::printSide(pull);
    bench::printSide(oneTxn);
    bench::printSide(fetchOnly);
    if (pulled != kRows || applied != kRows || fetched != kRows) {
        std::fprintf(stderr, "pulled %d, applied %d, fetched %d of %d\n", pulled, applied, fetched, kRows);
        return 1;
    }
    const bool stallOk = worstStallMs <= kStallTargetMs;
    std::printf("%-58s %6.1f ms             target <= %.0f ms  %s\n", "longest event-loop stall during the pull", worstStallMs,
                kStallTargetMs, stallOk ? "ok" : "FAIL");
    // The stand-in's fetch is in the pull and not in the one transaction: it
    // is taken off the pull's side, so both sides are the device's own work
    // on the same rows (adding it to the other side instead would hide the
    // pull's cost behind the stand-in's).
    const double pullOwnWall = pull.wallMedian() - fetchOnly.wallMedian();
    const double pullOwnCpu = pull.cpuMedian() - fetchOnly.cpuMedian();
    std::printf("  %-34s wall %9.3f ms   cpu %9.3f ms\n", "pull less the fetch", pullOwnWall * 1e3, pullOwnCpu * 1e3);
    const bool ratioOk = bench::checkRatio("first pull less its fetch / one transaction", oneTxn.wallMedian() > 0 ? pullOwnWall / oneTxn.wallMedian() : -1,
                                           kRatioTarget, oneTxn.cpuMedian() > 0 ? pullOwnCpu / oneTxn.cpuMedian() : 0);
    return stallOk && ratioOk ? 0 : 1;
}
