#include "telemetry.h"

#include "data/databaseservice.h"
#include "data/schema.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/random.h"

#include <QJsonDocument>

namespace tarvolen {

#ifndef TARVOLEN_VERSION_TEXT
#error "TARVOLEN_VERSION_TEXT comes from the build system"
#endif
// From the same cache variable as the package's version, so the program and
// its package never disagree.
const QString kAppVersion = QStringLiteral(TARVOLEN_VERSION_TEXT);

namespace {

const QString kEnabledPref = QStringLiteral("telemetry_enabled");
const QString kInstallIdPref = QStringLiteral("telemetry_install_id");
const QString kInstallTsPref = QStringLiteral("telemetry_install_ts");
const QString kSnapshotDayPref = QStringLiteral("telemetry_snapshot_day");
const QString kFinancesPref = QStringLiteral("stats_finances_backfilled");
const QString kCreateQueue = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS telemetry_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL, props TEXT, "
    "createdAt TEXT NOT NULL)");
// A restored copy may carry the queue; it is accepted in this shape only.
const bool kQueueShapeRegistered = registerOwnedSchema(QStringLiteral("telemetry_queue"), {kCreateQueue});

} // namespace

bool isMoneyCounter(const QString &key)
{
    // The about screen promises that sums never leave the device.
    return key == QLatin1String("money_tracked") || key == QLatin1String("expenses_tracked");
}

bool EventRateLimiter::allow(const QString &key, const QDateTime &now)
{
    if (m_allowed >= kMaxEvents)
        return false;
    const auto it = m_lastByKey.constFind(key);
    if (it != m_lastByKey.constEnd() && it->msecsTo(now) < kMinIntervalMs)
        return false;
    m_lastByKey.insert(key, now);
    ++m_allowed;
    return true;
}

TelemetryService &TelemetryService::instance()
{
    static TelemetryService service;
    return service;
}

void TelemetryService::resetForTest()
{
    m_enabled = true;
    m_installId.clear();
    m_installTime = {};
    m_initialized = false;
    m_uploading = false;
    m_rateLimiter = EventRateLimiter();
    m_backend = nullptr;
}

void TelemetryService::installErrorSink()
{
    LogService::instance().setErrorEventSink([](const QString &tag, const QString &kind, const QString &place) {
        TelemetryService::instance().trackEvent(QStringLiteral("app_error"),
                                                {{QStringLiteral("tag"), tag}, {QStringLiteral("kind"), kind}, {QStringLiteral("place"), place}});
    });
}

QCoro::Task<void> TelemetryService::initTelemetry()
{
    if (m_initialized)
        co_return;
    try {
        auto &prefs = Prefs::instance();
        m_enabled = prefs.boolean(kEnabledPref, true);
        QString id = prefs.string(kInstallIdPref);
        if (id.isEmpty()) {
            static const char digits[] = "0123456789abcdef";
            for (int i = 0; i < 16; ++i)
                id.append(QLatin1Char(digits[Random::instance().below(16)]));
            prefs.setValue(kInstallIdPref, id);
        }
        m_installId = id;
        QDateTime installed = parseIsoDateTime(prefs.string(kInstallTsPref));
        if (!installed.isValid()) {
            installed = Clock::instance().now();
            prefs.setValue(kInstallTsPref, toIsoLocal(installed));
        }
        m_installTime = installed;
        auto db = co_await DatabaseService::instance().getDatabase();
        db->execute(kCreateQueue);
        m_initialized = true;
    } catch (const std::exception &) {
        co_return;
    }
    uploadTelemetryQueue();
}

QCoro::Task<void> TelemetryService::trackEvent(QString event, QVariantMap props)
{
    co_await initTelemetry();
    if (!m_initialized || !m_enabled)
        co_return;
    if (event == QLatin1String("app_error")) {
        const QString key = props.value(QStringLiteral("tag")).toString();
        if (!m_rateLimiter.allow(key, Clock::instance().now()))
            co_return;
    }
    try {
        QJsonObject json = QJsonObject::fromVariantMap(props);
        json.insert(QStringLiteral("v"), kAppVersion);
        auto db = co_await DatabaseService::instance().getDatabase();
        db->insert(QStringLiteral("telemetry_queue"),
                   {{QStringLiteral("event"), event},
                    {QStringLiteral("props"), QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))},
                    {QStringLiteral("createdAt"), toIsoUtc(Clock::instance().now())}});
        db->rawDelete(QStringLiteral("DELETE FROM telemetry_queue WHERE id NOT IN (SELECT id FROM telemetry_queue ORDER BY id DESC LIMIT ?)"),
                      {kQueueMax});
    } catch (const std::exception &) {
        co_return;
    }
    uploadTelemetryQueue();
}

QCoro::Task<bool> TelemetryService::trackOnce(QString event, QVariantMap props)
{
    try {
        const QString key = QStringLiteral("telemetry_once_") + event;
        auto &prefs = Prefs::instance();
        if (prefs.boolean(key, false))
            co_return false;
        prefs.setValue(key, true);
        prefs.sync();
        co_await trackEvent(event, props);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<void> TelemetryService::bumpStat(const QString &key, qint64 delta)
{
    co_await initTelemetry();
    if (!m_initialized || !m_enabled || delta < 1 || isMoneyCounter(key))
        co_return;
    TelemetryBackend *b = backend();
    if (!b)
        co_return;
    try {
        co_await b->bumpStat(key, delta);
    } catch (const std::exception &) {
    }
}

QJsonObject TelemetryService::telemetryPayload(const QVariantMap &row) const
{
    const QJsonDocument doc = QJsonDocument::fromJson(row.value(QStringLiteral("props")).toString().toUtf8());
    QJsonObject props = doc.isObject() ? doc.object() : QJsonObject();
    const QJsonValue v = props.value(QStringLiteral("v"));
    const QString version = v.isUndefined() || v.isNull() ? kAppVersion : v.toVariant().toString();
    props.remove(QStringLiteral("v"));
    QJsonObject out;
    out.insert(QStringLiteral("install_id"), m_installId);
    out.insert(QStringLiteral("event"), row.value(QStringLiteral("event")).toString());
    out.insert(QStringLiteral("props"), props);
    out.insert(QStringLiteral("app_version"), version);
    out.insert(QStringLiteral("client_ts"), row.value(QStringLiteral("createdAt")).toString());
    return out;
}

QCoro::Task<void> TelemetryService::uploadTelemetryQueue()
{
    if (m_uploading || !m_initialized || !m_enabled)
        co_return;
    TelemetryBackend *b = backend();
    if (!b)
        co_return;
    m_uploading = true;
    try {
        for (;;) {
            auto db = co_await DatabaseService::instance().getDatabase();
            const Rows rows = db->rawQuery(QStringLiteral("SELECT id, event, props, createdAt FROM telemetry_queue ORDER BY id ASC LIMIT ?"), {kBatch});
            if (rows.isEmpty())
                break;
            QJsonArray batch;
            qint64 maxId = 0;
            for (const Row &r : rows) {
                batch.append(telemetryPayload(r));
                maxId = qMax(maxId, r.value(QStringLiteral("id")).toLongLong());
            }
            co_await b->insertEvents(batch);
            auto after = co_await DatabaseService::instance().getDatabase();
            after->rawDelete(QStringLiteral("DELETE FROM telemetry_queue WHERE id <= ?"), {maxId});
            if (rows.size() < kBatch)
                break;
        }
    } catch (const std::exception &) {
        // What was not sent stays queued for the next upload.
    }
    m_uploading = false;
}

QCoro::Task<void> TelemetryService::sendUsageSnapshot()
{
    co_await initTelemetry();
    if (!m_initialized || !m_enabled)
        co_return;
    try {
        const QString today = toIsoLocal(Clock::instance().now()).left(10);
        auto &prefs = Prefs::instance();
        if (prefs.string(kSnapshotDayPref) == today)
            co_return;
        auto db = co_await DatabaseService::instance().getDatabase();
        auto count = [&db](const char *table, const char *where) {
            return firstValue(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") +
                                           QString::fromUtf8(where)),
                              QStringLiteral("c"))
                .toLongLong();
        };
        QVariantMap props;
        props.insert(QStringLiteral("orders"), count("notes", "type = 'задача' AND deletedAt IS NULL AND amount IS NOT NULL AND trim(amount) <> ''"));
        props.insert(QStringLiteral("tasks"), count("notes", "type = 'задача' AND deletedAt IS NULL"));
        props.insert(QStringLiteral("notes"), count("notes", "type <> 'задача' AND deletedAt IS NULL"));
        props.insert(QStringLiteral("clients"), count("clients", "deletedAt IS NULL"));
        props.insert(QStringLiteral("expenses"), count("expenses", "1=1"));
        props.insert(QStringLiteral("days_since_install"), daysSinceInstall());
        co_await trackEvent(QStringLiteral("usage_snapshot"), props);
        prefs.setValue(kSnapshotDayPref, today);
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> TelemetryService::trackAppOpen()
{
    QVariantMap props;
    props.insert(QStringLiteral("days_since_install"), daysSinceInstall());
    co_await trackEvent(QStringLiteral("app_open"), props);
}

QCoro::Task<void> TelemetryService::backfillFinanceStats()
{
    co_await initTelemetry();
    if (!m_initialized || !m_enabled)
        co_return;
    auto &prefs = Prefs::instance();
    if (prefs.boolean(kFinancesPref, false) || !backend())
        co_return;
    // The sums of orders and expenses are the user's money and stay on the
    // device; only the mark that the one-time back-fill ran is kept.
    prefs.setValue(kFinancesPref, true);
}

QCoro::Task<void> TelemetryService::setTelemetryEnabled(bool on)
{
    if (m_enabled != on) {
        m_enabled = on;
        Q_EMIT enabledChanged();
    }
    try {
        Prefs::instance().setValue(kEnabledPref, on);
        if (!on && m_initialized) {
            auto db = co_await DatabaseService::instance().getDatabase();
            db->rawDelete(QStringLiteral("DELETE FROM telemetry_queue"));
        }
    } catch (const std::exception &) {
    }
}

int TelemetryService::minutesSinceInstall() const
{
    if (!m_installTime.isValid())
        return -1;
    return int(m_installTime.secsTo(Clock::instance().now()) / 60);
}

int TelemetryService::daysSinceInstall() const
{
    const int minutes = minutesSinceInstall();
    return minutes == -1 ? -1 : minutes / 1440;
}

} // namespace tarvolen
