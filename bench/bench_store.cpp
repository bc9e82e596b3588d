// Costs of the at-rest encryption and of the backup, side by side in one run
// so the ratios hold on a noisy machine.
#include "../tests/common/testenv.h"
#include "data/backupservice.h"
#include "data/dbcipher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tarvolen;

namespace {

const QString kKey = QStringLiteral("YmVuY2gta2V5LTMyLWJ5dGVzLWxvbmctdGV4dC0tLS0=");
const QString kCreated = QStringLiteral("2026-01-01T10:00:00.000");

struct Store
{
    explicit Store(bool encrypted)
    {
        env = std::make_unique<test::TestEnv>();
        if (encrypted) {
            env->secureStore().values().insert(kDbEncryptedFlagName, QStringLiteral("1"));
            env->secureStore().values().insert(kDbCipherKeyName, kKey);
        }
        db = test::openDb();
        fill(2000);
    }
    void fill(int rows)
    {
        db->transaction([&](Database &txn) {
            for (int i = 0; i < rows; ++i)
                txn.insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                     {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                                                     {QStringLiteral("body"), QString(400, QLatin1Char('x'))},
                                                     {QStringLiteral("amount"), QStringLiteral("50000")},
                                                     {QStringLiteral("createdAt"), kCreated}});
        });
    }
    std::unique_ptr<test::TestEnv> env;
    std::shared_ptr<Database> db;
};

// A screen's reload and a user's edit: uncached reads and single writes.
void mix(Database &db, int round)
{
    db.rawQuery(QStringLiteral("SELECT id, title, amount FROM notes WHERE type = 'задача' ORDER BY id DESC LIMIT 200"));
    db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n, SUM(CAST(amount AS REAL)) AS s FROM notes"));
    db.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(round)}, {QStringLiteral("createdAt"), kCreated}});
    db.rawUpdate(QStringLiteral("UPDATE notes SET status = ? WHERE id = ?"), {QStringLiteral("В работе"), 1 + round % 2000});
}

void BM_MixPlain(benchmark::State &state)
{
    Store s(false);
    int round = 0;
    for (auto _ : state)
        mix(*s.db, round++);
}

void BM_MixEncrypted(benchmark::State &state)
{
    Store s(true);
    int round = 0;
    for (auto _ : state)
        mix(*s.db, round++);
}

BENCHMARK(BM_MixPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixEncrypted)->Unit(benchmark::kMicrosecond);

double timeMix(bool encrypted, int rounds)
{
    Store s(encrypted);
    for (int i = 0; i < 50; ++i)
        mix(*s.db, i); // warm-up
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i)
        mix(*s.db, i);
    return double(t.nsecsElapsed()) / 1e9;
}

// A plain database of about `mb` megabytes.
std::unique_ptr<Store> bigStore(int mb)
{
    auto s = std::make_unique<Store>(false);
    const QString path = DatabaseService::instance().databasePath();
    while (QFileInfo(path).size() < qint64(mb) * 1024 * 1024)
        s->fill(5000);
    return s;
}

void reportFileCosts()
{
    {
        auto s = bigStore(50);
        const QString path = DatabaseService::instance().databasePath();
        const double mb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        QElapsedTimer t;
        t.start();
        const DbCipherResult r = test::await(DatabaseService::instance().enableEncryption());
        const double secs = double(t.nsecsElapsed()) / 1e9;
        std::printf("encrypting an existing %.1f MB database: %.2f s (%s), %.2f s per 100 MB\n", mb, secs,
                    qPrintable(dbCipherResultText(r)), secs * 100.0 / mb);
    }
    {
        auto s = bigStore(50);
        const QString path = DatabaseService::instance().databasePath();
        const QString target = s->env->filePath(QStringLiteral("backup.db"));
        BackupService::instance().setSaveTargetPicker([target](const QString &, const QString &) -> QCoro::Task<QString> {
            QString t = target;
            co_return t;
        });
        QElapsedTimer t;
        t.start();
        test::await(BackupService::instance().exportBackup());
        const double backup = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        QFile::copy(path, s->env->filePath(QStringLiteral("plain-copy.db")));
        const double copy = double(t.nsecsElapsed()) / 1e9;
        std::printf("backup of a %.1f MB database: %.3f s, plain file copy %.3f s, ratio %.2f\n",
                    double(QFileInfo(path).size()) / (1024.0 * 1024.0), backup, copy, backup / copy);
        BackupService::instance().resetForTest();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double plain = timeMix(false, 3000);
    const double encrypted = timeMix(true, 3000);
    std::printf("read-and-write mix: plain %.3f s, encrypted %.3f s, ratio encrypted/plain %.3f\n", plain, encrypted, encrypted / plain);
    reportFileCosts();
    benchmark::Shutdown();
    return 0;
}
