// Not a test: a push of 10,000 changed rows to the backend stand-in against
// the same 34 upsert bodies posted by a bare QNetworkAccessManager loop.
// Prints the ratio and its target; exits 1 beyond it.
//   bench_syncpush [rounds]
#include "benchutil.h"

#include "../tests/common/cloudgwfixture.h"
#include "../tests/common/testenv.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/payloadcipher.h"
#include "sync/syncengine.h"
#include "sync/syncwire.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>

using namespace tarvolen;
using namespace tarvolen::test;

namespace {
constexpr int kRows = 10000;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 5;
    TestEnv env;
    CloudGwFixture gw;
    QString err;
    if (!gw.start(&err)) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(err));
        return 2;
    }
    CloudBackend::instance().setSettingsForTest({gw.url().toString(), gw.anonKey()});
    await(PayloadCipher::instance().loadPayloadKey());
    await(CloudBackend::instance().initBackend());
    if (!await(CloudBackend::instance().ensureCloudSession()))
        return 2;
    const QString uid = CloudBackend::instance().currentUserId();
    const QString key = PayloadCipher::instance().ownKeyBase64();
    const QString token = CloudBackend::instance().cloudClient()->session()->accessToken;
    auto db = openDb();
    db->transaction([](Database &txn) {
        for (int i = 1; i <= kRows; ++i)
            txn.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(i)},
                                                   {QStringLiteral("phone"), QStringLiteral("+7 900 000-%1").arg(i, 4, 10, QLatin1Char('0'))},
                                                   {QStringLiteral("createdAt"), QStringLiteral("2026-03-14T09:00:00.000")}});
    });
    // The bodies the engine sends, built the same way once.
    QList<QByteArray> bodies;
    {
        const Rows states = db->rawQuery(QStringLiteral("SELECT * FROM sync_state ORDER BY updatedAt, tableName, recordId"));
        QJsonArray batch;
        for (const Row &s : states) {
            const qint64 id = s.value(QStringLiteral("recordId")).toLongLong();
            const Row record = *syncdb::loadSyncedRecord(*db, QStringLiteral("clients"), id);
            batch.append(syncUpsertObject(uid, std::nullopt, QStringLiteral("clients"), id, 1, QStringLiteral("bench"), false,
                                          PayloadCipher::instance().encryptPayload(syncRowJson(record), key), syncUtcNow()));
            if (batch.size() == kPushBatchRows) {
                bodies.append(QJsonDocument(batch).toJson(QJsonDocument::Compact));
                batch = QJsonArray();
            }
        }
        if (!batch.isEmpty())
            bodies.append(QJsonDocument(batch).toJson(QJsonDocument::Compact));
    }
    auto clearServer = [&] {
        gw.sql(QStringLiteral("delete from public.sync_metadata"));
    };
    int pushed = 0;
    bench::Side engine{"pushChanges (10,000 rows)", [&] { pushed = await(SyncEngine::instance().pushChanges()); },
                       [&] {
                           clearServer();
                           db->rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 1"));
                       }};
    QNetworkAccessManager nam;
    int failures = 0;
    bench::Side bare{"34 bodies, bare QNetworkAccessManager", [&] {
                         for (const QByteArray &body : std::as_const(bodies)) {
                             QNetworkRequest req(QUrl(gw.url().toString() + QStringLiteral("/rest/v1/sync_metadata?on_conflict=scope_id,table_name,record_id")));
                             req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
                             req.setRawHeader("apikey", gw.anonKey().toUtf8());
                             req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
                             req.setRawHeader("Prefer", "resolution=merge-duplicates,return=minimal");
                             QNetworkReply *reply = nam.post(req, body);
                             QEventLoop loop;
                             QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                             loop.exec();
                             if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300)
                                 ++failures;
                             reply->deleteLater();
                         }
                     },
                     clearServer};
    bench::interleave({&engine, &bare}, rounds);
    std::printf("%d rows, %d bodies of up to %d rows, %d rounds interleaved:\n", kRows, int(bodies.size()), kPushBatchRows, rounds);
    bench::printSide(engine);
    bench::printSide(bare);
    if (pushed != kRows || failures) {
        std::fprintf(stderr, "pushed %d of %d, %d bare posts refused\n", pushed, kRows, failures);
        return 1;
    }
    return bench::checkRatio("push of 10,000 rows / bare posts", engine, bare, 1.5) ? 0 : 1;
}
