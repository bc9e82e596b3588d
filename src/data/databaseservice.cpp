#include "databaseservice.h"
#include "backupservice.h"

#include "cacheddatabase.h"
#include "dbcipher.h"
#include "diagnostics/log/logservice.h"
#include "platform/apppaths.h"
#include "platform/securestore.h"
#include "schema.h"

#include "platform/signalwait.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvolen {

DatabaseService &DatabaseService::instance()
{
    static DatabaseService service;
    return service;
}

QString DatabaseService::databaseDirectory() const { return AppPaths::appDataDir(); }
QString DatabaseService::databasePath() const { return databaseFilePath(kFileName); }
QString DatabaseService::databaseFilePath(const QString &fileName) const
{
    return QDir(databaseDirectory()).filePath(fileName);
}

std::unique_ptr<SqliteConnection> DatabaseService::openConnection(const QString &path, const QString &key)
{
    auto conn = SqliteConnection::open(path, SqliteConnection::ReadWriteCreate);
    if (!key.isEmpty())
        conn->applyCipher(key);
    // SQLite's default page cache is 2 MB: an encrypted file larger than that
    // is decrypted again on every pass over it. 64 MiB keeps the working set
    // of a large business in memory, decrypted; the cache grows only with the
    // pages read (a full scan of a 30 MB file keeps about 26 MiB).
    conn->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kPageCacheKiB));
    // WAL with synchronous=NORMAL: a commit no longer waits for the disk (a
    // rollback journal with FULL cost 10 ms a commit here, WAL 0.3 ms); a
    // killed process still loses no committed transaction.
    conn->rawQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
    conn->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The first read: a file that is not a database (or is ciphertext under
    // another key) fails here, before anything is written.
    bringToCurrentSchema(*conn, conn->userVersion());
    return conn;
}

void DatabaseService::bringToCurrentSchema(SqliteConnection &conn, int version)
{
    if (version >= kSchemaVersion)
        return;
    conn.transaction([version](Database &db) {
        auto &c = static_cast<SqliteConnection &>(db);
        if (version == 0)
            createSchema(c);
        else
            upgradeSchema(c, version);
        c.setUserVersion(kSchemaVersion);
    });
}

QCoro::Task<std::shared_ptr<Database>> DatabaseService::openLocalDatabase()
{
    const QString path = databasePath();
    // A migration or restore that a crash interrupted is settled before the
    // file is read, whatever the remote switch says.
    co_await DatabaseCipher::instance().recoverInterruptedMigration(path);
    // Files made by older builds (or under a wide umask) are closed to others
    // before SQLite opens journals beside them with the same mode.
    AppPaths::tightenPrivateFiles();
    BackupService::instance().removeStaleExportParts();
    CipherKeyRead cipher = co_await readCipherKey();
    if (cipher.state == CipherKeyRead::Unreadable)
        logWarn(QStringLiteral("db"), QStringLiteral("хранилище ключей не ответило, база открывается без ключа: ") + cipher.error);
    const QString restoredMarker = path + kRestoredMarkerSuffix;
    std::exception_ptr error;
    bool fileIsBad = false;
    try {
        auto conn = openConnection(path, cipher.state == CipherKeyRead::Key ? cipher.key : QString());
        if (!m_restoredThisRun)
            dbfile::deleteFileQuietly(restoredMarker); // the restored file has opened at a start: it stays
        co_return std::make_shared<CachedDatabase>(std::move(conn));
    } catch (const std::exception &e) {
        logError(QStringLiteral("db"), QStringLiteral("база не открылась"), ErrorInfo::fromException(e));
        error = std::current_exception();
        // Only a file that reads as not a database or damaged is the restored
        // copy's fault; a keyring or disk that failed says nothing about it.
        const auto *db = dynamic_cast<const DbError *>(&e);
        fileIsBad = db && (db->primaryCode() == 11 /* SQLITE_CORRUPT */ || db->primaryCode() == 26 /* SQLITE_NOTADB */);
    }
    const QString rollback = path + QStringLiteral(".pre-import");
    if (m_restoredThisRun || !fileIsBad || cipher.state == CipherKeyRead::Unreadable || !QFileInfo::exists(restoredMarker)
        || !QFileInfo::exists(rollback))
        std::rethrow_exception(error);
    co_await undoUnopenableRestore(path);
    throw AppError(QStringLiteral("restore_undone"), kRestoreUndoneText);
}

QCoro::Task<void> DatabaseService::undoUnopenableRestore(const QString &path)
{
    const QString rollback = path + QStringLiteral(".pre-import");
    bool cipher = false;
    std::optional<ErrorInfo> failure;
    try {
        co_await runOffThread([&] {
            dbfile::removeSideFiles(path);
            dbfile::copyFileAtomically(rollback, path);
            cipher = dbfile::isCiphertext(path);
        });
        // The flag follows the file that is back: the restore may have changed it.
        EncryptedFlag flag = co_await DatabaseCipher::instance().readEncryptedFlag();
        auto &store = SecureStore::instance();
        if (cipher && flag.state == EncryptedFlag::Absent)
            co_await store.write(kDbEncryptedFlagName, QStringLiteral("1"));
        else if (!cipher && flag.state == EncryptedFlag::Set)
            co_await store.remove(kDbEncryptedFlagName);
        dbfile::deleteFileQuietly(path + kRestoredMarkerSuffix);
    } catch (const std::exception &e) {
        failure = ErrorInfo::fromException(e);
    }
    if (failure) {
        logError(QStringLiteral("db"), QStringLiteral("восстановленная из копии база не открылась, вернуть прежнюю не удалось"), failure);
        throw AppError(QStringLiteral("restore_undo_failed"), failure->text);
    }
    logError(QStringLiteral("db"), QStringLiteral("восстановленная из копии база не открылась при запуске: возвращена база до восстановления (")
                                       + QFileInfo(rollback).fileName() + QLatin1Char(')'));
}

QCoro::Task<std::shared_ptr<Database>> DatabaseService::getDatabase()
{
    for (;;) {
        while (m_maintenance)
            co_await waitForSignal(this, &DatabaseService::maintenanceFinished);
        if (m_connection) {
            // QCoro moves from a non-const lvalue handed to co_return: return a copy.
            std::shared_ptr<Database> shared = m_connection;
            co_return shared;
        }
        if (m_state == State::Failed)
            std::rethrow_exception(m_error);
        if (m_state == State::Opening) {
            co_await waitForSignal(this, &DatabaseService::openSettled);
            continue;
        }
        m_state = State::Opening;
        const quint64 generation = ++m_generation;
        std::shared_ptr<Database> conn;
        std::exception_ptr error;
        try {
            conn = co_await openLocalDatabase();
        } catch (...) {
            error = std::current_exception();
        }
        if (generation != m_generation) {
            // Closed while opening: this result belongs to nobody.
            if (conn)
                conn->close();
            continue;
        }
        if (error) {
            m_state = State::Failed;
            m_error = error;
            Q_EMIT openSettled();
            std::rethrow_exception(error);
        }
        m_connection = conn;
        m_state = State::Open;
        Q_EMIT openSettled();
        Q_EMIT opened();
        co_return conn;
    }
}

void DatabaseService::closeDatabase()
{
    auto conn = std::move(m_connection);
    m_connection.reset();
    m_error = nullptr;
    const bool wasOpening = m_state == State::Opening;
    m_state = State::Closed;
    ++m_generation;
    if (conn)
        conn->close();
    if (wasOpening)
        Q_EMIT openSettled();
}

QSet<QString> DatabaseService::tableColumns(Database &db, const QString &table)
{
    const auto it = m_columns.constFind(table);
    if (it != m_columns.constEnd())
        return *it;
    QSet<QString> names;
    // Table names come from our own code, never from input; PRAGMA takes no parameters.
    for (const Row &r : db.rawQuery(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')))
        names.insert(r.value(QStringLiteral("name")).toString());
    m_columns.insert(table, names);
    return names;
}

QCoro::Task<QSet<QString>> DatabaseService::tableColumns(const QString &table)
{
    auto db = co_await getDatabase();
    co_return tableColumns(*db, table);
}

QString workspaceSnapshotFileName(const QString &workspace)
{
    return QStringLiteral("tarvolen.ws_") + workspace + QStringLiteral(".db");
}

QCoro::Task<void> DatabaseService::snapshotWorkspace(const QString &workspace)
{
    auto db = co_await getDatabase();
    db->rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString live = databaseFilePath(kFileName);
    if (!QFileInfo::exists(live))
        co_return;
    const QString target = databaseFilePath(workspaceSnapshotFileName(workspace));
    try {
        dbfile::copyFileAtomically(live, target);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("snapshot_failed"), e.detail());
    }
}

QCoro::Task<void> DatabaseService::wipeSyncedTables()
{
    auto db = co_await getDatabase();
    db->transaction([](Database &txn) {
        txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 1 WHERE k = 'suppress'"));
        try {
            for (const QString &t : syncedTables())
                txn.execute(QStringLiteral("DELETE FROM ") + t);
            txn.execute(QStringLiteral("DELETE FROM sync_state"));
        } catch (...) {
            try {
                txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
            } catch (...) {
            }
            throw;
        }
        txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
    });
}

QCoro::Task<void> DatabaseService::beginMaintenance()
{
    while (m_maintenance)
        co_await waitForSignal(this, &DatabaseService::maintenanceFinished);
    m_maintenance = true;
    // Let an open in flight settle first, so nobody holds a half-open file.
    while (m_state == State::Opening)
        co_await waitForSignal(this, &DatabaseService::openSettled);
    closeDatabase();
}

void DatabaseService::endMaintenance()
{
    if (!m_maintenance)
        return;
    m_maintenance = false;
    closeDatabase(); // whatever was opened during maintenance is not handed out
    Q_EMIT maintenanceFinished();
}

QCoro::Task<DbCipherResult> DatabaseService::enableEncryption()
{
    co_await beginMaintenance();
    const QString path = databasePath();
    DbCipherResult result = co_await DatabaseCipher::instance().encryptDatabase(path);
    if (result == DbCipherResult::ok)
        co_await DatabaseCipher::instance().alignWorkspaceSnapshots(path);
    endMaintenance();
    try {
        co_await getDatabase();
    } catch (const std::exception &) {
        // The failed open is logged and kept by getDatabase; callers see it there.
    }
    co_return result;
}

QCoro::Task<DbCipherResult> DatabaseService::disableEncryption()
{
    co_await beginMaintenance();
    const QString path = databasePath();
    DbCipherResult result = co_await DatabaseCipher::instance().decryptDatabase(path);
    if (result == DbCipherResult::ok)
        co_await DatabaseCipher::instance().alignWorkspaceSnapshots(path);
    endMaintenance();
    try {
        co_await getDatabase();
    } catch (const std::exception &) {
    }
    co_return result;
}

QCoro::Task<DbCipherStatus> DatabaseService::loadCipherStatus()
{
    const QString path = databasePath();
    DbCipherStatus status = co_await DatabaseCipher::instance().databaseCipherStatus(path);
    co_return status;
}

void DatabaseService::resetForTest()
{
    closeDatabase();
    m_maintenance = false;
    m_restoredThisRun = false;
    m_columns.clear();
}

} // namespace tarvolen
