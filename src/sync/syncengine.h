#pragma once

#include "data/database.h"
#include "syncconflict.h"
#include "syncwire.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

class RealtimeChannel;

// A one-shot timer the engine arms; tests replace it with one they fire.
class SyncTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
Q_SIGNALS:
    void fired();
};

// What the engine leaves to the subsystems above it: the important events of
// rows pulled from other devices, and this user's chat identity.
struct SyncEventHooks
{
    std::function<QString()> chatSenderKey;
    std::function<QString()> chatSenderName;
    std::function<QCoro::Task<void>(Row message, QString ownName)> recordChatMessageEvent;
    std::function<QCoro::Task<void>(Row previous, Row next)> recordOrderChangeEvents;
    // Local edits another device's version replaced: one event per record
    // (refType "task" with the order id for an order, else "sync" and 0).
    std::function<QCoro::Task<void>(QString title, QString body, QString refType, qint64 refId, QString dedupKey)> recordLostEdit;
};

// Keeps the synced tables in step with sync_metadata in the active
// workspace: pull, then push, under one cycle lock; rows of other devices
// also arrive through the realtime channel. A workspace switch holds the
// engine (no cycle, no realtime apply) until restartSync.
class SyncEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QDateTime lastOkAt READ lastOkAt NOTIFY lastOkAtChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(int skippedCount READ skippedCount NOTIFY skippedCountChanged)
    Q_PROPERTY(int refusedCount READ refusedCount NOTIFY skippedCountChanged)
    Q_PROPERTY(bool keyMismatch READ keyMismatch NOTIFY keyMismatchChanged)
    Q_PROPERTY(QString pullProgress READ pullProgress NOTIFY pullProgressChanged)
    Q_PROPERTY(bool pullingMany READ pullingMany NOTIFY pullProgressChanged)
    Q_PROPERTY(QString lostEditsText READ lostEditsText NOTIFY lostEditsChanged)
public:
    enum class Phase { Off, Idle, Syncing, Error };
    Q_ENUM(Phase)

    static constexpr int kDebounceMs = 4000;
    static constexpr qint64 kStaleLockMs = 180'000;
    static constexpr int kSessionWaitMs = 30'000;
    static constexpr int kRequestTimeoutMs = 30'000;
    // Time a pulled page's rows are written in one transaction before the
    // loop is served: a commit per few rows cost more than the rows.
    static constexpr int kApplySliceMs = 25;
    // Least time between two stores of the pull cursor during one pull.
    static constexpr int kCursorStoreMs = 1000;
    static const QList<int> &retryDelaysSeconds();

    static SyncEngine &instance();

    Phase phase() const { return m_phase; }
    QDateTime lastOkAt() const { return m_lastOkAt; }
    int pendingCount() const { return m_pendingCount; }
    // Rows received and kept in the local database until they apply, each counted once.
    int skippedCount() const { return m_poisonCount; }
    // This device's own rows the backend refused in this run (a note too long for it).
    int refusedCount() const { return int(m_refusedPushes.size()); }
    // The own key reads none of a sample of the account's rows: pushing stops
    // until it changes or a row of another device reads.
    bool keyMismatch() const { return m_keyMismatch; }
    // Fewest rows of other devices a key must fail on to be judged refused.
    static constexpr int kRefusedSampleMin = 3;
    // Rows asked for at each end of the history when the key is judged.
    static constexpr int kKeySampleRows = 100;
    // Rows received so far by a running pull ("получено N из M"); empty when none runs.
    QString pullProgress() const { return m_pullProgress; }
    // A running pull past its first full page: a long job (the first pull of a device).
    bool pullingMany() const { return m_pullingMany; }
    static QString pullProgressText(int received, std::optional<int> total);
    // The local edits of this run that another device's version replaced; empty when none.
    QString lostEditsText() const;
    // The retry delay of an attempt: the ladder's step spread by jitter
    // (75 % to 125 %), so devices back from one outage do not come at once.
    static int retryDelayMs(int attempt);
    bool cycleRunning() const { return m_cycleRunning; }
    QString deviceId() const { return m_deviceId; }
    int retryAttempt() const { return m_retryAttempt; }

    QCoro::Task<void> startSync();
    QCoro::Task<bool> runSyncCycle();
    void scheduleSync();
    void scheduleSyncRetry();
    void kickSyncOnResume();
    // Releases a switch's hold, drops and recreates the channel, runs a cycle.
    void restartSync(bool purgeOwn = false);
    void subscribeSyncChannel();
    QCoro::Task<void> onRealtimeChange(QVariantMap row);
    QCoro::Task<void> pullChanges();
    QCoro::Task<int> pushChanges();
    QCoro::Task<void> purgeOwnCloudRows();
    QCoro::Task<bool> applyRemoteRecord(QVariantMap row);
    QCoro::Task<void> refreshPendingCount();
    QCoro::Task<QString> ensureDeviceId();

    // A workspace switch: waits for a running cycle, then holds the engine.
    QCoro::Task<void> holdForSwitch();
    // Ends a hold without a restart (a switch that failed).
    void releaseHold();
    bool held() const { return m_held; }

    void setEventHooks(SyncEventHooks hooks) { m_hooks = std::move(hooks); }
    const SyncEventHooks &eventHooks() const { return m_hooks; }

    // Seams for tests: timers, the monotonic clock of the stale lock.
    void setTimersForTest(SyncTimer *debounce, SyncTimer *retry);
    void setMonotonicClockForTest(std::function<qint64()> nowMs) { m_monotonicMs = std::move(nowMs); }
    void resetForTest();
    // Screens' tests: the notifiers as a cycle would leave them.
    void setStateForTest(Phase phase, const QDateTime &lastOkAt, int pending, int skipped, bool keyMismatch, int refused = 0);
    // The version whose change retries the poison rows; empty: the build's own.
    void setAppVersionForTest(const QString &version) { m_appVersionOverride = version; }

Q_SIGNALS:
    void phaseChanged();
    void lastOkAtChanged();
    void pendingCountChanged();
    void skippedCountChanged();
    void keyMismatchChanged();
    void pullProgressChanged();
    void lostEditsChanged();
    void cycleFinished(bool ok);
    void holdReleased();

private:
    SyncEngine();
    void setPhase(Phase p);
    void setKeyMismatch(bool on);
    void setPoisonCount(int n);
    void countPoison(Database &db);
    // A row of another device read with the own key: the key is the account's.
    void noteOwnKeyRead(const QString &key);
    QCoro::Task<void> judgeOwnKey(const QString &key);
    qint64 monotonicNow() const;
    QString workspaceKey() const;
    QCoro::Task<bool> sessionWithin30s();
    struct PullStats
    {
        int otherDeviceRows = 0;
        int decrypted = 0;
        int undecryptable = 0;
    };
    enum class Applied { Changed, Skipped, Poison, Undecryptable };
    QCoro::Task<Applied> applyRow(QVariantMap row, PullStats *stats);
    // Applies the kept poison rows again when the key or the build changed.
    QCoro::Task<void> retryPoisonRows(const QString &scope, const QString &key, PullStats *stats);
    // The kept rows of the workspace a page at a time; only one page is read at once.
    QCoro::Task<void> retryPoisonPages(const QString &scope, PullStats *stats);
    static constexpr int kPoisonRetryPageRows = 200;
    // What a written row still owes the event hooks, run after its commit.
    struct RowEvent
    {
        QString table;
        Row row;
        std::optional<Row> previousOrder;
    };
    Applied writeRow(Database &db, const QVariantMap &raw, PullStats *stats, std::optional<RowEvent> *event);
    SyncMeta deletionMeta(const RemoteSyncRow &r) const;
    // When an edit stamped `updatedAtUtc` here was made, on the server's clock.
    qint64 editClock(const QString &updatedAtUtc, const syncconflict::FieldClocks &stored) const;
    // A received row's version and clocks as the base of edits here; names this device's writes it replaced.
    void keepReceivedBase(Database &db, const RemoteSyncRow &r, const SyncMeta &meta, const std::optional<Row> &map);
    // What the conflict rule of rows that carry clocks makes of a received
    // row; nothing when the version rule decides. writeRow writes it.
    struct FieldPlan
    {
        bool skip = false; // older than what a waiting edit was made from
        bool merged = false; // holds changes of this device: written, then sent
        std::optional<Row> row;
        bool deleted = false;
        qint64 version = 0;
        syncconflict::Base base; // of a merge
        std::optional<syncconflict::LostEdit> lost;
    };
    std::optional<FieldPlan> planByFieldRule(Database &db, const RemoteSyncRow &r, const SyncMeta &meta, const std::optional<Row> &map,
                                             const Row &state);
    void keepMerged(Database &db, const RemoteSyncRow &r, const SyncMeta &meta, const FieldPlan &plan);
    // The write of this device a received winning row replaces, if any.
    std::optional<syncconflict::LostEdit> replacedWrite(Database &db, const RemoteSyncRow &r, const SyncMeta &meta,
                                                        const std::optional<Row> &state) const;
    // writeRow, and the row's poison entry kept, superseded or cleared.
    Applied applyOne(Database &db, const QVariantMap &raw, PullStats *stats, std::optional<RowEvent> *event);
    QCoro::Task<void> runRowEvent(RowEvent e);
    void setPullProgress(const QString &text);
    struct Pushed
    {
        QString table;
        qint64 id = 0;
        qint64 version = 0;
        bool deleted = false;
        bool lost = false; // the server kept another device's version
        syncconflict::FieldClocks clocks; // of the write sent
        std::optional<qint64> baseRead; // the record's base when the write was read
    };
    void learnServerClock(const QList<QVariantMap> &written, qint64 sentAtMs, qint64 answeredAtMs);
    QCoro::Task<QList<Pushed>> sendBatch(QList<QJsonObject> objects, QList<Pushed> meta);
    // A write the server refused for a version kept here as unreadable: raised above it, true.
    bool resendAbove(Database &txn, const QString &scope, const Pushed &p);
    void cycleEnded(quint64 generation, int startVersion);
    // A replaced write is kept in the caller's transaction, shown after it commits.
    void noteLostEdit(Database &txn, syncconflict::LostEdit l);
    QCoro::Task<void> publishLostEdits();
    QList<syncconflict::LostEdit> m_lostShown; // those the sync page names
    qint64 m_clockOffsetMs = 0;
    qint64 m_clockBlurMs = 1000; // how far m_clockOffsetMs may be off
    bool m_offsetJumped = false; // the last answer moved m_clockOffsetMs by more than a second
    bool m_publishingLost = false;
    bool m_publishLostAgain = false;
    static constexpr int kLostShownDays = 7;
    bool m_pullAfterLoss = false;

    Phase m_phase = Phase::Off;
    QDateTime m_lastOkAt;
    int m_pendingCount = 0;
    int m_poisonCount = 0;
    QSet<QString> m_refusedPushes; // "table id vVersion"
    QString m_poisonReason; // why writeRow's last poison row did not apply
    bool m_poisonKept = false; // the table may hold rows: applied ones must clear theirs
    QString m_appVersionOverride;
    bool m_keyMismatch = false;
    QString m_pullProgress;
    bool m_pullingMany = false;
    QString m_deviceId;
    bool m_started = false;
    bool m_cycleRunning = false;
    std::optional<qint64> m_cycleStartedAt;
    quint64 m_cycleGeneration = 0;
    int m_retryAttempt = 0;
    bool m_subscribedOnce = false;
    bool m_purgeOwnAfterPush = false;
    bool m_held = false;
    bool m_listening = false;
    QPointer<RealtimeChannel> m_channel;
    std::unique_ptr<SyncTimer> m_ownDebounce;
    std::unique_ptr<SyncTimer> m_ownRetry;
    SyncTimer *m_debounce = nullptr;
    SyncTimer *m_retry = nullptr;
    std::function<qint64()> m_monotonicMs;
    SyncEventHooks m_hooks;
};

QString syncPhaseName(SyncEngine::Phase phase); // "SyncPhase.idle"

// Local database operations of the engine, inside the caller's connection.
namespace syncdb {
// One row in its own transaction, change capture suppressed.
void writeRemoteRecord(Database &db, const QString &table, qint64 id, const std::optional<Row> &row, bool deleted,
                       qint64 version);
// The same inside the caller's transaction (a savepoint), capture left as the caller set it.
void writeRemoteRecordIn(Database &db, const QString &table, qint64 id, const std::optional<Row> &row, bool deleted,
                         qint64 version);
// Runs `work` with change capture off, inside the caller's transaction.
void suppressCapture(Database &txn, const std::function<void()> &work);
std::optional<Row> syncStateOf(Database &db, const QString &table, qint64 id);
std::optional<Row> loadSyncedRecord(Database &db, const QString &table, qint64 id);
// Dirty rows after the keyset (updatedAt, tableName, recordId), oldest first.
Rows dirtySyncStatesAfter(Database &db, const QString &updatedAt, const QString &table, qint64 id, int limit);
void clearDirty(Database &db, const QString &table, qint64 id, qint64 version);
int countPending(Database &db);
// Poison rows: received rows that did not apply, one per record of a
// workspace (the newest version seen), local to this file and never synced.
void ensurePoisonTable(Database &db);
void keepPoisonRow(Database &db, const QString &scope, const QString &table, qint64 id, qint64 version, const QString &reason,
                   const QString &raw);
// Drops the record's entry when its version is not above `version`.
void clearPoisonUpTo(Database &db, const QString &scope, const QString &table, qint64 id, qint64 version);
int countPoisonRows(Database &db, const QString &scope, const QString &reason = {});
Rows poisonRows(Database &db, const QString &scope);
// At most `limit` rows (rowKey, raw) with rowid in (afterRowid, upToRowid], by rowid.
Rows poisonRowsAfter(Database &db, const QString &scope, qint64 afterRowid, qint64 upToRowid, int limit);
// Every row of the workspace when `reason` is empty.
void removePoisonRows(Database &db, const QString &scope, const QString &reason);
} // namespace syncdb

} // namespace tarvolen
