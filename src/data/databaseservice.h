#pragma once

#include "database.h"
#include "dbcipher.h"
#include "sqliteconnection.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QCoroTask>
#include <exception>
#include <memory>

namespace tarvolen {

// The process-wide database service: opens tarvolen.db once, keeps one
// shared connection and hands it out. Data-access operations of each table
// live with the subsystem that owns the table.
class DatabaseService : public QObject
{
    Q_OBJECT
public:
    static inline const QString kFileName = QStringLiteral("tarvolen.db");
    // The page cache of the app's connection, in KiB (64 MiB at most, filled as pages are read).
    static constexpr int kPageCacheKiB = 64 * 1024;

    static DatabaseService &instance();

    // The shared connection. Callers arriving while the file opens share that
    // one open; while maintenance (an encryption migration, a restore) holds
    // the gate they wait, and get a freshly opened file afterwards. A failed
    // open is not retried until closeDatabase.
    QCoro::Task<std::shared_ptr<Database>> getDatabase();
    // The shared connection when it is open and no maintenance holds the
    // gate, else null; never waits. For the exit path, where nothing awaited
    // would finish.
    std::shared_ptr<Database> openDatabaseIfReady() const { return m_maintenance ? nullptr : m_connection; }
    void closeDatabase();

    QString databaseDirectory() const;
    QString databasePath() const;
    QString databaseFilePath(const QString &fileName) const;

    // Live notes rows with a start, deadline or checklist (id, title, datetime,
    // deadline, location, status, checklist), in the table's own order, never
    // from the query cache: the alarm planner fingerprints exactly what is stored.
    QCoro::Task<Rows> listReminderSourceRows();
    static Rows listReminderSourceRows(Database &db);

    // Column names of a table, read once per table for the life of the process.
    QCoro::Task<QSet<QString>> tableColumns(const QString &table);
    QSet<QString> tableColumns(Database &db, const QString &table);

    // Copies the checkpointed live file over tarvolen.ws_<workspace>.db.
    QCoro::Task<void> snapshotWorkspace(const QString &workspace);
    // The synchronisation's own wipe: every synced table and sync_state, with
    // change capture suppressed; on failure the switch goes back to 0.
    QCoro::Task<void> wipeSyncedTables();

    // Maintenance gate. begin waits for any other maintenance, closes the
    // shared connection and holds every getDatabase until end.
    QCoro::Task<void> beginMaintenance();
    void endMaintenance();
    bool maintenanceActive() const { return m_maintenance; }

    // The security section's migrations: under the maintenance gate, so every
    // caller waits and then gets the file opened fresh with the new key state.
    QCoro::Task<DbCipherResult> enableEncryption();
    QCoro::Task<DbCipherResult> disableEncryption();
    QCoro::Task<DbCipherStatus> loadCipherStatus();

    // Opens a file the way the service does: cipher first, then schema
    // creation or upgrade inside one transaction. Throws on failure and leaves
    // the file as it was.
    static std::unique_ptr<SqliteConnection> openConnection(const QString &path, const QString &key);
    // Creation or upgrade to the current version inside one transaction, as
    // the open runs it. A version above the current one is left alone.
    static void bringToCurrentSchema(SqliteConnection &conn, int storedVersion);

    // A restore put a copy in place in this run. Until a later start has opened
    // that file, a start at which it fails to open puts the copy taken before
    // the restore back (the marker beside the file says one is due).
    static inline const QString kRestoredMarkerSuffix = QStringLiteral(".restored");
    void noteRestoredThisRun() { m_restoredThisRun = true; }
    static inline const QString kRestoreUndoneText = QStringLiteral(
        "Восстановленная из копии база не открылась — вернул базу, какой она была до восстановления. Нажмите «Повторить».");

    // Tests: drop the connection and the open state, as at process start.
    void resetForTest();

Q_SIGNALS:
    void openSettled();
    void maintenanceFinished();
    void opened();

private:
    DatabaseService() = default;
    QCoro::Task<std::shared_ptr<Database>> openLocalDatabase();
    QCoro::Task<void> undoUnopenableRestore(const QString &path);

    enum class State { Closed, Opening, Open, Failed };
    State m_state = State::Closed;
    std::shared_ptr<Database> m_connection;
    std::exception_ptr m_error;
    quint64 m_generation = 0;
    bool m_maintenance = false;
    bool m_restoredThisRun = false;
    QHash<QString, QSet<QString>> m_columns;
};

QString workspaceSnapshotFileName(const QString &workspace);

} // namespace tarvolen
