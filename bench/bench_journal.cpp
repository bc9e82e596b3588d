// Not a test: writes under the journal mode the app uses (rollback journal,
// synchronous=FULL) against WAL with synchronous=NORMAL, on encrypted files
// side by side: the pull's slices (200 transactions of 100 rows) and single
// edits (500 transactions of one row). Prints the figures; decides nothing.
//   bench_journal [rounds]
#include "benchutil.h"

#include "data/sqliteconnection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace tarvolen;

namespace {

std::unique_ptr<SqliteConnection> openFile(const QString &path, bool wal)
{
    auto c = SqliteConnection::open(path, SqliteConnection::ReadWriteCreate);
    c->applyCipher(QStringLiteral("bench-key-0123456789abcdef"));
    if (wal) {
        c->rawQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
        c->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    c->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS clients (id INTEGER PRIMARY KEY, name TEXT, note TEXT)"));
    return c;
}

void slices(SqliteConnection &c, int transactions, int rows)
{
    c.execute(QStringLiteral("DELETE FROM clients"));
    qint64 id = 0;
    for (int t = 0; t < transactions; ++t) {
        c.transaction([&](Database &txn) {
            for (int r = 0; r < rows; ++r) {
                ++id;
                txn.rawInsert(QStringLiteral("INSERT OR REPLACE INTO clients (id, name, note) VALUES (?, ?, ?)"),
                              {id, QStringLiteral("Клиент %1").arg(id), QStringLiteral("постоянный, звонить после обеда")});
            }
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    auto rollback = openFile(dir.filePath(QStringLiteral("rollback.db")), false);
    auto wal = openFile(dir.filePath(QStringLiteral("wal.db")), true);
    std::printf("journal modes: %s / %s\n",
                qPrintable(rollback->rawQuery(QStringLiteral("PRAGMA journal_mode")).value(0).value(QStringLiteral("journal_mode")).toString()),
                qPrintable(wal->rawQuery(QStringLiteral("PRAGMA journal_mode")).value(0).value(QStringLiteral("journal_mode")).toString()));
    bench::Side slicesFull{"200 x 100 rows, rollback + FULL", [&] { slices(*rollback, 200, 100); }};
    bench::Side slicesWal{"200 x 100 rows, WAL + NORMAL", [&] { slices(*wal, 200, 100); }};
    bench::Side editsFull{"500 x 1 row, rollback + FULL", [&] { slices(*rollback, 500, 1); }};
    bench::Side editsWal{"500 x 1 row, WAL + NORMAL", [&] { slices(*wal, 500, 1); }};
    bench::interleave({&slicesFull, &slicesWal, &editsFull, &editsWal}, rounds);
    std::printf("%d rounds interleaved:\n", rounds);
    for (const bench::Side *s : {&slicesFull, &slicesWal, &editsFull, &editsWal})
        bench::printSide(*s);
    std::printf("WAL + NORMAL / rollback + FULL: slices %.2f, single edits %.2f\n", slicesWal.wallMedian() / slicesFull.wallMedian(),
                editsWal.wallMedian() / editsFull.wallMedian());
    return 0;
}
