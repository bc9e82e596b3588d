// Costs of the at-rest encryption, side by side in one run: plain and
// encrypted rounds interleave (order rotated each round), wall and CPU time
// both reported; then the encryption of a file and the backup.
//   bench_store [rounds]
#include "../tests/common/testenv.h"
#include "benchutil.h"

#include "data/backupservice.h"
#include "data/databaseservice.h"
#include "data/dbcipher.h"
#include "data/sqliteconnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <openssl/evp.h>
#include <sqlite3.h>

using namespace tarvolen;

namespace {

const QString kKey = QStringLiteral("YmVuY2gta2V5LTMyLWJ5dGVzLWxvbmctdGV4dC0tLS0=");
const QString kCreated = QStringLiteral("2026-01-01T10:00:00.000");

QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

// A database file of its own, opened the way the service opens its own.
struct Store
{
    Store(const QString &name, bool encrypted, int rows = 2000)
        : path(dir().filePath(name))
    {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        db = DatabaseService::openConnection(path, encrypted ? kKey : QString());
        fill(rows);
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
    double megabytes() const { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }
    QString path;
    std::unique_ptr<SqliteConnection> db;
};

// A screen's reload and a user's edit: uncached reads and single writes.
void mix(Database &db, int round)
{
    db.rawQuery(QStringLiteral("SELECT id, title, amount FROM notes WHERE type = 'задача' ORDER BY id DESC LIMIT 200"));
    db.rawQuery(QStringLiteral("SELECT COUNT(*) AS n, SUM(CAST(amount AS REAL)) AS s FROM notes"));
    db.insert(QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Клиент %1").arg(round)}, {QStringLiteral("createdAt"), kCreated}});
    db.rawUpdate(QStringLiteral("UPDATE notes SET status = ? WHERE id = ?"), {QStringLiteral("В работе"), 1 + round % 2000});
}

// Every page of the table read: what a report or a search over all rows costs.
qint64 fullScan(Database &db)
{
    return firstValue(db.rawQuery(QStringLiteral("SELECT SUM(length(body)) + COUNT(*) AS n FROM notes")), QStringLiteral("n")).toLongLong();
}

// What the cipher alone costs at best: OpenSSL's ChaCha20 and Poly1305 over
// a file's pages the way a page is read (a one-time key block, the tag over
// the page, the page decrypted), with no SQLite around them.
double cipherBoundSeconds(qint64 fileBytes)
{
    constexpr int kPage = 4096, kNonce = 16, kBody = kPage - 32;
    EVP_CIPHER *chacha = EVP_CIPHER_fetch(nullptr, "ChaCha20", nullptr);
    EVP_MAC *poly = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    EVP_MAC_CTX *m = EVP_MAC_CTX_new(poly);
    EVP_EncryptInit_ex2(c, chacha, nullptr, nullptr, nullptr);
    std::vector<unsigned char> page(kPage, 0x5a);
    unsigned char key[32] = {1}, otk[64], iv[16] = {0}, tag[16];
    const qint64 pages = fileBytes / kPage;
    QElapsedTimer t;
    t.start();
    for (qint64 p = 0; p < pages; ++p) {
        int outl = 0;
        size_t tagl = 0;
        iv[0] = static_cast<unsigned char>(p);
        std::memset(otk, 0, sizeof otk);
        EVP_EncryptInit_ex2(c, nullptr, key, iv, nullptr);
        EVP_EncryptUpdate(c, otk, &outl, otk, sizeof otk);
        EVP_MAC_init(m, otk, 32, nullptr);
        EVP_MAC_update(m, page.data(), kBody + kNonce);
        EVP_MAC_final(m, tag, &tagl, sizeof tag);
        EVP_EncryptInit_ex2(c, nullptr, otk + 32, iv, nullptr);
        EVP_EncryptUpdate(c, page.data(), &outl, page.data(), kBody);
    }
    const double secs = double(t.nsecsElapsed()) / 1e9;
    EVP_MAC_CTX_free(m);
    EVP_CIPHER_CTX_free(c);
    EVP_MAC_free(poly);
    EVP_CIPHER_free(chacha);
    return secs;
}

void reportFileCosts()
{
    // The encryption of an existing file and the backup go through the service.
    auto bigStore = [](test::TestEnv &, int mb) {
        auto db = test::openDb();
        const QString path = DatabaseService::instance().databasePath();
        while (QFileInfo(path).size() < qint64(mb) * 1024 * 1024)
            db->transaction([&](Database &txn) {
                for (int i = 0; i < 5000; ++i)
                    txn.insert(QStringLiteral("notes"), {{QStringLiteral("type"), QStringLiteral("задача")},
                                                         {QStringLiteral("title"), QStringLiteral("Заказ %1").arg(i)},
                                                         {QStringLiteral("body"), QString(400, QLatin1Char('x'))},
                                                         {QStringLiteral("amount"), QStringLiteral("50000")},
                                                         {QStringLiteral("createdAt"), kCreated}});
            });
        return db;
    };
    {
        test::TestEnv env;
        auto db = bigStore(env, 50);
        const QString path = DatabaseService::instance().databasePath();
        const double mb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        QElapsedTimer t;
        t.start();
        const DbCipherResult r = test::await(DatabaseService::instance().enableEncryption());
        const double secs = double(t.nsecsElapsed()) / 1e9;
        std::printf("encrypting an existing %.1f MB database: %.2f s (%s), %.2f s per 100 MB (no target)\n", mb, secs,
                    qPrintable(dbCipherResultText(r)), secs * 100.0 / mb);
    }
    {
        test::TestEnv env;
        auto db = bigStore(env, 50);
        const QString path = DatabaseService::instance().databasePath();
        const QString target = env.filePath(QStringLiteral("backup.db"));
        BackupService::instance().setSaveTargetPicker([target](const QString &, const QString &) -> QCoro::Task<QString> {
            QString t = target;
            co_return t;
        });
        QElapsedTimer t;
        t.start();
        test::await(BackupService::instance().exportBackup());
        const double backup = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        QFile::copy(path, env.filePath(QStringLiteral("plain-copy.db")));
        const double copy = double(t.nsecsElapsed()) / 1e9;
        std::printf("backup of a %.1f MB database: %.3f s, plain file copy %.3f s, ratio %.2f (no target)\n",
                    double(QFileInfo(path).size()) / (1024.0 * 1024.0), backup, copy, backup / copy);
        BackupService::instance().resetForTest();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    bool ok = true;

    {
        Store plain(QStringLiteral("mix-plain.db"), false), encrypted(QStringLiteral("mix-encrypted.db"), true);
        // Short batches in many rounds, compared round by round: a checkpoint
        // or a burst of load elsewhere lands in one batch, and the median drops it.
        int rp = 0, re = 0;
        bench::Side p{"read-write mix x25, plain", [&] {
                          for (int i = 0; i < 25; ++i)
                              mix(*plain.db, rp++);
                      }};
        bench::Side e{"read-write mix x25, encrypted", [&] {
                          for (int i = 0; i < 25; ++i)
                              mix(*encrypted.db, re++);
                      }};
        const int mixRounds = rounds * 8;
        bench::interleave({&p, &e}, mixRounds, 3);
        std::printf("at-rest encryption, %d rounds, plain and encrypted interleaved:\n", mixRounds);
        bench::printSide(p);
        bench::printSide(e);
        ok &= bench::checkPairedRatio("read-and-write mix: encrypted / plain, per round", e, p, 1.15);
    }
    {
        Store plain(QStringLiteral("scan-plain.db"), false, 0), encrypted(QStringLiteral("scan-encrypted.db"), true, 0);
        while (plain.megabytes() < 30) {
            plain.fill(5000);
            encrypted.fill(5000);
        }
        qint64 n = 0;
        // The first scan after opening, what a report at start waits for:
        // every page read and, on the encrypted side, decrypted once. The
        // files stay in the system's cache, so the disk is out of both sides.
        auto reopen = [&] {
            plain.db = DatabaseService::openConnection(plain.path, {});
            encrypted.db = DatabaseService::openConnection(encrypted.path, kKey);
        };
        bench::Side cp{"first scan after opening, plain", [&] { n += fullScan(*plain.db); }, reopen};
        bench::Side ce{"first scan after opening, encrypted", [&] { n += fullScan(*encrypted.db); }, reopen};
        // Every page is decrypted once on a first scan, so the like-for-like
        // baseline is the plain scan plus the cipher's own work on those pages.
        const qint64 fileBytes = QFileInfo(encrypted.path).size();
        bench::Side cb{"the cipher alone over its pages", [&] { (void)cipherBoundSeconds(fileBytes); }};
        bench::interleave({&cp, &ce, &cb}, rounds);
        std::printf("first full scan after opening a %.1f MB database (plain %.1f MB), %d rounds:\n",
                    encrypted.megabytes(), plain.megabytes(), rounds);
        bench::printSide(cp);
        bench::printSide(ce);
        bench::printSide(cb);
        const double plainMs = cp.wallMedian() * 1e3, cipherMs = cb.wallMedian() * 1e3;
        std::printf("  encrypted / plain %.2f (no target: the cipher alone is %.2f of the plain scan)\n",
                    plainMs > 0 ? ce.wallMedian() * 1e3 / plainMs : 0.0, plainMs > 0 ? cipherMs / plainMs : 0.0);
        ok &= bench::checkRatio("first full scan: encrypted / (plain + the cipher alone)",
                                plainMs + cipherMs > 0 ? ce.wallMedian() * 1e3 / (plainMs + cipherMs) : -1, 1.15);

        // Opened again, as at start, so the filling leaves nothing in the cache.
        reopen();
        bench::Side p{"full scan, plain", [&] { n += fullScan(*plain.db); }};
        bench::Side e{"full scan, encrypted", [&] { n += fullScan(*encrypted.db); }};
        bench::interleave({&p, &e}, rounds);
        const qint64 cacheKiB = firstValue(encrypted.db->rawQuery(QStringLiteral("PRAGMA cache_size")), QStringLiteral("cache_size")).toLongLong();
        int used = 0, highwater = 0;
        sqlite3_db_status(encrypted.db->handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0);
        std::printf("repeated full scan of a %.1f MB database (plain %.1f MB), %d rounds, first pass excluded:\n",
                    encrypted.megabytes(), plain.megabytes(), rounds);
        bench::printSide(p);
        bench::printSide(e);
        std::printf("  page cache of the encrypted connection: limit %s, %.1f MiB in use after the scans\n",
                    cacheKiB < 0 ? qPrintable(QStringLiteral("%1 MiB").arg(-cacheKiB / 1024.0, 0, 'f', 1))
                                 : qPrintable(QStringLiteral("%1 pages").arg(cacheKiB)),
                    double(used) / (1024.0 * 1024.0));
        ok &= bench::checkRatio("repeated full scan of a 30 MB database: encrypted / plain", e, p, 1.15);
        if (n == 0)
            std::printf("(scans read nothing)\n");
    }
    std::fflush(stdout);
    reportFileCosts();
    return ok ? 0 : 1;
}
