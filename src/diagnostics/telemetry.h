#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QCoroTask>
#include <memory>

namespace tarvolen {

// The version text of this build (the build system sets it; see telemetry.cpp).
extern const QString kAppVersion;

// At most 20 allowed per run, and one per key a minute.
class EventRateLimiter
{
public:
    static constexpr int kMaxEvents = 20;
    static constexpr qint64 kMinIntervalMs = 60'000;
    bool allow(const QString &key, const QDateTime &now);

private:
    int m_allowed = 0;
    QHash<QString, QDateTime> m_lastByKey;
};

// Where the statistics go: the backend table `events` and the procedure
// `bump_stat`. The cloud subsystem plugs in its client; until then there is
// none and events wait in the local queue.
class TelemetryBackend
{
public:
    virtual ~TelemetryBackend() = default;
    virtual QCoro::Task<void> insertEvents(const QJsonArray &rows) = 0; // throws on failure
    virtual QCoro::Task<void> bumpStat(const QString &key, qint64 delta) = 0;
};

// Anonymous usage facts: named events queued in the local table
// telemetry_queue and uploaded in batches of 50; counters bumped directly.
// Nothing fails loudly here.
class TelemetryService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    static constexpr int kQueueMax = 500;
    static constexpr int kBatch = 50;

    static TelemetryService &instance();

    QCoro::Task<void> initTelemetry();
    // By value: a call nobody awaits (the error sink, a detached event) waits
    // for the database after its arguments are gone.
    QCoro::Task<void> trackEvent(QString event, QVariantMap props = {});
    QCoro::Task<bool> trackOnce(QString event, QVariantMap props = {});
    QCoro::Task<void> bumpStat(const QString &key, qint64 delta);
    QCoro::Task<void> uploadTelemetryQueue();
    QCoro::Task<void> sendUsageSnapshot();
    QCoro::Task<void> trackAppOpen();
    QCoro::Task<void> backfillFinanceStats();
    QCoro::Task<void> setTelemetryEnabled(bool on);

    QJsonObject telemetryPayload(const QVariantMap &queueRow) const;
    int minutesSinceInstall() const;
    int daysSinceInstall() const;

    bool enabled() const { return m_enabled; }
    bool initialized() const { return m_initialized; }
    QString installId() const { return m_installId; }

    // Any backend the cloud subsystem hands in; `ready` says whether the
    // backend was initialised (counters are bumped only then).
    using BackendProvider = std::function<TelemetryBackend *()>;
    void setBackendProvider(BackendProvider provider) { m_backend = std::move(provider); }

    // Plugs the error events of logError into the queue.
    void installErrorSink();
    void resetForTest();

Q_SIGNALS:
    void enabledChanged();

private:
    TelemetryService() = default;
    TelemetryBackend *backend() const { return m_backend ? m_backend() : nullptr; }

    bool m_enabled = true;
    QString m_installId;
    QDateTime m_installTime;
    bool m_initialized = false;
    bool m_uploading = false;
    EventRateLimiter m_rateLimiter;
    BackendProvider m_backend;
};

// The usage counters that carry the user's money; never sent, whatever the caller.
bool isMoneyCounter(const QString &key);

} // namespace tarvolen
