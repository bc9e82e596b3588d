#include "syncengine.h"

#include "connectivitywatcher.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/dbcipher.h"
#include "data/schema.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "diagnostics/telemetry.h"
#include "orders/orderstore.h"
#include "payloadcipher.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"
#include "platform/timelimit.h"
#include "platform/random.h"
#include "remoteconfig.h"
#include "syncconflict.h"
#include "teammoney.h"
#include "sync/cloud/cloudbackend.h"
#include "sync/cloud/realtime.h"
#include "team/teamservice.h"
#include "workspaces.h"

#include <QElapsedTimer>
#include <qcoro/qcorotimer.h>
#include <QJsonArray>
#include <QJsonDocument>

namespace tarvolen {

namespace {

const QString kSyncTag = QStringLiteral("sync");
// The own key (as its hash) that read none of the account's rows.
const QString kRefusedOwnKeyPref = QStringLiteral("sync_own_key_refused");
// The own key (as its hash) that has read a row of another device.
const QString kReadOwnKeyPref = QStringLiteral("sync_own_key_read");
// Per workspace: the key hash and build at the last retry of the poison rows.
const QString kPoisonRetryPref = QStringLiteral("sync_poison_retry");

const QString kPoisonUndecryptable = QStringLiteral("не расшифровано");
// How far this device's clock is behind the server's, in ms, as last measured.
const QString kClockOffsetPref = QStringLiteral("sync_clock_offset_ms");
// Half the window that offset was measured within, in ms.
const QString kClockBlurPref = QStringLiteral("sync_clock_offset_blur_ms");
// What an offset not yet measured within a narrower window is taken to be good for.
constexpr qint64 kClockBlurUnknownMs = 1000;

const QString kCreatePoisonTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sync_poison ("
    "scope TEXT NOT NULL, "
    "tableName TEXT NOT NULL, "
    "recordId INTEGER NOT NULL, "
    "version INTEGER NOT NULL, "
    "reason TEXT NOT NULL, "
    "raw TEXT NOT NULL, "
    "seenAt TEXT NOT NULL, "
    "PRIMARY KEY (scope, tableName, recordId))");
// A restored copy may carry this table; it is accepted in this shape only.
// A workspace switch swaps only the synced tables, so each row names its workspace.
// What a restored copy may bring there: the newest rows, each no longer than a
// received row can be, at most 10,000 and 32 MiB of them; a dropped row is
// met again when the workspace is read anew.
const QString kBoundPoisonTable = QStringLiteral(
    "DELETE FROM sync_poison WHERE length(raw) > %1 OR rowid IN (SELECT rowid FROM (SELECT rowid, "
    "ROW_NUMBER() OVER (ORDER BY rowid DESC) AS n, SUM(length(raw)) OVER (ORDER BY rowid DESC) AS total "
    "FROM sync_poison WHERE length(raw) <= %1) WHERE n > %2 OR total > %3)")
                                      .arg(kMaxPayloadChars + 4096).arg(10000).arg(32 << 20);
const bool kPoisonShapeRegistered = registerOwnedSchema(QStringLiteral("sync_poison"), {kCreatePoisonTable}, kBoundPoisonTable);

// The record a received row names, as far as it can be read: a row too
// broken to name one is kept under record 0 of what it calls its table.
struct PoisonKey
{
    QString table;
    qint64 id = 0;
    qint64 version = 0;
};

PoisonKey poisonKeyOf(const QVariantMap &raw)
{
    PoisonKey k;
    const QVariant table = raw.value(QStringLiteral("table_name"));
    k.table = table.typeId() == QMetaType::QString ? table.toString().left(64) : QString();
    bool ok = false;
    const qint64 id = raw.value(QStringLiteral("record_id")).toLongLong(&ok);
    k.id = ok ? id : 0;
    const qint64 version = raw.value(QStringLiteral("version")).toLongLong(&ok);
    k.version = ok ? version : 0;
    return k;
}

// A row that names another workspace than the active one is not this one's poison.
bool namesOtherWorkspace(const QVariantMap &raw, const std::optional<QString> &active)
{
    const QVariant team = raw.value(QStringLiteral("team_id"));
    if (team.isNull())
        return active.has_value();
    return team.typeId() != QMetaType::QString || team.toString() != active;
}

class QtSyncTimer final : public SyncTimer
{
public:
    QtSyncTimer()
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &SyncTimer::fired);
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

qint64 steadyNowMs()
{
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

// This device's wall clock: the process clock, which a test sets off.
qint64 deviceNowMs() { return Clock::instance().microsSinceEpoch() / 1000; }

// SQLite stamps every sync_state.updatedAt with the system's clock; read on
// the device's own, an edit carries the time a machine whose clock is off
// would give it. In whole seconds, so two reads a moment apart agree.
qint64 onDeviceClock(qint64 sqliteMs)
{
    const qint64 d = deviceNowMs() - QDateTime::currentMSecsSinceEpoch();
    return sqliteMs + (d >= 0 ? d + 500 : d - 500) / 1000 * 1000;
}

bool isConstraintFailure(const DbError &e) { return e.primaryCode() == 19; } // SQLITE_CONSTRAINT

int refusedStatus(const CloudError &e)
{
    return e.kind() == CloudError::Kind::Http && (e.status() == 400 || e.status() == 409 || e.status() == 413) ? e.status() : 0;
}

} // namespace

const QList<int> &SyncEngine::retryDelaysSeconds()
{
    static const QList<int> delays{10, 20, 45, 90, 180, 300};
    return delays;
}

QString syncPhaseName(SyncEngine::Phase phase)
{
    switch (phase) {
    case SyncEngine::Phase::Off: return QStringLiteral("SyncPhase.off");
    case SyncEngine::Phase::Idle: return QStringLiteral("SyncPhase.idle");
    case SyncEngine::Phase::Syncing: return QStringLiteral("SyncPhase.syncing");
    case SyncEngine::Phase::Error: return QStringLiteral("SyncPhase.error");
    }
    return {};
}

SyncEngine &SyncEngine::instance()
{
    static SyncEngine *s = new SyncEngine;
    return *s;
}

SyncEngine::SyncEngine()
    : m_ownDebounce(std::make_unique<QtSyncTimer>())
    , m_ownRetry(std::make_unique<QtSyncTimer>())
{
    setTimersForTest(nullptr, nullptr);
    ConnectivityWatcher::instance().setCycleStarter([this] {
        runDetached([this]() -> QCoro::Task<void> { co_await runSyncCycle(); }, kSyncTag);
    });
}

void SyncEngine::setTimersForTest(SyncTimer *debounce, SyncTimer *retry)
{
    if (m_debounce)
        disconnect(m_debounce, nullptr, this, nullptr);
    if (m_retry)
        disconnect(m_retry, nullptr, this, nullptr);
    m_debounce = debounce ? debounce : m_ownDebounce.get();
    m_retry = retry ? retry : m_ownRetry.get();
    auto cycle = [this] { runDetached([this]() -> QCoro::Task<void> { co_await runSyncCycle(); }, kSyncTag); };
    connect(m_debounce, &SyncTimer::fired, this, cycle);
    connect(m_retry, &SyncTimer::fired, this, cycle);
}

void SyncEngine::resetForTest()
{
    m_debounce->stop();
    m_retry->stop();
    setTimersForTest(nullptr, nullptr);
    if (m_channel && CloudBackend::instance().cloudClient())
        CloudBackend::instance().cloudClient()->realtime().removeChannel(m_channel);
    m_channel = nullptr;
    if (m_listening)
        disconnect(&DataVersion::instance(), &DataVersion::changed, this, nullptr);
    m_listening = false;
    m_phase = Phase::Off;
    m_lastOkAt = {};
    m_pendingCount = 0;
    m_poisonCount = 0;
    m_refusedPushes.clear();
    m_poisonReason.clear();
    m_appVersionOverride.clear();
    m_keyMismatch = false;
    m_lostShown.clear();
    m_clockOffsetMs = 0;
    m_clockBlurMs = kClockBlurUnknownMs;
    m_offsetJumped = false;
    m_publishingLost = false;
    m_publishLostAgain = false;
    m_pullAfterLoss = false;
    m_deviceId.clear();
    m_started = false;
    m_cycleRunning = false;
    m_cycleStartedAt.reset();
    ++m_cycleGeneration;
    m_retryAttempt = 0;
    m_subscribedOnce = false;
    m_purgeOwnAfterPush = false;
    m_held = false;
    m_monotonicMs = {};
    m_hooks = {};
    ConnectivityWatcher::instance().setCycleStarter([this] {
        runDetached([this]() -> QCoro::Task<void> { co_await runSyncCycle(); }, kSyncTag);
    });
}

void SyncEngine::setStateForTest(Phase phase, const QDateTime &lastOkAt, int pending, int skipped, bool keyMismatch, int refused)
{
    m_lastOkAt = lastOkAt;
    Q_EMIT lastOkAtChanged();
    m_pendingCount = pending;
    Q_EMIT pendingCountChanged();
    m_poisonCount = skipped;
    m_refusedPushes.clear();
    for (int i = 1; i <= refused; ++i)
        m_refusedPushes.insert(QStringLiteral("notes ") + QString::number(i));
    Q_EMIT skippedCountChanged();
    setKeyMismatch(keyMismatch);
    setPhase(phase);
}

qint64 SyncEngine::monotonicNow() const { return m_monotonicMs ? m_monotonicMs() : steadyNowMs(); }

void SyncEngine::setPhase(Phase p)
{
    if (m_phase == p)
        return;
    m_phase = p;
    Q_EMIT phaseChanged();
}

void SyncEngine::setKeyMismatch(bool on)
{
    if (m_keyMismatch == on)
        return;
    m_keyMismatch = on;
    Q_EMIT keyMismatchChanged();
}

void SyncEngine::setPoisonCount(int n)
{
    if (n == m_poisonCount)
        return;
    m_poisonCount = n;
    Q_EMIT skippedCountChanged();
}

void SyncEngine::countPoison(Database &db)
{
    const int n = syncdb::countPoisonRows(db, workspaceScope());
    m_poisonKept = n > 0;
    setPoisonCount(n);
}

void SyncEngine::noteOwnKeyRead(const QString &key)
{
    const QString hash = workspaceKeyHash(key);
    Prefs &prefs = Prefs::instance();
    if (prefs.string(kReadOwnKeyPref) != hash)
        prefs.setValue(kReadOwnKeyPref, hash);
    if (prefs.string(kRefusedOwnKeyPref) != hash)
        return;
    prefs.remove(kRefusedOwnKeyPref);
    setKeyMismatch(false);
    logInfo(kSyncTag, QStringLiteral("запись другого устройства расшифрована: ключ аккаунта верный, отправка снова идёт"));
    scheduleSync();
}

QCoro::Task<void> SyncEngine::judgeOwnKey(const QString &key)
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    const QString uid = cloud.currentUserId();
    if (!client || uid.isEmpty())
        co_return;
    // Both ends of the history: the account's oldest rows and its newest.
    QSet<QString> seen;
    int others = 0;
    for (const bool ascending : {true, false}) {
        CloudQuery q = client->from(kSyncTable);
        q.select().isNull(QStringLiteral("team_id")).eq(QStringLiteral("user_id"), uid);
        q.order(QStringLiteral("updated_at"), ascending).limit(kKeySampleRows).maxReplyBytes(qint64(kKeySampleRows) * (kMaxPayloadChars + 4096));
        std::function<QCoro::Task<CloudRows>()> run = [client, q]() { return client->execute(q); };
        const CloudRows rows = co_await cloud.fetchWithTimeout<CloudRows>(run, std::chrono::milliseconds(kRequestTimeoutMs));
        for (const QVariantMap &raw : rows) {
            const std::optional<RemoteSyncRow> r = readRemoteSyncRow(raw);
            if (!r || r->deleted || !r->payload || r->teamId || r->deviceId == m_deviceId)
                continue;
            if (seen.contains(r->table + QLatin1Char(' ') + QString::number(r->recordId)))
                continue;
            seen.insert(r->table + QLatin1Char(' ') + QString::number(r->recordId));
            ++others;
            if (PayloadCipher::instance().decryptPayload(*r->payload, key)) {
                noteOwnKeyRead(key);
                co_return;
            }
        }
    }
    if (others < kRefusedSampleMin)
        co_return; // too little of the account to judge: the rows stay poison rows
    // Not one of the account's rows reads: this device's own key is not the
    // account's. Pushing under it would split the account.
    Prefs::instance().setValue(kRefusedOwnKeyPref, workspaceKeyHash(key));
    setKeyMismatch(true);
    logWarn(kSyncTag, QStringLiteral("ни одна запись других устройств не расшифрована (") + QString::number(others)
                          + QStringLiteral("): нужен ключ аккаунта"));
    // A new key reads the workspace again from its start (the cursor is bound
    // to the key), so these rows need no keeping.
    auto db = co_await DatabaseService::instance().getDatabase();
    syncdb::removePoisonRows(*db, QStringLiteral("own"), kPoisonUndecryptable);
    countPoison(*db);
}

QString SyncEngine::workspaceKey() const
{
    const TeamService &team = TeamService::instance();
    if (team.isTeamWorkspace())
        return team.state().teamKey;
    return PayloadCipher::instance().ownKeyBase64();
}

QCoro::Task<bool> SyncEngine::sessionWithin30s()
{
    std::function<QCoro::Task<bool>(std::stop_token)> work = [](std::stop_token) {
        return CloudBackend::instance().ensureCloudSession();
    };
    const std::optional<bool> ok = co_await withTimeout<bool>(this, std::chrono::milliseconds(kSessionWaitMs), work);
    co_return ok.value_or(false);
}

QCoro::Task<QString> SyncEngine::ensureDeviceId()
{
    QString id = Prefs::instance().string(kDeviceIdKey);
    if (id.isEmpty()) {
        id = makeDeviceId();
        Prefs::instance().setValue(kDeviceIdKey, id);
    }
    co_return id;
}

QCoro::Task<void> SyncEngine::startSync()
{
    if (m_started)
        co_return;
    m_started = true;
    const QString stored = Prefs::instance().string(kLastOkAtKey);
    if (!stored.isEmpty()) {
        const QDateTime at = parseIsoDateTime(stored);
        if (at.isValid()) {
            m_lastOkAt = at;
            Q_EMIT lastOkAtChanged();
        }
    }
    runDetached([this]() -> QCoro::Task<void> { co_await refreshPendingCount(); }, kSyncTag);
    // Replaced writes kept before a stop: on the page again, and in the feed if they were not yet.
    runDetached([this]() -> QCoro::Task<void> { co_await publishLostEdits(); }, kSyncTag);
    if (!CloudBackend::instance().isCloudEnabled()) {
        setPhase(Phase::Off);
        co_return;
    }
    m_deviceId = co_await ensureDeviceId();
    m_clockOffsetMs = Prefs::instance().string(kClockOffsetPref).toLongLong();
    bool blurKnown = false;
    m_clockBlurMs = Prefs::instance().string(kClockBlurPref).toLongLong(&blurKnown);
    if (!blurKnown || m_clockBlurMs <= 0)
        m_clockBlurMs = kClockBlurUnknownMs;
    if (!m_listening) {
        m_listening = true;
        connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { scheduleSync(); });
    }
    const bool session = co_await sessionWithin30s();
    if (session) {
        co_await runSyncCycle();
    } else {
        logWarn(kSyncTag, QStringLiteral("старт: нет сессии Supabase (нет сети?), повторю сам"));
        setPhase(Phase::Error);
        scheduleSyncRetry();
    }
}

void SyncEngine::scheduleSync()
{
    runDetached([this]() -> QCoro::Task<void> { co_await refreshPendingCount(); }, kSyncTag);
    if (!CloudBackend::instance().isCloudEnabled() || m_cycleRunning)
        return;
    m_debounce->stop();
    m_debounce->start(kDebounceMs);
}

int SyncEngine::retryDelayMs(int attempt)
{
    const QList<int> &delays = retryDelaysSeconds();
    const quint64 base = quint64(delays.at(qBound(0, attempt, int(delays.size()) - 1))) * 1000;
    return int(base * 3 / 4 + Random::instance().below(base / 2 + 1));
}

void SyncEngine::scheduleSyncRetry()
{
    if (!CloudBackend::instance().isCloudEnabled())
        return;
    m_retry->stop();
    const int delay = retryDelayMs(m_retryAttempt);
    ++m_retryAttempt;
    m_retry->start(delay);
}

void SyncEngine::kickSyncOnResume()
{
    if (CloudBackend::instance().isCloudEnabled() && (m_phase == Phase::Error || m_pendingCount > 0))
        runDetached([this]() -> QCoro::Task<void> { co_await runSyncCycle(); }, kSyncTag);
}

QCoro::Task<bool> SyncEngine::runSyncCycle()
{
    if (!CloudBackend::instance().isCloudEnabled())
        co_return false;
    if (!RemoteConfig::instance().isFeatureEnabled(QStringLiteral("feature.sync"))) {
        logInfo(kSyncTag, QStringLiteral("цикл отклонён рубильником feature.sync"));
        co_return false;
    }
    // A switch holds the engine; its restartSync runs the cycle.
    if (m_held)
        co_return true;
    if (m_cycleRunning) {
        if (!m_cycleStartedAt || monotonicNow() - *m_cycleStartedAt < kStaleLockMs)
            co_return true;
        logWarn(kSyncTag, QStringLiteral("цикл завис дольше 3 минут, сбрасываю замок"));
    }
    m_cycleRunning = true;
    m_cycleStartedAt = monotonicNow();
    const quint64 generation = ++m_cycleGeneration;
    const int startVersion = DataVersion::instance().value();
    setPhase(Phase::Syncing);
    bool ok = false;
    try {
        const bool session = co_await sessionWithin30s();
        if (!session) {
            setPhase(Phase::Error);
            scheduleSyncRetry();
        } else {
            // Rows of this device are told apart from others' by it.
            if (m_deviceId.isEmpty())
                m_deviceId = co_await ensureDeviceId();
            co_await pullChanges();
            const int n = co_await pushChanges();
            if (n > 0) {
                runDetached(TelemetryService::instance().bumpStat(QStringLiteral("records_encrypted"), n), kSyncTag);
                runDetached(TelemetryService::instance().bumpStat(QStringLiteral("syncs_encrypted"), 1), kSyncTag);
            }
            if (m_keyMismatch) {
                // Nothing of this account was read or sent: not a success,
                // and no retry changes that until the own key does.
                setPhase(Phase::Error);
                logWarn(kSyncTag, QStringLiteral("ключ этого устройства не читает данные аккаунта, отправка остановлена"));
            } else {
                m_lastOkAt = Clock::instance().now();
                Prefs::instance().setValue(kLastOkAtKey, toIsoLocal(m_lastOkAt));
                Q_EMIT lastOkAtChanged();
                runDetached([]() -> QCoro::Task<void> {
                    co_await TelemetryService::instance().trackOnce(QStringLiteral("sync_enabled"));
                    co_await TelemetryService::instance().backfillFinanceStats();
                }, kSyncTag);
                setPhase(Phase::Idle);
                m_retryAttempt = 0;
                m_retry->stop();
                subscribeSyncChannel();
                logInfo(kSyncTag, QStringLiteral("цикл ок, ожидает отправки: ") + QString::number(m_pendingCount));
                ok = true;
            }
        }
    } catch (const std::exception &e) {
        logError(kSyncTag, QStringLiteral("цикл не удался"), ErrorInfo::fromException(e));
        setPhase(Phase::Error);
        scheduleSyncRetry();
    } catch (...) {
        logError(kSyncTag, QStringLiteral("цикл не удался"));
        setPhase(Phase::Error);
        scheduleSyncRetry();
    }
    cycleEnded(generation, startVersion);
    Q_EMIT cycleFinished(ok);
    co_return ok;
}

void SyncEngine::cycleEnded(quint64 generation, int startVersion)
{
    // A cycle whose stale lock was taken over leaves the new one's lock alone.
    if (generation != m_cycleGeneration)
        return;
    m_cycleRunning = false;
    m_cycleStartedAt.reset();
    runDetached([this]() -> QCoro::Task<void> { co_await refreshPendingCount(); }, kSyncTag);
    runDetached([this]() -> QCoro::Task<void> { co_await publishLostEdits(); }, kSyncTag);
    // A push the server refused: the next cycle pulls the winner.
    const bool pullWinner = std::exchange(m_pullAfterLoss, false);
    if (m_phase == Phase::Idle && (DataVersion::instance().value() != startVersion || pullWinner))
        scheduleSync();
}

void SyncEngine::noteLostEdit(Database &txn, syncconflict::LostEdit l)
{
    // One write is one notice, whether the push learns it lost or a pulled
    // or realtime row replaces it first (both can meet one write).
    syncconflict::ensureLostTable(txn);
    if (l.label.isEmpty())
        l.label = syncconflict::recordName(l.table, l.id);
    l.seenAt = syncUtcNow();
    if (!syncconflict::keepLostEdit(txn, l))
        return;
    logWarn(kSyncTag, QStringLiteral("правка заменена версией другого устройства: ") + l.table + QLatin1Char(' ')
                          + QString::number(l.id) + QStringLiteral(" v") + QString::number(l.version));
}

QString SyncEngine::lostEditsText() const { return syncconflict::lostEditsText(m_lostShown); }

QCoro::Task<void> SyncEngine::publishLostEdits()
{
    // One publisher at a time: a second caller's rows are taken by the first's next round.
    if (m_publishingLost) {
        m_publishLostAgain = true;
        co_return;
    }
    m_publishingLost = true;
    try {
        do {
            m_publishLostAgain = false;
            auto db = co_await DatabaseService::instance().getDatabase();
            syncconflict::ensureLostTable(*db);
            const QList<syncconflict::LostEdit> fresh = syncconflict::unpublishedLostEdits(*db);
            // The page names what was replaced in the last week, across restarts.
            const QList<syncconflict::LostEdit> shown =
                syncconflict::lostEditsSince(*db, toIsoUtc(Clock::instance().now().addDays(-kLostShownDays)));
            const bool changed = shown.size() != m_lostShown.size() || !fresh.isEmpty();
            m_lostShown = shown;
            if (changed)
                Q_EMIT lostEditsChanged();
            if (fresh.isEmpty())
                break;
            if (m_hooks.recordLostEdit) {
                // One entry for what one pull (or push) replaced: one order
                // opens its card, anything else the sync page that lists it.
                const syncconflict::LostEdit &first = fresh.first();
                const bool oneOrder = fresh.size() == 1 && first.table == QLatin1String("notes") && !first.remoteDeleted;
                QString key = QStringLiteral("lost-") + first.table + u'-' + QString::number(first.id) + u'-' + QString::number(first.version);
                if (fresh.size() > 1)
                    key += QStringLiteral("+") + QString::number(fresh.size() - 1);
                const QString title = fresh.size() == 1 ? QStringLiteral("Изменено на другом устройстве")
                                                        : QStringLiteral("Изменено на другом устройстве: %1 зап.").arg(fresh.size());
                try {
                    co_await m_hooks.recordLostEdit(title, syncconflict::lostEditsText(fresh), oneOrder ? QStringLiteral("task") : QStringLiteral("sync"),
                                                    oneOrder ? first.id : 0, key);
                } catch (...) {
                }
            }
            syncconflict::markLostEditsPublished(*db, fresh);
        } while (m_publishLostAgain);
    } catch (...) {
        m_publishingLost = false;
        throw;
    }
    m_publishingLost = false;
}

QCoro::Task<void> SyncEngine::holdForSwitch()
{
    while (m_held)
        co_await waitForSignal(this, &SyncEngine::holdReleased);
    while (m_cycleRunning && m_cycleStartedAt && monotonicNow() - *m_cycleStartedAt < kStaleLockMs)
        co_await waitForSignal(this, &SyncEngine::cycleFinished, std::chrono::milliseconds(kStaleLockMs));
    m_held = true;
    m_debounce->stop();
}

void SyncEngine::releaseHold()
{
    if (!m_held)
        return;
    m_held = false;
    Q_EMIT holdReleased();
}

void SyncEngine::restartSync(bool purgeOwn)
{
    m_purgeOwnAfterPush = purgeOwn;
    CloudClient *client = CloudBackend::instance().cloudClient();
    if (client && m_channel)
        client->realtime().removeChannel(m_channel);
    m_channel = nullptr;
    releaseHold();
    subscribeSyncChannel();
    runDetached([this]() -> QCoro::Task<void> { co_await runSyncCycle(); }, kSyncTag);
}

void SyncEngine::subscribeSyncChannel()
{
    CloudClient *client = CloudBackend::instance().cloudClient();
    const QString uid = CloudBackend::instance().currentUserId();
    if (!client || uid.isEmpty() || m_channel)
        return;
    RealtimeChannel *channel = client->realtime().channel(kSyncChannelName);
    auto deliver = [this](const RealtimeChange &change) {
        const QVariantMap row = change.record;
        runDetached([this, row]() -> QCoro::Task<void> { co_await onRealtimeChange(row); }, kSyncTag);
    };
    channel->onPostgresChanges(QStringLiteral("*"), QStringLiteral("public"), kSyncTable, QStringLiteral("user_id=eq.") + uid, deliver);
    if (const std::optional<QString> team = TeamService::instance().activeTeamId(); team && isSafeTeamId(*team))
        channel->onPostgresChanges(QStringLiteral("*"), QStringLiteral("public"), kSyncTable, QStringLiteral("team_id=eq.") + *team,
                                   deliver);
    m_channel = channel;
    m_subscribedOnce = false;
    QPointer<RealtimeChannel> guard(channel);
    channel->subscribe([this, guard](RealtimeChannel::Status status, const QString &) {
        if (guard != m_channel || status != RealtimeChannel::Status::Subscribed)
            return;
        if (m_subscribedOnce) {
            // Every device of the account rejoins at the same moment: the
            // catch-up cycle waits as the first retry does, spread alike.
            m_retry->stop();
            m_retry->start(retryDelayMs(0));
        } else
            m_subscribedOnce = true;
    });
}

QCoro::Task<void> SyncEngine::onRealtimeChange(QVariantMap row)
{
    if (row.isEmpty() || m_held)
        co_return;
    if (row.value(QStringLiteral("device_id")).toString() == m_deviceId && !m_deviceId.isEmpty())
        co_return;
    const bool changed = co_await applyRemoteRecord(row);
    if (changed) {
        notifyDataChanged();
        co_await refreshPendingCount();
        co_await publishLostEdits();
    }
}

QCoro::Task<bool> SyncEngine::applyRemoteRecord(QVariantMap row)
{
    PullStats stats;
    const Applied a = co_await applyRow(row, &stats);
    if (stats.decrypted > 0)
        noteOwnKeyRead(PayloadCipher::instance().ownKeyBase64());
    co_return a == Applied::Changed;
}

SyncMeta SyncEngine::deletionMeta(const RemoteSyncRow &r) const
{
    // A deletion's payload carries only the meta; one that does not read is none.
    if (!r.payload)
        return {};
    const QString key = r.teamId ? TeamService::instance().state().teamKey : PayloadCipher::instance().ownKeyBase64();
    const std::optional<QString> plain = PayloadCipher::instance().decryptPayload(*r.payload, key);
    std::optional<Row> map = plain ? syncRowFromJson(*plain) : std::nullopt;
    return map ? takeSyncMeta(&*map) : SyncMeta{};
}

std::optional<syncconflict::LostEdit> SyncEngine::replacedWrite(Database &db, const RemoteSyncRow &r, const SyncMeta &meta,
                                                                const std::optional<Row> &state) const
{
    if (!state)
        return std::nullopt;
    const qint64 localVersion = state->value(QStringLiteral("version")).toLongLong();
    const bool dirty = state->value(QStringLiteral("dirty")).toInt() == 1;
    // A write of this device already accepted, which the winning version was
    // not made from: replaced as surely as one still waiting to be sent.
    const bool unseen = !dirty && r.deviceId != m_deviceId && meta.base && *meta.base < localVersion
        && syncconflict::localOrigin(db, r.table, r.recordId, *state, m_deviceId) == m_deviceId;
    if (!dirty && !unseen)
        return std::nullopt;
    syncconflict::LostEdit l;
    l.table = r.table;
    l.id = r.recordId;
    l.version = localVersion;
    l.localDeleted = state->value(QStringLiteral("deleted")).toInt() == 1;
    l.remoteDeleted = r.deleted;
    // Named by this device's version, the one replaced.
    l.label = syncconflict::recordLabel(r.table, r.recordId, syncdb::loadSyncedRecord(db, r.table, r.recordId));
    return l;
}

qint64 SyncEngine::editClock(const QString &updatedAtUtc, const syncconflict::FieldClocks &stored) const
{
    // The edit's time on the server's clock: a device whose clock runs ahead
    // or behind wins no conflict by it. Never before what the edit was made from.
    const QDateTime at = parseIsoDateTime(updatedAtUtc);
    const qint64 ms = (at.isValid() ? onDeviceClock(at.toMSecsSinceEpoch()) : deviceNowMs()) + m_clockOffsetMs;
    return qMax(qMax<qint64>(ms, 0) * 1000, syncconflict::latestClock(stored) + 1);
}

void SyncEngine::keepReceivedBase(Database &db, const RemoteSyncRow &r, const SyncMeta &meta, const std::optional<Row> &map)
{
    // A row of an older build has no clocks: the version rule decides its conflicts.
    if (!meta.at) {
        syncconflict::setBase(db, r.table, r.recordId, r.version, r.deviceId);
    } else {
        syncconflict::Base b;
        b.version = r.version;
        b.clocks = syncconflict::clocksOfRow(map.value_or(Row{}), meta.fieldAt, *meta.at);
        b.device = r.deviceId;
        syncconflict::setBase(db, r.table, r.recordId, b);
    }
    // A merge on another device that gave way to this device's write names it here.
    for (const auto &[device, version] : meta.replaced) {
        if (device != m_deviceId)
            continue;
        syncconflict::LostEdit l;
        l.table = r.table;
        l.id = r.recordId;
        l.version = version;
        l.remoteDeleted = r.deleted;
        l.label = syncconflict::recordLabel(r.table, r.recordId, map);
        noteLostEdit(db, l);
    }
}

void SyncEngine::keepMerged(Database &db, const RemoteSyncRow &r, const SyncMeta &meta, const FieldPlan &plan)
{
    // Written as received, then waiting to be sent as this device's write.
    db.rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 1 WHERE tableName = ? AND recordId = ?"), {r.table, r.recordId});
    syncconflict::Base b = plan.base;
    b.device = m_deviceId;
    syncconflict::setBase(db, r.table, r.recordId, b);
    for (const auto &[device, version] : meta.replaced) {
        if (device != m_deviceId)
            continue;
        syncconflict::LostEdit named;
        named.table = r.table;
        named.id = r.recordId;
        named.version = version;
        named.label = syncconflict::recordLabel(r.table, r.recordId, plan.row);
        noteLostEdit(db, named);
    }
}

std::optional<SyncEngine::FieldPlan> SyncEngine::planByFieldRule(Database &db, const RemoteSyncRow &r, const SyncMeta &meta,
                                                                  const std::optional<Row> &map, const Row &state)
{
    const qint64 localVersion = state.value(QStringLiteral("version")).toLongLong();
    const bool dirty = state.value(QStringLiteral("dirty")).toInt() == 1;
    const std::optional<syncconflict::Base> base = syncconflict::baseOf(db, r.table, r.recordId);
    if (!base || base->clocks.isEmpty())
        return std::nullopt; // a record of a build before clocks: the version decides
    FieldPlan plan;
    if (dirty) {
        // An edit waiting here was made from the base: a row at or below it is old news.
        if (r.version <= base->version) {
            plan.skip = true;
            return plan;
        }
    } else {
        // This device's accepted write, which the row was not made from.
        if (r.version <= localVersion || !meta.base || *meta.base >= localVersion
            || syncconflict::localOrigin(db, r.table, r.recordId, state, m_deviceId) != m_deviceId)
            return std::nullopt;
    }
    const std::optional<Row> local = syncdb::loadSyncedRecord(db, r.table, r.recordId);
    const bool localDeleted = state.value(QStringLiteral("deleted")).toInt() == 1;
    if (!local && !localDeleted)
        return std::nullopt;
    const syncconflict::FieldClocks localClocks = dirty
        ? syncconflict::clocksAfterEdit(local, base->clocks, editClock(state.value(QStringLiteral("updatedAt")).toString(), base->clocks))
        : base->clocks;
    const syncconflict::FieldClocks remoteClocks = syncconflict::clocksOfRow(map.value_or(Row{}), meta.fieldAt, *meta.at);
    const syncconflict::Merged m = syncconflict::mergeWrites(local, localClocks, m_deviceId, r.deleted ? std::nullopt : map,
                                                             remoteClocks, r.deviceId);
    const qint64 next = qMax(localVersion, r.version) + 1;
    if (m.localKept && next > kMaxSyncVersion)
        return std::nullopt;
    logInfo(kSyncTag, QStringLiteral("конфликт: ") + r.table + QLatin1Char(' ') + QString::number(r.recordId) + QStringLiteral(" локальная v")
                          + QString::number(localVersion) + QStringLiteral(", облако v") + QString::number(r.version)
                          + (m.localKept ? QStringLiteral(": сведено, отправлю") : QStringLiteral(": принята версия облака")));
    if (m.localLost) {
        syncconflict::LostEdit lost;
        lost.table = r.table;
        lost.id = r.recordId;
        lost.version = localVersion;
        lost.localDeleted = localDeleted;
        lost.remoteDeleted = m.deleted;
        lost.label = syncconflict::recordLabel(r.table, r.recordId, local ? local : map);
        plan.lost = lost;
    }
    if (!m.localKept) {
        // The other write holds every change that counts: taken as it came.
        plan.row = map;
        plan.deleted = r.deleted;
        plan.version = r.version;
        return plan;
    }
    // The merge holds changes of this device: kept here and sent above both versions.
    plan.merged = true;
    if (!m.deleted)
        plan.row = m.row;
    plan.deleted = m.deleted;
    plan.version = next;
    plan.base.version = r.version;
    plan.base.clocks = m.clocks;
    plan.base.replaced = base->replaced;
    if (m.remoteLost)
        plan.base.replaced.append({r.deviceId, r.version});
    return plan;
}

SyncEngine::Applied SyncEngine::writeRow(Database &db, const QVariantMap &raw, PullStats *stats, std::optional<RowEvent> *event)
{
    QString why;
    const std::optional<RemoteSyncRow> parsed = readRemoteSyncRow(raw, &why);
    if (!parsed) {
        logWarn(kSyncTag, QStringLiteral("строка пропущена: ") + why);
        m_poisonReason = why;
        return Applied::Poison;
    }
    const RemoteSyncRow r = *parsed;
    const std::optional<QString> active = TeamService::instance().activeTeamId();
    if (r.teamId != active)
        return Applied::Skipped;
    const std::optional<Row> state = syncdb::syncStateOf(db, r.table, r.recordId);
    const bool fromOtherDevice = r.deviceId != m_deviceId;
    // Only a log line names the row: not built for every row.
    const auto what = [&r]() -> QString { return r.table + QLatin1Char(' ') + QString::number(r.recordId) + QStringLiteral(" v") + QString::number(r.version); };
    std::optional<Row> map;
    if (!r.deleted) {
        const QString key = r.teamId ? TeamService::instance().state().teamKey : PayloadCipher::instance().ownKeyBase64();
        if (stats && fromOtherDevice && !r.teamId)
            ++stats->otherDeviceRows;
        const std::optional<QString> plain = PayloadCipher::instance().decryptPayload(*r.payload, key);
        if (!plain) {
            m_poisonReason = kPoisonUndecryptable;
            if (stats && fromOtherDevice && !r.teamId) {
                ++stats->undecryptable;
                return Applied::Undecryptable; // the key is judged at the end of the pull
            }
            logWarn(kSyncTag, QStringLiteral("не расшифровано: ") + what());
            return Applied::Poison;
        }
        if (stats && fromOtherDevice && !r.teamId)
            ++stats->decrypted;
        map = syncRowFromJson(*plain);
        if (!map) {
            logWarn(kSyncTag, QStringLiteral("не применено (не объект JSON): ") + what());
            m_poisonReason = QStringLiteral("не объект JSON");
            return Applied::Poison;
        }
        const QVariant inner = map->value(QStringLiteral("id"));
        if (inner.isValid() && !inner.isNull() && inner.toLongLong() != r.recordId) {
            logWarn(kSyncTag, QStringLiteral("не применено (id записи не тот): ") + what());
            m_poisonReason = QStringLiteral("id записи не тот");
            return Applied::Poison;
        }
    }
    const SyncMeta meta = map ? takeSyncMeta(&*map) : deletionMeta(r);
    // Two writes neither was made from: merged field by field.
    std::optional<FieldPlan> plan = state && fromOtherDevice && meta.at ? planByFieldRule(db, r, meta, map, *state) : std::nullopt;
    if (plan && plan->skip)
        return Applied::Skipped;
    // The server's rule: the higher version, at equal ones the larger device id.
    if (state && !plan) {
        // The origin decides only a tie; it is read only then.
        const qint64 localVersion = state->value(QStringLiteral("version")).toLongLong();
        const std::optional<QString> origin =
            localVersion == r.version ? syncconflict::localOrigin(db, r.table, r.recordId, *state, m_deviceId) : std::nullopt;
        if (!syncconflict::remoteWins(localVersion, origin, r.version, r.deviceId))
            return Applied::Skipped;
    }
    // A team's money by an author without the right is left out of what is written.
    std::optional<Row> &written = plan ? plan->row : map;
    if (r.teamId && !admitTeamRow(db, r.table, r.recordId, plan ? plan->deleted : r.deleted, raw, &written))
        return Applied::Skipped;
    const std::optional<syncconflict::LostEdit> lost = plan ? plan->lost : replacedWrite(db, r, meta, state);
    if (lost && !plan)
        logWarn(kSyncTag, QStringLiteral("конфликт: ") + r.table + QLatin1Char(' ') + QString::number(r.recordId)
                              + QStringLiteral(" локальная v") + state->value(QStringLiteral("version")).toString()
                              + QStringLiteral(", облако v") + QString::number(r.version));
    std::optional<Row> previousOrder;
    if (r.table == QLatin1String("notes") && map) {
        try {
            previousOrder = getOrder(db, r.recordId);
        } catch (...) {
        }
    }
    try {
        if (plan)
            syncdb::writeRemoteRecordIn(db, r.table, r.recordId, plan->row, plan->deleted, plan->version);
        else
            syncdb::writeRemoteRecordIn(db, r.table, r.recordId, map, r.deleted, r.version);
    } catch (const DbError &e) {
        if (!isConstraintFailure(e))
            throw; // I/O, a busy file: the cycle fails and tries again
        logWarn(kSyncTag, QStringLiteral("не применено (ограничение базы): ") + what());
        m_poisonReason = QStringLiteral("ограничение базы");
        return Applied::Poison;
    }
    if (plan && plan->merged)
        keepMerged(db, r, meta, *plan);
    else
        keepReceivedBase(db, r, meta, map); // the origin too
    if (lost)
        noteLostEdit(db, *lost);
    if (map && !(plan && plan->merged))
        *event = RowEvent{r.table, *map, previousOrder};
    return Applied::Changed;
}

SyncEngine::Applied SyncEngine::applyOne(Database &db, const QVariantMap &raw, PullStats *stats, std::optional<RowEvent> *event)
{
    m_poisonReason.clear();
    Applied a = writeRow(db, raw, stats, event);
    const bool poison = a == Applied::Poison || a == Applied::Undecryptable;
    if (!poison && !m_poisonKept && m_poisonCount == 0)
        return a; // no kept row to clear: the state is not read again
    const PoisonKey k = poisonKeyOf(raw);
    if (k.table.isEmpty() && k.id == 0 && a != Applied::Poison && a != Applied::Undecryptable)
        return a;
    const std::optional<Row> state = isSyncedTable(k.table) ? syncdb::syncStateOf(db, k.table, k.id) : std::nullopt;
    const qint64 local = state ? state->value(QStringLiteral("version")).toLongLong() : std::numeric_limits<qint64>::min();
    if (a == Applied::Poison || a == Applied::Undecryptable) {
        if (local >= k.version || namesOtherWorkspace(raw, TeamService::instance().activeTeamId()))
            return Applied::Skipped; // never to be applied here: nothing to keep
        // Under a refused own key the whole workspace is read again once the key changes.
        if (a == Applied::Undecryptable
            && Prefs::instance().string(kRefusedOwnKeyPref) == workspaceKeyHash(PayloadCipher::instance().ownKeyBase64()))
            return a;
        const QString text = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(raw)).toJson(QJsonDocument::Compact));
        syncdb::keepPoisonRow(db, workspaceScope(), k.table, k.id, k.version, m_poisonReason.isEmpty() ? QStringLiteral("не применено") : m_poisonReason, text);
        m_poisonKept = true;
    } else if (state && (m_poisonKept || m_poisonCount > 0)) {
        // Applied, or the record holds this version or a newer one already.
        syncdb::clearPoisonUpTo(db, workspaceScope(), k.table, k.id, local);
    }
    return a;
}

QCoro::Task<void> SyncEngine::runRowEvent(RowEvent e)
{
    try {
        if (e.table == QLatin1String("messages") && m_hooks.recordChatMessageEvent) {
            const QString sender = e.row.value(QStringLiteral("senderKey")).toString();
            const QString own = m_hooks.chatSenderKey ? m_hooks.chatSenderKey() : QString();
            if (!sender.isEmpty() && sender != own && sender != QLatin1String("system") && sender != QLatin1String("assistant")) {
                const QString name = m_hooks.chatSenderName ? m_hooks.chatSenderName() : QString();
                co_await m_hooks.recordChatMessageEvent(e.row, name);
            }
        } else if (e.table == QLatin1String("notes") && e.previousOrder && m_hooks.recordOrderChangeEvents) {
            co_await m_hooks.recordOrderChangeEvents(*e.previousOrder, e.row);
        }
    } catch (...) {
    }
}

QCoro::Task<SyncEngine::Applied> SyncEngine::applyRow(QVariantMap raw, PullStats *stats)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    syncconflict::ensureOriginTable(*db);
    std::optional<RowEvent> event;
    Applied a = Applied::Skipped;
    db->transaction([&](Database &txn) {
        syncdb::ensurePoisonTable(txn);
        syncdb::suppressCapture(txn, [&] { a = applyOne(txn, raw, stats, &event); });
    });
    countPoison(*db);
    if (event)
        co_await runRowEvent(*event);
    co_return a;
}

QCoro::Task<void> SyncEngine::retryPoisonRows(const QString &scope, const QString &key, PullStats *stats)
{
    const QString stamp = workspaceKeyHash(key) + QLatin1Char(' ') + (m_appVersionOverride.isEmpty() ? kAppVersion : m_appVersionOverride);
    const QString pref = kPoisonRetryPref + QLatin1Char('_') + scope;
    if (Prefs::instance().string(pref) == stamp)
        co_return;
    auto db = co_await DatabaseService::instance().getDatabase();
    syncdb::ensurePoisonTable(*db);
    const int kept = syncdb::countPoisonRows(*db, scope);
    if (kept > 0) {
        logInfo(kSyncTag, QStringLiteral("ключ или версия сменились: повторяю непринятые записи (") + QString::number(kept)
                              + QLatin1Char(')'));
        co_await retryPoisonPages(scope, stats);
    }
    // Marked once every page is through: a retry cut short runs again, and a
    // row applied twice changes nothing.
    Prefs::instance().setValue(pref, stamp);
    countPoison(*co_await DatabaseService::instance().getDatabase());
}

QCoro::Task<void> SyncEngine::retryPoisonPages(const QString &scope, PullStats *stats)
{
    // By rowid: a row kept again keeps its rowid, so each is met once, and
    // only the rows there at the start are walked.
    auto db = co_await DatabaseService::instance().getDatabase();
    const qint64 last = firstValue(db->rawQuery(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) AS r FROM sync_poison WHERE scope = ?"), {scope}),
                                   QStringLiteral("r")).toLongLong();
    qint64 after = std::numeric_limits<qint64>::min();
    bool changed = false;
    for (;;) {
        db = co_await DatabaseService::instance().getDatabase();
        const Rows page = syncdb::poisonRowsAfter(*db, scope, after, last, kPoisonRetryPageRows);
        if (page.isEmpty())
            break;
        after = page.last().value(QStringLiteral("rowKey")).toLongLong();
        QStringList texts;
        texts.reserve(page.size());
        for (const Row &p : page)
            texts.append(p.value(QStringLiteral("raw")).toString());
        QList<QVariantMap> raws(texts.size());
        co_await runOffThread([&] {
            for (qsizetype i = 0; i < texts.size(); ++i)
                raws[i] = QJsonDocument::fromJson(texts.at(i).toUtf8()).object().toVariantMap();
        });
        // Slices as a pulled page's: a transaction each, the loop served between.
        QList<RowEvent> events;
        qsizetype next = 0;
        while (next < raws.size()) {
            if (next > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            db = co_await DatabaseService::instance().getDatabase();
            QElapsedTimer spent;
            spent.start();
            db->transaction([&](Database &txn) {
                syncdb::suppressCapture(txn, [&] {
                    do {
                        std::optional<RowEvent> event;
                        if (applyOne(txn, raws.at(next++), stats, &event) == Applied::Changed)
                            changed = true;
                        if (event)
                            events.append(std::move(*event));
                    } while (next < raws.size() && !spent.hasExpired(kApplySliceMs));
                });
            });
        }
        for (const RowEvent &e : std::as_const(events))
            co_await runRowEvent(e);
        if (page.size() < kPoisonRetryPageRows)
            break;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    if (changed)
        notifyDataChanged();
}

QCoro::Task<void> SyncEngine::pullChanges()
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    const QString uid = cloud.currentUserId();
    if (!client || uid.isEmpty())
        co_return;
    const std::optional<QString> team = TeamService::instance().activeTeamId();
    if (team && !isSafeTeamId(*team))
        throw AppError(QStringLiteral("pull: недопустимый id команды"));
    const QString scope = workspaceScope();
    const QString key = workspaceKey();
    QString cursor = readPullCursor(scope, uid, key);
    if (cursor == kEpochCursor) {
        // The whole workspace is read again (another account, key or reset):
        // rows still poison are met and kept anew, the rest are gone.
        auto db = co_await DatabaseService::instance().getDatabase();
        syncdb::ensurePoisonTable(*db);
        syncdb::removePoisonRows(*db, scope, {});
        countPoison(*db);
    }
    syncconflict::ensureOriginTable(*co_await DatabaseService::instance().getDatabase());
    PullStats stats;
    int received = 0;
    std::optional<int> judgedAt; // stats.undecryptable when the key was judged in this pull
    setPullProgress(pullProgressText(0, std::nullopt));
    // The cursor is kept at most once a second while pages come: each store
    // rewrites the settings file, on the loop, with a sync to disk. A crash
    // pulls the pages since again; applying a row twice changes nothing.
    QString storedCursor = cursor;
    QString pageCursor = cursor; // after the last page applied whole
    QElapsedTimer sinceStored;
    sinceStored.start();
    auto keepCursor = [&] {
        if (pageCursor != storedCursor)
            storePullCursor(scope, pageCursor, uid, key);
        storedCursor = pageCursor;
        sinceStored.restart();
    };
    try {
    for (;;) {
        CloudQuery q = client->from(kSyncTable);
        q.select().gt(QStringLiteral("updated_at"), cursor);
        if (team)
            q.eq(QStringLiteral("team_id"), *team);
        else
            q.isNull(QStringLiteral("team_id")).eq(QStringLiteral("user_id"), uid);
        q.order(QStringLiteral("updated_at")).limit(kPullPageRows).maxReplyBytes(qint64(kPullPageRows) * (kMaxPayloadChars + 4096));
        std::function<QCoro::Task<CloudRows>()> run = [client, q]() { return client->execute(q); };
        CloudRows rows = co_await cloud.fetchWithTimeout<CloudRows>(run, std::chrono::milliseconds(kRequestTimeoutMs));
        // More than a page is not what was asked for: only a page is read.
        if (rows.size() > kPullPageRows)
            rows = rows.mid(0, kPullPageRows);
        // One transaction per slice of a page, a savepoint per row: a poison
        // row is skipped, the rest of the page is kept. A slice ends when the
        // page does or after kApplySliceMs, and the loop is served between
        // slices: a short slice is a commit per few rows, a long one stalls
        // the window. A slice a crash cut short is pulled again from the
        // page's cursor.
        auto db = co_await DatabaseService::instance().getDatabase();
        syncdb::ensurePoisonTable(*db);
        QList<RowEvent> events;
        bool pageChanged = false;
        qsizetype next = 0;
        while (next < rows.size()) {
            if (next > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            QElapsedTimer spent;
            spent.start();
            db->transaction([&](Database &txn) {
                syncdb::suppressCapture(txn, [&] {
                    do {
                        const QVariantMap &row = rows.at(next++);
                        std::optional<RowEvent> event;
                        if (applyOne(txn, row, &stats, &event) == Applied::Changed)
                            pageChanged = true;
                        if (event)
                            events.append(std::move(*event));
                        const QVariant at = row.value(QStringLiteral("updated_at"));
                        if (at.typeId() == QMetaType::QString && !at.toString().isEmpty())
                            cursor = at.toString();
                    } while (next < rows.size() && !spent.hasExpired(kApplySliceMs));
                });
            });
        }
        for (const RowEvent &e : std::as_const(events))
            co_await runRowEvent(e);
        pageCursor = cursor;
        if (rows.size() < kPullPageRows || sinceStored.hasExpired(kCursorStoreMs))
            keepCursor();
        countPoison(*db);
        received += int(rows.size());
        m_pullingMany = m_pullingMany || rows.size() >= kPullPageRows;
        setPullProgress(pullProgressText(received, std::nullopt)); // the answer carries no total
        if (pageChanged)
            notifyDataChanged();
        // A first page of others' rows and none reads: judged now, so a
        // refused key does not keep the whole history as poison rows.
        if (!team && !judgedAt && stats.undecryptable > 0 && stats.decrypted == 0 && rows.size() == kPullPageRows
            && Prefs::instance().string(kReadOwnKeyPref) != workspaceKeyHash(key)) {
            co_await judgeOwnKey(key);
            judgedAt = stats.undecryptable;
        }
        if (rows.size() < kPullPageRows)
            break;
        // Screens paint and input is served between pages.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    } catch (...) {
        setPullProgress(QString());
        keepCursor();
        throw;
    }
    setPullProgress(QString());
    co_await retryPoisonRows(scope, key, &stats);
    if (team)
        co_return;
    if (stats.decrypted > 0)
        noteOwnKeyRead(key);
    // One unreadable row proves nothing: the key is judged on a sample of the
    // account's history, and only while it has read no other device's row.
    const QString hash = workspaceKeyHash(key);
    if (Prefs::instance().string(kReadOwnKeyPref) == hash || (judgedAt && *judgedAt == stats.undecryptable))
        co_return;
    auto db = co_await DatabaseService::instance().getDatabase();
    if (Prefs::instance().string(kRefusedOwnKeyPref) == hash || syncdb::countPoisonRows(*db, scope, kPoisonUndecryptable) > 0)
        co_await judgeOwnKey(key);
}

QString SyncEngine::pullProgressText(int received, std::optional<int> total)
{
    if (total)
        return QStringLiteral("получено %1 из %2").arg(received).arg(*total);
    return QStringLiteral("получено %1").arg(received);
}

void SyncEngine::setPullProgress(const QString &text)
{
    if (text.isEmpty())
        m_pullingMany = false;
    if (text == m_pullProgress)
        return;
    m_pullProgress = text;
    Q_EMIT pullProgressChanged();
}

QCoro::Task<QList<SyncEngine::Pushed>> SyncEngine::sendBatch(QList<QJsonObject> objects, QList<Pushed> meta)
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    QJsonArray body;
    for (const QJsonObject &o : std::as_const(objects))
        body.append(o);
    try {
        CloudQuery q = client->from(kSyncTable);
        q.upsert(body, kSyncOnConflict).returning(QStringLiteral("table_name,record_id,updated_at"));
        std::function<QCoro::Task<CloudRows>()> run = [client, q]() { return client->execute(q); };
        const qint64 sentAt = deviceNowMs();
        const CloudRows written = co_await cloud.fetchWithTimeout<CloudRows>(run, std::chrono::milliseconds(kRequestTimeoutMs));
        learnServerClock(written, sentAt, deviceNowMs());
        // The server skips a write that loses to its stored version: a row
        // missing from the answer lost.
        QSet<QString> kept;
        for (const QVariantMap &w : written)
            kept.insert(w.value(QStringLiteral("table_name")).toString() + u'/' + QString::number(w.value(QStringLiteral("record_id")).toLongLong()));
        for (Pushed &p : meta)
            p.lost = !kept.contains(p.table + u'/' + QString::number(p.id));
        co_return meta;
    } catch (const CloudError &e) {
        const int status = refusedStatus(e);
        if (!status)
            throw;
        if (objects.size() == 1) {
            // The one refused row: the rest of the run goes on without it.
            logWarn(kSyncTag, QStringLiteral("отправка отклонена (") + QString::number(status) + QStringLiteral("): ") + meta[0].table
                                  + QLatin1Char(' ') + QString::number(meta[0].id) + QStringLiteral(" v") + QString::number(meta[0].version));
            m_refusedPushes.insert(meta[0].table + QLatin1Char(' ') + QString::number(meta[0].id));
            Q_EMIT skippedCountChanged();
            co_return QList<Pushed>{};
        }
    }
    const qsizetype half = objects.size() / 2;
    QList<Pushed> sent = co_await sendBatch(objects.mid(0, half), meta.mid(0, half));
    const QList<Pushed> rest = co_await sendBatch(objects.mid(half), meta.mid(half));
    sent += rest;
    co_return sent;
}

void SyncEngine::learnServerClock(const CloudRows &written, qint64 sentAtMs, qint64 answeredAtMs)
{
    // The server stamps each written row with its own time between the
    // request's leaving and its answer, so the offset lies within
    // [latest stamp - answered, earliest stamp - sent]. The narrowest window
    // seen is kept; a wider one (a slow answer) moves the offset only when
    // the offset lies outside it (the clock was set meanwhile). A window of a
    // second or so would order two edits a moment apart by its error.
    qint64 earliest = std::numeric_limits<qint64>::max();
    qint64 latest = 0;
    for (const QVariantMap &w : written) {
        const QDateTime at = parseIsoDateTime(w.value(QStringLiteral("updated_at")).toString());
        if (at.isValid()) {
            earliest = qMin(earliest, at.toMSecsSinceEpoch());
            latest = qMax(latest, at.toMSecsSinceEpoch());
        }
    }
    if (latest == 0)
        return;
    const qint64 lo = qMin(latest - answeredAtMs, earliest - sentAtMs);
    const qint64 hi = qMax(latest - answeredAtMs, earliest - sentAtMs);
    constexpr qint64 kMaxOffsetMs = 7LL * 24 * 3600 * 1000;
    const qint64 offset = qBound(-kMaxOffsetMs, lo + (hi - lo) / 2, kMaxOffsetMs);
    const qint64 blur = (hi - lo) / 2 + 1;
    const bool outside = m_clockOffsetMs < lo || m_clockOffsetMs > hi;
    if (!outside && blur >= m_clockBlurMs)
        return;
    // Stamps made under an offset this far off are sent again (pushChanges).
    if (qAbs(offset - m_clockOffsetMs) > kClockBlurUnknownMs)
        m_offsetJumped = true;
    m_clockOffsetMs = offset;
    m_clockBlurMs = blur;
    Prefs::instance().setValue(kClockOffsetPref, QString::number(offset));
    Prefs::instance().setValue(kClockBlurPref, QString::number(blur));
}

QCoro::Task<int> SyncEngine::pushChanges()
{
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    const QString uid = cloud.currentUserId();
    if (!client || uid.isEmpty())
        co_return 0;
    TeamService &teams = TeamService::instance();
    if (teams.isTeamWorkspace() && teams.state().teamKey.isEmpty())
        throw AppError(QStringLiteral("push: ключ команды недоступен, отправка остановлена"));
    const std::optional<QString> team = teams.activeTeamId();
    if (team && !isSafeTeamId(*team))
        throw AppError(QStringLiteral("push: ключ команды недоступен, отправка остановлена"));
    const QString key = workspaceKey();
    if (key.isEmpty())
        throw AppError(QStringLiteral("push: ключ шифрования недоступен"));
    if (!team) {
        const bool refused = Prefs::instance().string(kRefusedOwnKeyPref) == workspaceKeyHash(key);
        setKeyMismatch(refused);
        if (refused)
            co_return 0; // rows stay dirty until the own key changes
    } else {
        setKeyMismatch(false);
    }
    if (m_deviceId.isEmpty())
        m_deviceId = co_await ensureDeviceId();
    co_await prepareMoneyPush();
    int count = 0;
    QString afterAt;
    QString afterTable;
    qint64 afterId = std::numeric_limits<qint64>::min();
    bool resend = false;
    bool resent = false;
    for (;;) {
        auto db = co_await DatabaseService::instance().getDatabase();
        syncconflict::ensureOriginTable(*db);
        const Rows states = syncdb::dirtySyncStatesAfter(*db, afterAt, afterTable, afterId, kPushBatchRows);
        if (states.isEmpty())
            break;
        QList<QJsonObject> objects;
        QList<Pushed> meta;
        for (const Row &s : states) {
            const QString table = s.value(QStringLiteral("tableName")).toString();
            const qint64 id = s.value(QStringLiteral("recordId")).toLongLong();
            const qint64 version = s.value(QStringLiteral("version")).toLongLong();
            const bool deleted = s.value(QStringLiteral("deleted")).toInt() == 1;
            QString payload;
            SyncMeta sync;
            // Rows of a build before bases were kept name none: they decide by version alone.
            const std::optional<syncconflict::Base> base = syncconflict::baseOf(*db, table, id);
            if (base)
                sync.base = base->version;
            else if (version == 1 && !syncconflict::localOrigin(*db, table, id, Row{}, m_deviceId))
                sync.base = 0; // made here and never sent: from nothing
            const syncconflict::FieldClocks stored = base ? base->clocks : syncconflict::FieldClocks{};
            const qint64 at = editClock(s.value(QStringLiteral("updatedAt")).toString(), stored);
            std::optional<Row> record;
            if (!deleted) {
                record = syncdb::loadSyncedRecord(*db, table, id);
                if (!record)
                    continue; // an orphan stays dirty and is paged past
            }
            const syncconflict::FieldClocks clocks = syncconflict::clocksAfterEdit(record, stored, at);
            sync.at = clocks.value(syncconflict::kWriteClock).at;
            for (auto it = clocks.constBegin(); it != clocks.constEnd(); ++it)
                if (it.key() != syncconflict::kWriteClock)
                    sync.fieldAt.insert(it.key(), it->at);
            if (base)
                sync.replaced = base->replaced;
            if (!deleted) {
                payload = PayloadCipher::instance().encryptPayload(syncPayloadJson(*record, sync), key);
            } else {
                // A deletion carries only the meta, so the version it was made from is known too.
                payload = PayloadCipher::instance().encryptPayload(syncPayloadJson(Row{}, sync), key);
            }
            if (payload.isNull())
                throw AppError(QStringLiteral("push: шифрование не удалось"));
            objects.append(syncUpsertObject(uid, team, table, id, version, m_deviceId, deleted, payload, syncUtcNow()));
            meta.append({table, id, version, deleted, false, clocks, base ? std::optional<qint64>(base->version) : std::nullopt});
        }
        const Row &last = states.last();
        afterAt = last.value(QStringLiteral("updatedAt")).toString();
        afterTable = last.value(QStringLiteral("tableName")).toString();
        afterId = last.value(QStringLiteral("recordId")).toLongLong();
        if (!objects.isEmpty()) {
            m_offsetJumped = false;
            const QList<Pushed> sent = co_await sendBatch(objects, meta);
            // The answer showed this device's clock far off what its edits
            // were stamped with (the first push of a computer whose clock is
            // set wrong): each accepted write goes once more above itself,
            // stamped right, before its times decide anything.
            const bool restamp = std::exchange(m_offsetJumped, false) && !resent;
            auto after = co_await DatabaseService::instance().getDatabase();
            syncconflict::ensureOriginTable(*after);
            const QString scope = workspaceScope();
            after->transaction([&](Database &txn) {
                syncdb::ensurePoisonTable(txn);
                for (const Pushed &p : sent) {
                    if (p.lost) {
                        // The server kept another version: this write stays
                        // pending until the winner is pulled here, or, when
                        // the winner is one this device cannot read, goes
                        // again above it, so no device keeps a value the
                        // others lack while all say they are in step.
                        if (resendAbove(txn, scope, p))
                            resend = true;
                        continue;
                    }
                    if (restamp && syncconflict::baseVersion(txn, p.table, p.id) == p.baseRead && p.version < kMaxSyncVersion
                        && txn.rawUpdate(QStringLiteral("UPDATE sync_state SET version = version + 1, dirty = 1 "
                                                        "WHERE tableName = ? AND recordId = ? AND version = ?"),
                                         {p.table, p.id, p.version})
                               > 0) {
                        // Made from the write just accepted, with the clocks from before it.
                        syncconflict::Base b = syncconflict::baseOf(txn, p.table, p.id).value_or(syncconflict::Base{});
                        b.version = p.version;
                        b.device = m_deviceId;
                        syncconflict::setBase(txn, p.table, p.id, b);
                        resend = true;
                        continue;
                    }
                    syncdb::clearDirty(txn, p.table, p.id, p.version);
                    // An edit made since the push keeps its changes against
                    // these clocks; but a row received while the push was on
                    // its way (realtime) is newer, and stays what edits here
                    // are made from.
                    if (syncconflict::baseVersion(txn, p.table, p.id) == p.baseRead) {
                        syncconflict::Base b;
                        b.version = p.version;
                        b.clocks = p.clocks;
                        b.device = m_deviceId;
                        syncconflict::setBase(txn, p.table, p.id, b);
                    }
                    if (m_poisonKept || m_poisonCount > 0)
                        syncdb::clearPoisonUpTo(txn, scope, p.table, p.id, p.version);
                }
            });
            countPoison(*after);
            const qsizetype refused = m_refusedPushes.size();
            for (const Pushed &p : sent)
                m_refusedPushes.remove(p.table + QLatin1Char(' ') + QString::number(p.id));
            if (m_refusedPushes.size() != refused)
                Q_EMIT skippedCountChanged();
            if (std::any_of(sent.cbegin(), sent.cend(), [](const Pushed &p) { return p.lost; }))
                m_pullAfterLoss = true;
            count += int(std::count_if(sent.cbegin(), sent.cend(), [](const Pushed &p) { return !p.deleted; }));
        }
        if (states.size() >= kPushBatchRows)
            continue;
        // Writes raised above an unreadable version go once more, in this push.
        if (!std::exchange(resend, false) || resent)
            break;
        resent = true;
        afterAt.clear();
        afterTable.clear();
        afterId = std::numeric_limits<qint64>::min();
    }
    co_await purgeOwnCloudRows();
    co_return qMax(count, 0);
}

bool SyncEngine::resendAbove(Database &txn, const QString &scope, const Pushed &p)
{
    const Rows kept = txn.rawQuery(QStringLiteral("SELECT version FROM sync_poison WHERE scope = ? AND tableName = ? AND recordId = ?"),
                                   {scope, p.table, p.id});
    if (kept.isEmpty())
        return false;
    const qint64 unreadable = kept.first().value(QStringLiteral("version")).toLongLong();
    if (unreadable < p.version || unreadable >= kMaxSyncVersion)
        return false;
    // Only the version pushed is raised: an edit made since keeps its own count.
    if (txn.rawUpdate(QStringLiteral("UPDATE sync_state SET version = ? WHERE tableName = ? AND recordId = ? AND version = ? AND dirty = 1"),
                      {unreadable + 1, p.table, p.id, p.version})
        == 0)
        return false;
    logWarn(kSyncTag, QStringLiteral("версия на сервере не читается здесь, отправляю правку поверх: ") + p.table + QLatin1Char(' ')
                          + QString::number(p.id) + QStringLiteral(" v") + QString::number(unreadable + 1));
    syncconflict::LostEdit l;
    l.table = p.table;
    l.id = p.id;
    l.version = unreadable;
    l.unreadable = true;
    l.label = syncconflict::recordLabel(p.table, p.id, syncdb::loadSyncedRecord(txn, p.table, p.id));
    noteLostEdit(txn, l);
    return true;
}

QCoro::Task<void> SyncEngine::purgeOwnCloudRows()
{
    TeamService &teams = TeamService::instance();
    if (!m_purgeOwnAfterPush || teams.state().teamId.isEmpty() || teams.state().teamKey.isEmpty())
        co_return;
    m_purgeOwnAfterPush = false;
    CloudBackend &cloud = CloudBackend::instance();
    CloudClient *client = cloud.cloudClient();
    const QString uid = cloud.currentUserId();
    if (!client || uid.isEmpty())
        co_return;
    try {
        CloudQuery q = client->from(kSyncTable);
        q.remove().eq(QStringLiteral("user_id"), uid).isNull(QStringLiteral("team_id"));
        std::function<QCoro::Task<CloudRows>()> run = [client, q]() { return client->execute(q); };
        co_await cloud.fetchWithTimeout<CloudRows>(run, std::chrono::milliseconds(kRequestTimeoutMs));
    } catch (...) {
    }
}

QCoro::Task<void> SyncEngine::refreshPendingCount()
{
    try {
        auto db = co_await DatabaseService::instance().getDatabase();
        const int n = syncdb::countPending(*db);
        if (n != m_pendingCount) {
            m_pendingCount = n;
            Q_EMIT pendingCountChanged();
        }
        // Kept across restarts: shown until the rows apply.
        syncdb::ensurePoisonTable(*db);
        countPoison(*db);
    } catch (...) {
    }
}

namespace syncdb {

void writeRemoteRecordIn(Database &db, const QString &table, qint64 id, const std::optional<Row> &row, bool deleted, qint64 version)
{
    if (!isSyncedTable(table))
        return;
    const QSet<QString> columns = DatabaseService::instance().tableColumns(db, table);
    db.transaction([&](Database &txn) {
        if (deleted || !row) {
            txn.remove(table, QStringLiteral("id = ?"), {id});
        } else {
            Row values;
            for (auto it = row->constBegin(); it != row->constEnd(); ++it)
                if (columns.contains(it.key()))
                    values.insert(it.key(), it.value());
            values.insert(QStringLiteral("id"), id);
            const bool exists = !txn.rawQuery(QStringLiteral("SELECT 1 AS x FROM ") + table + QStringLiteral(" WHERE id = ? LIMIT 1"), {id}).isEmpty();
            if (exists) {
                // A payload of an older version lacks newer columns: they keep their values.
                Row changes = values;
                changes.remove(QStringLiteral("id"));
                if (!changes.isEmpty())
                    txn.update(table, changes, QStringLiteral("id = ?"), {id});
            } else {
                txn.insert(table, values, Conflict::Abort);
            }
        }
        // Stamped by SQLite's clock, as the capture triggers stamp local edits:
        // a merge kept here is sent with it as its edit time.
        txn.rawInsert(QStringLiteral("INSERT OR REPLACE INTO sync_state (tableName, recordId, version, dirty, deleted, updatedAt) "
                                     "VALUES (?, ?, ?, 0, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"),
                      {table, id, version, deleted ? 1 : 0});
    });
}

void suppressCapture(Database &txn, const std::function<void()> &work)
{
    txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 1 WHERE k = 'suppress'"));
    try {
        work();
    } catch (...) {
        try {
            txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
        } catch (...) {
        }
        throw;
    }
    txn.execute(QStringLiteral("UPDATE sync_ctl SET v = 0 WHERE k = 'suppress'"));
}

void writeRemoteRecord(Database &db, const QString &table, qint64 id, const std::optional<Row> &row, bool deleted, qint64 version)
{
    db.transaction([&](Database &txn) { suppressCapture(txn, [&] { writeRemoteRecordIn(txn, table, id, row, deleted, version); }); });
}

std::optional<Row> syncStateOf(Database &db, const QString &table, qint64 id)
{
    const Rows rows = db.query(QStringLiteral("sync_state"), {}, QStringLiteral("tableName = ? AND recordId = ?"), {table, id}, {}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<Row> loadSyncedRecord(Database &db, const QString &table, qint64 id)
{
    if (!isSyncedTable(table))
        return std::nullopt;
    const Rows rows = db.query(table, {}, QStringLiteral("id = ?"), {id}, {}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

Rows dirtySyncStatesAfter(Database &db, const QString &updatedAt, const QString &table, qint64 id, int limit)
{
    return db.rawQuery(QStringLiteral("SELECT * FROM sync_state WHERE dirty = 1 AND (coalesce(updatedAt, ''), tableName, recordId) > (?, ?, ?) "
                                      "ORDER BY coalesce(updatedAt, ''), tableName, recordId LIMIT ?"),
                       {updatedAt, table, id, limit});
}

void clearDirty(Database &db, const QString &table, qint64 id, qint64 version)
{
    db.rawUpdate(QStringLiteral("UPDATE sync_state SET dirty = 0 WHERE tableName = ? AND recordId = ? AND version <= ?"), {table, id, version});
}

int countPending(Database &db)
{
    return firstValue(db.rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM sync_state WHERE dirty = 1")), QStringLiteral("c")).toInt();
}

void ensurePoisonTable(Database &db) { db.execute(kCreatePoisonTable); }

void keepPoisonRow(Database &db, const QString &scope, const QString &table, qint64 id, qint64 version, const QString &reason,
                   const QString &raw)
{
    // An older version met after a newer one does not take its place.
    db.rawInsert(QStringLiteral("INSERT INTO sync_poison (scope, tableName, recordId, version, reason, raw, seenAt) VALUES (?, ?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT (scope, tableName, recordId) DO UPDATE SET version = excluded.version, reason = excluded.reason, "
                                "raw = excluded.raw, seenAt = excluded.seenAt WHERE excluded.version >= sync_poison.version"),
                 {scope, table, id, version, reason, raw, syncUtcNow()});
}

void clearPoisonUpTo(Database &db, const QString &scope, const QString &table, qint64 id, qint64 version)
{
    // A version above the bound is never the newer one: any applied version supersedes it.
    db.rawDelete(QStringLiteral("DELETE FROM sync_poison WHERE scope = ? AND tableName = ? AND recordId = ? AND (version <= ? OR version > ?)"),
                 {scope, table, id, version, kMaxSyncVersion});
}

int countPoisonRows(Database &db, const QString &scope, const QString &reason)
{
    const Rows rows = reason.isEmpty()
        ? db.rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM sync_poison WHERE scope = ?"), {scope})
        : db.rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM sync_poison WHERE scope = ? AND reason = ?"), {scope, reason});
    return firstValue(rows, QStringLiteral("c")).toInt();
}

Rows poisonRows(Database &db, const QString &scope)
{
    return db.rawQuery(QStringLiteral("SELECT * FROM sync_poison WHERE scope = ? ORDER BY seenAt, tableName, recordId"), {scope});
}

Rows poisonRowsAfter(Database &db, const QString &scope, qint64 afterRowid, qint64 upToRowid, int limit)
{
    return db.rawQuery(QStringLiteral("SELECT rowid AS rowKey, raw FROM sync_poison WHERE scope = ? AND rowid > ? AND rowid <= ? ORDER BY rowid LIMIT ?"),
                       {scope, afterRowid, upToRowid, limit});
}

void removePoisonRows(Database &db, const QString &scope, const QString &reason)
{
    if (reason.isEmpty())
        db.rawDelete(QStringLiteral("DELETE FROM sync_poison WHERE scope = ?"), {scope});
    else
        db.rawDelete(QStringLiteral("DELETE FROM sync_poison WHERE scope = ? AND reason = ?"), {scope, reason});
}

} // namespace syncdb

} // namespace tarvolen
