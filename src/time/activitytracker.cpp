#include "activitytracker.h"

#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/activewindow.h"
#include "platform/clock.h"
#include "platform/errortext.h"
#include "platform/exithooks.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"

#include <QHash>
#include <algorithm>
#include <utility>

namespace tarvolen {

namespace {
const QString kTrackerTag = QStringLiteral("track");
const QString kSpansTable = QStringLiteral("activity_spans");
const QString kTrackerExitHook = QStringLiteral("activityTracker");
const QString kSpansNotWritten = QStringLiteral("отрезки не записались: ");

qint64 wholeSecondsBetween(const QDateTime &a, const QDateTime &b)
{
    const qint64 ms = a.msecsTo(b);
    return ms / 1000; // truncated toward zero
}
} // namespace

QString processNameFromPath(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    const qsizetype cut = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    const QString last = trimmed.mid(cut + 1);
    if (last.size() >= 4 && last.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return last.left(last.size() - 4);
    return last;
}

ActivitySample applyExclusions(const ActivitySample &sample, const QStringList &exclusions)
{
    const QString app = sample.app.toLower();
    const QString title = sample.title.toLower();
    for (const QString &e : exclusions) {
        const QString needle = e.trimmed().toLower();
        if (needle.isEmpty())
            continue;
        if (app.contains(needle) || title.contains(needle)) {
            ActivitySample out = sample;
            out.title.clear();
            return out;
        }
    }
    return sample;
}

namespace SpanStats {

qint64 spanSeconds(const ActivitySpan &span)
{
    const qint64 s = wholeSecondsBetween(span.start, span.end);
    return s > 0 ? s : 0;
}

QList<ActivitySpan> buildSpans(const QList<ActivitySample> &samples, const TrackerConfig &config)
{
    QList<ActivitySpan> out;
    std::optional<ActivitySample> first;
    std::optional<ActivitySample> previous;
    const auto close = [&] {
        if (first && previous) {
            ActivitySpan span{first->time, previous->time, first->app, first->title, std::nullopt};
            if (spanSeconds(span) >= config.minSpanSeconds)
                out.append(span);
        }
        first.reset();
    };
    for (const ActivitySample &s : samples) {
        if (s.idle) {
            close();
            continue;
        }
        if (!first) {
            first = s;
        } else if (wholeSecondsBetween(previous->time, s.time) > config.joinGapSeconds || s.app != first->app
                   || s.title != first->title) {
            close();
            first = s;
        }
        previous = s;
    }
    close();
    return out;
}

qint64 totalSpanSeconds(const QList<ActivitySpan> &spans)
{
    qint64 total = 0;
    for (const ActivitySpan &s : spans)
        total += spanSeconds(s);
    return total;
}

QList<QPair<QString, qint64>> secondsPerApp(const QList<ActivitySpan> &spans)
{
    QList<QPair<QString, qint64>> out;
    QHash<QString, qsizetype> at;
    for (const ActivitySpan &s : spans) {
        const auto it = at.constFind(s.app);
        if (it == at.constEnd()) {
            at.insert(s.app, out.size());
            out.append({s.app, spanSeconds(s)});
        } else {
            out[*it].second += spanSeconds(s);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return out;
}

} // namespace SpanStats

SplitSpans splitOpenSpan(const QList<ActivitySpan> &spans, const QDateTime &lastSampleTime, const TrackerConfig &config)
{
    SplitSpans out;
    if (spans.isEmpty())
        return out;
    const ActivitySpan &last = spans.last();
    if (last.end == lastSampleTime && SpanStats::spanSeconds(last) < config.checkpointSeconds) {
        out.toWrite = spans.mid(0, spans.size() - 1);
        out.open = last;
    } else {
        out.toWrite = spans;
    }
    return out;
}

void insertActivitySpans(Database &db, const Rows &rows, const QDateTime &createdAt)
{
    if (rows.isEmpty())
        return;
    const QString created = toIsoLocal(createdAt);
    db.transaction([&](Database &txn) {
        for (Row row : rows) {
            row.insert(QStringLiteral("createdAt"), created);
            txn.insert(kSpansTable, row);
        }
    });
}

Rows listActivitySpans(Database &db, const QDateTime &from, const QDateTime &to)
{
    return db.query(kSpansTable, {}, QStringLiteral("startedAt >= ? AND startedAt <= ?"),
                    {toIsoLocal(from), toIsoLocal(to)}, QStringLiteral("startedAt DESC"));
}

int deleteActivitySpans(Database &db, const QDateTime &from, const QDateTime &to)
{
    const bool wasSecure = firstValue(db.rawQuery(QStringLiteral("PRAGMA secure_delete")), QStringLiteral("secure_delete")).toInt() == 1;
    db.execute(QStringLiteral("PRAGMA secure_delete = ON"));
    int removed = 0;
    try {
        db.transaction([&](Database &txn) {
            removed = txn.remove(kSpansTable, QStringLiteral("startedAt >= ? AND startedAt <= ?"),
                                 {toIsoLocal(from), toIsoLocal(to)});
        });
        // The log still holds the pages as they were before; fold it in and empty it.
        db.rawQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (...) {
        if (!wasSecure)
            db.execute(QStringLiteral("PRAGMA secure_delete = OFF"));
        throw;
    }
    if (!wasSecure)
        db.execute(QStringLiteral("PRAGMA secure_delete = OFF"));
    return removed;
}

ActivitySpan spanFromRow(const Row &row)
{
    ActivitySpan s;
    s.start = parseIsoDateTime(row.value(QStringLiteral("startedAt")).toString());
    s.end = parseIsoDateTime(row.value(QStringLiteral("endedAt")).toString());
    s.app = row.value(QStringLiteral("app")).toString();
    s.title = row.value(QStringLiteral("title")).toString();
    bool ok = false;
    const qint64 task = row.value(QStringLiteral("taskId")).toLongLong(&ok);
    if (ok && !row.value(QStringLiteral("taskId")).isNull())
        s.taskId = task;
    return s;
}

ActivityTracker &ActivityTracker::instance()
{
    static ActivityTracker *tracker = new ActivityTracker;
    return *tracker;
}

ActivityTracker::ActivityTracker()
{
    m_sampleTimer.setInterval(m_config.sampleSeconds * 1000);
    m_flushTimer.setInterval(120 * 1000);
    connect(&m_sampleTimer, &QTimer::timeout, this, &ActivityTracker::sampleTick);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { runDetached(flushTick(), kTrackerTag); });
}

ActiveWindow &ActivityTracker::activeWindow() const { return m_window ? *m_window : ActiveWindow::instance(); }

bool ActivityTracker::available() const { return activeWindow().available(); }

bool ActivityTracker::featureOn() const
{
    return m_featureSwitch ? m_featureSwitch(kAutotrackSwitch, true) : true;
}

bool ActivityTracker::trackerEnabledPref() { return Prefs::instance().boolean(kTrackerEnabledKey, false); }

QStringList ActivityTracker::loadTrackerSecrets()
{
    const Prefs &prefs = Prefs::instance();
    if (!prefs.contains(kTrackerSecretsKey))
        return {};
    const QVariant v = prefs.value(kTrackerSecretsKey);
    // The INI file keeps a one-entry list as plain text; anything else is not a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &e : v.toList()) {
            if (e.typeId() != QMetaType::QString)
                return {};
            out << e.toString();
        }
        return out;
    }
    return {};
}

void ActivityTracker::setRunning(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    Q_EMIT runningChanged();
}

void ActivityTracker::setLastSample(const std::optional<ActivitySample> &s)
{
    if (s == m_lastSample)
        return;
    m_lastSample = s;
    Q_EMIT lastSampleChanged();
}

QCoro::Task<void> ActivityTracker::startTrackerIfEnabled()
{
    if (trackerEnabledPref())
        co_await startTracker();
}

QCoro::Task<void> ActivityTracker::startTracker()
{
    if (m_running)
        co_return;
    if (!featureOn()) {
        logInfo(kTrackerTag, QStringLiteral("автотрекер выключен рубильником"));
        co_return;
    }
    if (!available()) {
        logInfo(kTrackerTag, QStringLiteral("автотрекер недоступен: окна других программ не видны"));
        co_return;
    }
    m_exclusions = loadTrackerSecrets();
    m_sampleTimer.start();
    m_flushTimer.start();
    ExitHooks::instance().add(kTrackerExitHook, [] { ActivityTracker::instance().flushOnExit(); });
    setRunning(true);
    logInfo(kTrackerTag, QStringLiteral("автотрекер запущен"));
}

QCoro::Task<void> ActivityTracker::stopTracker()
{
    m_sampleTimer.stop();
    m_flushTimer.stop();
    setRunning(false);
    setLastSample(std::nullopt);
    co_await flushAllSpans();
    logInfo(kTrackerTag, QStringLiteral("автотрекер остановлен"));
}

QCoro::Task<void> ActivityTracker::setTrackerEnabled(bool enabled)
{
    Prefs::instance().setValue(kTrackerEnabledKey, enabled);
    if (enabled)
        co_await startTracker();
    else
        co_await stopTracker();
}

void ActivityTracker::saveTrackerSecrets(const QStringList &secrets)
{
    Prefs::instance().setValue(kTrackerSecretsKey, secrets);
    m_exclusions = secrets;
}

void ActivityTracker::sampleTick()
{
    const QDateTime now = Clock::instance().now();
    ActiveWindow &window = activeWindow();
    std::optional<ActivitySample> sample;
    try {
        const qint64 idle = window.idleSeconds();
        const std::optional<ActiveWindow::Look> look = window.look();
        if (!look)
            return;
        if (!look->hasWindow)
            sample = ActivitySample{now, QString(), QString(), true};
        else
            sample = ActivitySample{now, processNameFromPath(look->app), cutWindowTitle(look->title),
                                    idle >= m_config.idleSeconds};
    } catch (...) {
        return;
    }
    const ActivitySample kept = applyExclusions(*sample, m_exclusions);
    m_samples.append(kept);
    setLastSample(kept);
}

bool ActivityTracker::writeSpans(Database &db, const QList<ActivitySpan> &spans)
{
    if (spans.isEmpty())
        return true;
    Rows rows;
    rows.reserve(spans.size());
    for (const ActivitySpan &s : spans)
        rows.append({{QStringLiteral("startedAt"), toIsoLocal(s.start)},
                     {QStringLiteral("endedAt"), toIsoLocal(s.end)},
                     {QStringLiteral("seconds"), SpanStats::spanSeconds(s)},
                     {QStringLiteral("app"), s.app},
                     {QStringLiteral("title"), s.title},
                     {QStringLiteral("taskId"), QVariant()}});
    try {
        insertActivitySpans(db, rows, Clock::instance().now());
        m_dropWarned = false;
        return true;
    } catch (const std::exception &e) {
        // SQLite's message only: the titles are never logged.
        logWarn(kTrackerTag, kSpansNotWritten + errorText(e));
    }
    return false;
}

void ActivityTracker::keepAfterFailure()
{
    if (m_samples.isEmpty())
        return;
    const QDateTime oldest = m_samples.last().time.addSecs(-kKeepAfterFailureSeconds);
    const qsizetype before = m_samples.size();
    m_samples.removeIf([&](const ActivitySample &s) { return s.time < oldest; });
    // One warning until a write succeeds again, not one per flush.
    if (m_samples.size() < before && !std::exchange(m_dropWarned, true))
        logWarn(kTrackerTag, QStringLiteral("отметки старше двух часов отброшены: запись не удаётся"));
}

QList<ActivitySpan> ActivityTracker::withoutErased(QList<ActivitySpan> spans, quint64 eraseSeen) const
{
    if (eraseSeen != m_erases)
        spans.removeIf([&](const ActivitySpan &s) { return s.start <= m_erasedUpTo; });
    return spans;
}

void ActivityTracker::keepOnlyLastSample()
{
    if (m_samples.size() > 1)
        m_samples.remove(0, m_samples.size() - 1);
}

QCoro::Task<void> ActivityTracker::flushTick()
{
    if (m_samples.isEmpty() || m_flushing)
        co_return;
    const QList<ActivitySpan> spans = SpanStats::buildSpans(m_samples, m_config);
    if (spans.isEmpty()) {
        keepOnlyLastSample();
        co_return;
    }
    const SplitSpans split = splitOpenSpan(spans, m_samples.last().time, m_config);
    const quint64 erases = m_erases;
    m_flushing = true;
    bool written = false;
    try {
        const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        written = writeSpans(*db, withoutErased(split.toWrite, erases));
    } catch (const std::exception &e) {
        logWarn(kTrackerTag, kSpansNotWritten + errorText(e));
    }
    m_flushing = false;
    if (!written) {
        // Kept for the next flush, which writes them with whatever comes on.
        keepAfterFailure();
    } else if (!split.open) {
        keepOnlyLastSample();
    } else {
        const QDateTime openStart = split.open->start;
        m_samples.removeIf([&](const ActivitySample &s) { return s.time < openStart; });
    }
    Q_EMIT flushFinished();
}

QCoro::Task<void> ActivityTracker::flushAllSpans()
{
    if (m_flushing)
        co_await waitForSignal(this, &ActivityTracker::flushFinished, std::chrono::seconds(10));
    if (m_samples.isEmpty())
        co_return;
    const QList<ActivitySpan> spans = SpanStats::buildSpans(m_samples, m_config);
    const QDateTime lastTime = m_samples.last().time;
    const quint64 erases = m_erases;
    m_flushing = true;
    bool written = false;
    try {
        const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        written = writeSpans(*db, withoutErased(spans, erases));
    } catch (const std::exception &e) {
        logWarn(kTrackerTag, kSpansNotWritten + errorText(e));
    }
    m_flushing = false;
    if (written)
        m_samples.removeIf([&](const ActivitySample &s) { return s.time <= lastTime; });
    else
        keepAfterFailure();
    Q_EMIT flushFinished();
}

void ActivityTracker::flushOnExit()
{
    m_sampleTimer.stop();
    m_flushTimer.stop();
    if (m_samples.isEmpty())
        return;
    // Synchronous on the open handle: nothing awaited finishes on the way out.
    const std::shared_ptr<Database> db = DatabaseService::instance().openDatabaseIfReady();
    if (!db)
        return;
    if (writeSpans(*db, SpanStats::buildSpans(m_samples, m_config)))
        m_samples.clear();
}

QCoro::Task<int> ActivityTracker::eraseTrackerHistory(QDateTime now)
{
    // Looks taken up to the erase never reach the table, whatever awaits.
    ++m_erases;
    if (!m_erasedUpTo.isValid() || now > m_erasedUpTo)
        m_erasedUpTo = now;
    m_samples.removeIf([&](const ActivitySample &s) { return s.time <= now; });
    if (m_lastSample && m_lastSample->time <= now)
        setLastSample(std::nullopt);
    const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    const int removed = deleteActivitySpans(*db, now.addSecs(-30LL * 24 * 3600), now);
    co_return removed;
}

void ActivityTracker::resetForTest()
{
    m_sampleTimer.stop();
    m_flushTimer.stop();
    m_samples.clear();
    m_exclusions.clear();
    m_running = false;
    m_lastSample.reset();
    m_featureSwitch = nullptr;
    m_window = nullptr;
    m_flushing = false;
    m_dropWarned = false;
    m_erases = 0;
    m_erasedUpTo = QDateTime();
}

} // namespace tarvolen
