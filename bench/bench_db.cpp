// Database core costs, measured side by side so the ratios hold on a noisy machine.
#include "../tests/common/testenv.h"
#include "data/cacheddatabase.h"
#include "data/sqliteconnection.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

using namespace tarvolen;

namespace {

constexpr int kRows = 10000;
const QString kCreated = QStringLiteral("2026-01-01T10:00:00.000");

struct Fixture
{
    explicit Fixture(const QString &key = {})
    {
        env = std::make_unique<test::TestEnv>();
        if (!key.isEmpty()) {
            env->secureStore().values().insert(QStringLiteral("tarvolen_db_encrypted_v1"), QStringLiteral("1"));
            env->secureStore().values().insert(QStringLiteral("tarvolen_db_cipher_key_v1"), key);
        }
        db = test::openDb();
    }
    std::unique_ptr<test::TestEnv> env;
    std::shared_ptr<Database> db;
};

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

void BM_InsertService(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        state.ResumeTiming();
        insertThroughService(*f.db);
    }
}

void BM_InsertRawExec(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        sqlite3 *h = static_cast<SqliteConnection &>(static_cast<CachedDatabase &>(*f.db).inner()).handle();
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray sql = QStringLiteral("INSERT INTO notes (type, title, body, amount, createdAt) VALUES "
                                                  "('задача', 'Заказ %1', 'описание заказа', '50000.0', '%2')")
                                       .arg(i)
                                       .arg(kCreated)
                                       .toUtf8();
            sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void BM_InsertEncrypted(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f(QStringLiteral("YmVuY2htYXJrLWtleS0zMi1ieXRlcy1sb25nLXRleHQ="));
        state.ResumeTiming();
        insertThroughService(*f.db);
    }
}

void readMix(benchmark::State &state, const QString &key)
{
    Fixture f(key);
    insertThroughService(*f.db);
    int i = 0;
    for (auto _ : state) {
        // Reads of scattered rows and a small write, with the cache out of the way.
        QueryCache::instance().clear();
        benchmark::DoNotOptimize(f.db->rawQuery(QStringLiteral("SELECT * FROM notes WHERE id = ?"), {1 + (i * 7919) % kRows}));
        benchmark::DoNotOptimize(f.db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n, SUM(amount) AS s FROM notes WHERE type = ?"), {QStringLiteral("задача")}));
        f.db->rawUpdate(QStringLiteral("UPDATE notes SET status = ? WHERE id = ?"), {QStringLiteral("В работе"), 1 + (i * 31) % kRows});
        ++i;
    }
}

void BM_MixPlain(benchmark::State &state) { readMix(state, {}); }
void BM_MixEncrypted(benchmark::State &state) { readMix(state, QStringLiteral("YmVuY2htYXJrLWtleS0zMi1ieXRlcy1sb25nLXRleHQ=")); }

void BM_QueryCached(benchmark::State &state)
{
    Fixture f;
    insertThroughService(*f.db);
    const QString where = QStringLiteral("type = ? AND deletedAt IS NULL");
    f.db->query(QStringLiteral("notes"), {}, where, {QStringLiteral("задача")}, QStringLiteral("id ASC"), 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.db->query(QStringLiteral("notes"), {}, where, {QStringLiteral("задача")}, QStringLiteral("id ASC"), 50));
}

// What every screen's reload pays: 2,000 whole order rows read into maps.
void BM_ReadWholeRows(benchmark::State &state)
{
    Fixture f;
    insertThroughService(*f.db);
    const QString where = QStringLiteral("type = ? AND deletedAt IS NULL");
    for (auto _ : state) {
        QueryCache::instance().clear();
        benchmark::DoNotOptimize(f.db->query(QStringLiteral("notes"), {}, where, {QStringLiteral("задача")}, QStringLiteral("id DESC"), 2000));
    }
}

void BM_QueryUncached(benchmark::State &state)
{
    Fixture f;
    insertThroughService(*f.db);
    const QString where = QStringLiteral("type = ? AND deletedAt IS NULL");
    for (auto _ : state) {
        QueryCache::instance().clear();
        benchmark::DoNotOptimize(f.db->query(QStringLiteral("notes"), {}, where, {QStringLiteral("задача")}, QStringLiteral("id ASC"), 50));
    }
}

BENCHMARK(BM_ReadWholeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertService)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertRawExec)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertEncrypted)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MixPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixEncrypted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryUncached)->Unit(benchmark::kMicrosecond);

// Collects each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            ns[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6 : r.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
        ConsoleReporter::ReportRuns(runs);
    }
};

double get(const RatioReporter &r, const char *prefix)
{
    for (const auto &[name, v] : r.ns) {
        if (name.rfind(prefix, 0) == 0)
            return v;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double service = get(reporter, "BM_InsertService"), raw = get(reporter, "BM_InsertRawExec");
    const double enc = get(reporter, "BM_InsertEncrypted");
    const double mixPlain = get(reporter, "BM_MixPlain"), mixEnc = get(reporter, "BM_MixEncrypted");
    const double hit = get(reporter, "BM_QueryCached"), miss = get(reporter, "BM_QueryUncached");
    std::printf("\ninsert 10000 rows: service/raw exec = %.2f (target <= 1.5)\n", raw > 0 ? service / raw : 0);
    std::printf("insert 10000 rows: encrypted/plain = %.2f (target <= 1.15)\n", service > 0 ? enc / service : 0);
    std::printf("read-write mix: encrypted/plain = %.2f (target <= 1.15)\n", mixPlain > 0 ? mixEnc / mixPlain : 0);
    std::printf("cached hit = %.2f us (target < 2 us), uncached = %.2f us, uncached/hit = %.1f\n", hit / 1e3, miss / 1e3, hit > 0 ? miss / hit : 0);
    return 0;
}
