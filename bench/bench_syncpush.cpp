// Not a test: a push of 10,000 changed rows to the backend stand-in, judged
// by the device's own part. The stand-in serves from a thread of its own; the
// same 34 upserts posted through the app's client, answers thrown away, are its
// share (the server's work and the wire), taken off the push. What is left is
// set against the same batches built directly (rows read, encrypted, made
// JSON objects) and the rows marked clean in one transaction.
// The figure judged is CPU time, the device's own; the wall is printed beside.
// Prints the ratio and its target; exits 1 beyond it.
//   bench_syncpush [rounds]
#include "benchutil.h"
#include "syncstandin.h"

#include "../tests/common/cloudgwfixture.h"
#include "../tests/common/testenv.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/cloudclient.h"
#include "sync/cloud/cloudquery.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "sync/syncwire.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <cstdio>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
constexpr int kRows = 10000;
constexpr double kRatioTarget = 2.0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 5;
    TestEnv env;
    bench::ThreadedStandIn standIn;
    if (!standIn.startAndSignIn())
        return 2;
    test::CloudGwFixture &gw = standIn.gw();
    const QString uid = CloudBackend::instance().currentUserId();
    const QString key = PayloadCipher::instance().ownKeyBase64();
    auto db = openDb();
    db->transaction([](Database &txn) {
        for (int i = 1; i <= kRows; ++i)
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)},
                                                   {QStringLiteral("phone"), QStringLiteral("+7 900 000-%1").arg(i, 4, 10, QLatin1Char('0'))},
                                                   {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
    });
    // The batches the engine sends, built the same way: once for the posts
    // alone, and as a side of its own (the device's work without the wire).
    QList<QJsonArray> batches;
    const auto buildBatches = [&] {
        batches.clear();
        const Rows states = db->rawQuery(QStringLiteral("SELECT * FROM sync_state WHERE dirty = 1 ORDER BY updatedAt, tableName, recordId"));
        QJsonArray batch;
        for (const Row &s : states) {
            const qint64 id = s.value(QStringLiteral("recordId")).toLongLong();
            const Row record = *syncdb::loadSyncedRecord(*db, QStringLiteral("clients"), id);
            batch.append(syncUpsertObject(uid, std::nullopt, QStringLiteral("clients"), id, 1, QStringLiteral("bench"), false,
                                          PayloadCipher::instance().encryptPayload(syncRowJson(record), key), syncUtcNow()));
            if (batch.size() == kPushBatchRows) {
                batches.append(batch);
                batch = QJsonArray();
            }
        }
        if (!batch.isEmpty())
            batches.append(batch);
    };
    buildBatches();
    auto clearServer = [&] {
        standIn.onServer([&] { gw.sql(QStringLiteral("delete from public.sync_metadata")); });
    };
    auto markDirty = [&] {
        clearServer();
        db->rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 1"));
    };
    int pushed = 0;
    bench::Side engine{"pushChanges (10,000 rows)", [&] { pushed = await(SyncEngine::instance().pushChanges()); },
                       markDirty};
    bench::Side direct{"the same batches built, rows clean", [&] {
                           buildBatches();
                           db->transaction([](Database &txn) { txn.execute(QStringLiteral("UPDATE sync_state SET dirty = 0")); });
                       },
                       markDirty};
    // The server's share and the wire: the same upserts, asked as the engine
    // asks them, each answer taken and thrown away.
    int written = 0;
    bench::Side postsOnly{"the same batches, posted only", [&] {
                              CloudClient *client = CloudBackend::instance().cloudClient();
                              written = 0;
                              for (const QJsonArray &batch : std::as_const(batches)) {
                                  CloudQuery q = client->from(kSyncTable);
                                  q.upsert(batch, kSyncOnConflict).returning(QStringLiteral("table_name,record_id"));
                                  written += int(await(client->execute(q)).size());
                              }
                          },
                          clearServer};
    bench::interleave({&engine, &direct, &postsOnly}, rounds);
    std::printf("%d rows, %d batches of up to %d rows, %d rounds interleaved:\n", kRows, int(batches.size()), kPushBatchRows, rounds);
    bench::printSide(engine);
    bench::printSide(direct);
    bench::printSide(postsOnly);
    if (pushed != kRows || written != kRows) {
        std::fprintf(stderr, "pushed %d, posted %d of %d\n", pushed, written, kRows);
        return 1;
    }
    // The posts' share taken off the push, not added to the other side: that
    // would hide the device's cost behind the server's. Taken round by round
    // (the three sides of a round saw the same load), the median of those.
    std::vector<double> own, ownCpu, ratio, cpuRatio;
    for (size_t r = 0; r < engine.wall.size(); ++r) {
        own.push_back(engine.wall[r] - postsOnly.wall[r]);
        ownCpu.push_back(engine.cpu[r] - postsOnly.cpu[r]);
        ratio.push_back(direct.wall[r] > 0 ? own.back() / direct.wall[r] : -1);
        cpuRatio.push_back(direct.cpu[r] > 0 ? ownCpu.back() / direct.cpu[r] : 0);
    }
    std::printf("  %-34s wall %9.3f ms   cpu %9.3f ms   (%.0f %% of the push's wall; wall ratio %.2f, no target)\n",
                "push less the posts", bench::median(own) * 1e3, bench::median(ownCpu) * 1e3,
                engine.wallMedian() > 0 ? 100 * bench::median(own) / engine.wallMedian() : 0.0, bench::median(ratio));
    // Judged by CPU: the wall of both pushing sides is mostly waits on the
    // stand-in's database, which on a loaded machine swing by seconds.
    return bench::checkRatio("push less its posts / the same batches built, CPU", bench::median(cpuRatio), kRatioTarget)
               ? 0
               : 1;
}
