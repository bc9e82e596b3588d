// Database core costs, each ratio measured side by side: the sides run in
// turn within every round, their order rotated, and the medians compared.
//   bench_db [rounds]
#include "benchutil.h"

#include "data/cacheddatabase.h"
#include "data/databaseservice.h"
#include "data/querycache.h"
#include "data/sqliteconnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

using namespace tarvolen;

namespace {

constexpr int kRows = 10000;
const QString kCreated = QStringLiteral("2026-01-01T10:00:00.000");
const QString kKey = QStringLiteral("YmVuY2htYXJrLWtleS0zMi1ieXRlcy1sb25nLXRleHQ=");

QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

// A fresh database opened the way the service opens its own (schema, cipher,
// pragmas), behind the cache every caller gets.
std::unique_ptr<CachedDatabase> openFresh(const QString &name, const QString &key = {})
{
    const QString path = dir().filePath(name);
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return std::make_unique<CachedDatabase>(DatabaseService::openConnection(path, key));
}

SqliteConnection &bare(CachedDatabase &db) { return static_cast<SqliteConnection &>(db.inner()); }

void insertThroughService(Database &db)
{
    db.transaction([](Database &txn) {
        for (int i = 0; i < kRows; ++i) {
            txn.insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                 {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                                                 {QStringLiteral("body"), QStringLiteral("описание заказа")},
                                                 {QStringLiteral("amount"), QStringLiteral("50000.0")},
                                                 {QStringLiteral("createdAt"), kCreated}});
        }
    });
}

// The same rows straight through SQLite: one prepared statement, bound,
// stepped and reset per row, as the service's statement cache does.
void insertRaw(sqlite3 *h)
{
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v3(h, "INSERT INTO notes (type, title, body, amount, createdAt) VALUES (?, ?, ?, ?, ?)", -1,
                       SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    const QByteArray type = QStringLiteral("задача").toUtf8(), body = QStringLiteral("описание заказа").toUtf8();
    const QByteArray amount = QByteArrayLiteral("50000.0"), created = kCreated.toUtf8();
    for (int i = 0; i < kRows; ++i) {
        const QByteArray title = QStringLiteral("Заказ %1").arg(i).toUtf8();
        sqlite3_bind_text(stmt, 1, type.constData(), int(type.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, body.constData(), int(body.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, amount.constData(), int(amount.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 5, created.constData(), int(created.size()), SQLITE_STATIC);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Reads of scattered rows and a small write, with the cache out of the way.
void readMix(Database &db, int &i, int ops)
{
    for (int k = 0; k < ops; ++k, ++i) {
        QueryCache::instance().clear();
        db.rawQuery(QStringLiteral("SELECT * FROM notes WHERE id = ?"), {1 + (i * 7919) % kRows});
        db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n, SUM(amount) AS s FROM notes WHERE type = ?"), {QStringLiteral("задача")});
        db.rawUpdate(QStringLiteral("UPDATE notes SET status = ? WHERE id = ?"), {QStringLiteral("В работе"), 1 + (i * 31) % kRows});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
    bool ok = true;

    // Inserts: a fresh database per run, opened before the clock starts.
    std::unique_ptr<CachedDatabase> db;
    bench::Side service{"insert 10000, service", [&] { insertThroughService(*db); },
                        [&] { db = openFresh(QStringLiteral("service.db")); }, [&] { db.reset(); }};
    bench::Side raw{"insert 10000, raw prepared", [&] { insertRaw(bare(*db).handle()); },
                    [&] { db = openFresh(QStringLiteral("raw.db")); }, [&] { db.reset(); }};
    bench::Side encrypted{"insert 10000, service, encrypted", [&] { insertThroughService(*db); },
                          [&] { db = openFresh(QStringLiteral("encrypted.db"), kKey); }, [&] { db.reset(); }};
    bench::interleave({&service, &raw, &encrypted}, rounds);

    // The read-write mix over two databases of 10000 rows, one encrypted.
    auto plainDb = openFresh(QStringLiteral("mix-plain.db"));
    auto encDb = openFresh(QStringLiteral("mix-encrypted.db"), kKey);
    insertThroughService(*plainDb);
    insertThroughService(*encDb);
    // Short batches in many rounds, compared round by round: a checkpoint or
    // a burst of load elsewhere lands in one batch, and the median drops it.
    int ip = 0, ie = 0;
    bench::Side mixPlain{"read-write mix x40, plain", [&] { readMix(*plainDb, ip, 40); }};
    bench::Side mixEnc{"read-write mix x40, encrypted", [&] { readMix(*encDb, ie, 40); }};
    bench::interleave({&mixPlain, &mixEnc}, rounds * 12, 3);

    // The query cache: a hit against the same query read from the file.
    const QString where = QStringLiteral("type = ? AND deletedAt IS NULL");
    auto query50 = [&] {
        return plainDb->query(QStringLiteral("notes"), {}, where, {QStringLiteral("задача")}, QStringLiteral("id ASC"), 50);
    };
    query50();
    bench::Side hit{"50-row query x1000, cached", [&] {
                        for (int k = 0; k < 1000; ++k)
                            query50();
                    }};
    bench::Side miss{"50-row query x1000, uncached", [&] {
                         for (int k = 0; k < 1000; ++k) {
                             QueryCache::instance().clear();
                             query50();
                         }
                     }};
    bench::Side whole{"2000 whole rows read into maps", [&] {
                          QueryCache::instance().clear();
                          plainDb->query(QStringLiteral("notes"), {}, where, {QStringLiteral("задача")}, QStringLiteral("id DESC"), 2000);
                      }};
    bench::interleave({&hit, &miss, &whole}, rounds);

    std::printf("database core, %d rounds, sides interleaved:\n", rounds);
    for (const bench::Side *s : {&service, &raw, &encrypted, &mixPlain, &mixEnc, &hit, &miss, &whole})
        bench::printSide(*s);
    std::printf("\n");
    ok &= bench::checkRatio("insert 10000 rows: service / raw prepared statement", service, raw, 1.5);
    ok &= bench::checkRatio("insert 10000 rows: encrypted / plain", encrypted, service, 1.15);
    ok &= bench::checkPairedRatio("read-write mix: encrypted / plain, per round", mixEnc, mixPlain, 1.15);
    const double hitUs = hit.wallMedian() * 1e6 / 1000;
    const bool hitOk = hitUs < 2.0;
    std::printf("%-58s %6.2f us            target <  2.00 us %s (uncached %.1f us)\n", "cached 50-row query",
                hitUs, hitOk ? "ok" : "FAIL", miss.wallMedian() * 1e6 / 1000);
    ok &= hitOk;
    return ok ? 0 : 1;
}
