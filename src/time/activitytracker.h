#pragma once

#include "data/database.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

namespace tarvolen {

class ActiveWindow;

struct TrackerConfig
{
    int sampleSeconds = 5;
    int joinGapSeconds = 15;
    int minSpanSeconds = 20;
    int checkpointSeconds = 600;
    int idleSeconds = 180;
};

// One look at the foreground window.
struct ActivitySample
{
    QDateTime time;
    QString app;
    QString title;
    bool idle = false;
    bool operator==(const ActivitySample &) const = default;
};

// Consecutive looks at one window, from the first look to the last.
struct ActivitySpan
{
    QDateTime start;
    QDateTime end;
    QString app;
    QString title;
    std::optional<qint64> taskId;
    bool operator==(const ActivitySpan &) const = default;
};

inline const QString kTrackerEnabledKey = QStringLiteral("activity_tracker_enabled");
inline const QString kTrackerSecretsKey = QStringLiteral("activity_tracker_secrets");
inline const QString kAutotrackSwitch = QStringLiteral("feature.autotrack");

// The name of a program from its path: the last part after a slash or a
// backslash, without ".exe" in any letter case.
QString processNameFromPath(const QString &path);
// An exclusion found (trimmed, lower case) in the app or the title blanks the title.
ActivitySample applyExclusions(const ActivitySample &sample, const QStringList &exclusions);

namespace SpanStats {
QList<ActivitySpan> buildSpans(const QList<ActivitySample> &samples, const TrackerConfig &config = {});
qint64 spanSeconds(const ActivitySpan &span);
qint64 totalSpanSeconds(const QList<ActivitySpan> &spans);
// Seconds per exact app text, largest first.
QList<QPair<QString, qint64>> secondsPerApp(const QList<ActivitySpan> &spans);
} // namespace SpanStats

struct SplitSpans
{
    QList<ActivitySpan> toWrite;
    std::optional<ActivitySpan> open; // the stretch still going on, held back
};
SplitSpans splitOpenSpan(const QList<ActivitySpan> &spans, const QDateTime &lastSampleTime,
                         const TrackerConfig &config = {});

// The rows of activity_spans. Device-local: never synced, never captured.
void insertActivitySpans(Database &db, const Rows &rows, const QDateTime &createdAt);
Rows listActivitySpans(Database &db, const QDateTime &from, const QDateTime &to);
// Deletes with secure_delete on and checkpoints the journal, so the erased
// titles stay neither in free pages nor in the write-ahead log.
int deleteActivitySpans(Database &db, const QDateTime &from, const QDateTime &to);
ActivitySpan spanFromRow(const Row &row);

// The process-wide tracker: a look every 5 s, spans written every 120 s,
// whatever is held written once more at a clean exit.
class ActivityTracker : public QObject
{
    Q_OBJECT
public:
    static ActivityTracker &instance();

    // The remote switch reader (the app points it at the remote configuration);
    // without one every switch is at its default.
    void setFeatureSwitch(std::function<bool(const QString &, bool)> reader) { m_featureSwitch = std::move(reader); }
    void setActiveWindow(ActiveWindow *window) { m_window = window; }
    ActiveWindow &activeWindow() const;

    bool running() const { return m_running; }
    std::optional<ActivitySample> lastSample() const { return m_lastSample; }
    // Whether other programs' windows can be seen in this session.
    bool available() const;
    QList<ActivitySample> samples() const { return m_samples; }
    QStringList exclusions() const { return m_exclusions; }
    const TrackerConfig &config() const { return m_config; }

    static bool trackerEnabledPref();
    // A stored value that is not a list reads as the empty list.
    static QStringList loadTrackerSecrets();

    QCoro::Task<void> startTrackerIfEnabled();
    QCoro::Task<void> startTracker();
    QCoro::Task<void> stopTracker();
    QCoro::Task<void> setTrackerEnabled(bool enabled);
    void saveTrackerSecrets(const QStringList &secrets);
    QCoro::Task<void> flushAllSpans();

    // The two ticks, public so tests drive them with the fake clock.
    void sampleTick();
    QCoro::Task<void> flushTick();
    // The clean-exit path: everything held is written at once on the open handle.
    void flushOnExit();
    // Deletes the spans that started in the 30 days up to `now` and drops
    // every look taken up to then, so nothing erased is written again.
    QCoro::Task<int> eraseTrackerHistory(QDateTime now);

    // Looks kept after failed writes reach back at most this far.
    static constexpr qint64 kKeepAfterFailureSeconds = 2 * 3600;

    void resetForTest();

Q_SIGNALS:
    void runningChanged();
    void lastSampleChanged();
    void flushFinished();

private:
    ActivityTracker();
    bool featureOn() const;
    void setRunning(bool on);
    void setLastSample(const std::optional<ActivitySample> &s);
    // Writes the spans; false (logged) when the write failed.
    bool writeSpans(Database &db, const QList<ActivitySpan> &spans);
    // After a failed write: the looks stay, cut to the last two hours.
    void keepAfterFailure();
    // Drops spans that an erase covered while their write waited.
    QList<ActivitySpan> withoutErased(QList<ActivitySpan> spans, quint64 eraseSeen) const;
    void keepOnlyLastSample();

    TrackerConfig m_config;
    QTimer m_sampleTimer;
    QTimer m_flushTimer;
    QList<ActivitySample> m_samples;
    QStringList m_exclusions;
    bool m_running = false;
    std::optional<ActivitySample> m_lastSample;
    std::function<bool(const QString &, bool)> m_featureSwitch;
    ActiveWindow *m_window = nullptr;
    bool m_flushing = false;
    bool m_dropWarned = false;
    quint64 m_erases = 0;
    QDateTime m_erasedUpTo;
};

} // namespace tarvolen
