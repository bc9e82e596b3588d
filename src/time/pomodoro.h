#pragma once

#include "data/database.h"
#include "platform/exithooks.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace tarvolen {

enum class PomodoroPhase { Idle, Work, ShortBreak, LongBreak };

// "Готов", "Работа", "Короткий перерыв", "Длинный перерыв".
QString pomodoroPhaseName(PomodoroPhase phase);

// The four durations, replaced as a whole. Applied as they are: the settings
// screen keeps its own limits.
struct PomodoroConfig
{
    int workMinutes = 25;
    int shortBreakMinutes = 5;
    int longBreakMinutes = 15;
    int series = 4;
    bool operator==(const PomodoroConfig &) const = default;
};

inline const QString kPomodoroWorkKey = QStringLiteral("pomodoro_work_min");
inline const QString kPomodoroShortKey = QStringLiteral("pomodoro_short_min");
inline const QString kPomodoroLongKey = QStringLiteral("pomodoro_long_min");
inline const QString kPomodoroSeriesKey = QStringLiteral("pomodoro_series");

qint64 phaseLengthMicros(const PomodoroConfig &config, PomodoroPhase phase);

// One value of the pomodoro; every change builds a new one. A running phase
// keeps the length it started with, so new durations apply from the next
// phase and never change what the running one counts.
struct PomodoroState
{
    PomodoroPhase phase = PomodoroPhase::Idle;
    QDateTime endsAt;        // invalid: nothing runs
    qint64 lengthMicros = 0; // the running phase's length, fixed at its start
    int cycle = 0;           // work phases completed in this series
    int completed = 0;       // work phases run to their end since the start of the program

    bool running() const { return endsAt.isValid() && phase != PomodoroPhase::Idle; }
    bool workRunning() const { return running() && phase == PomodoroPhase::Work; }
    bool breakRunning() const
    {
        return running() && (phase == PomodoroPhase::ShortBreak || phase == PomodoroPhase::LongBreak);
    }
    // The break is over and the next work phase waits for the user.
    bool readyForWork() const { return phase == PomodoroPhase::Work && !endsAt.isValid(); }
    bool operator==(const PomodoroState &) const = default;
};

// Whole seconds, microseconds truncated toward zero.
qint64 remainingSeconds(const PomodoroState &s, const QDateTime &at);
bool phaseEnded(const PomodoroState &s, const QDateTime &at);
// "MM:SS" of the running phase's rest, or of a work phase's length when none runs.
QString pomodoroClockText(const PomodoroState &s, const PomodoroConfig &config, const QDateTime &at);
qint64 elapsedWorkSeconds(const PomodoroState &s, const QDateTime &at);
double phaseProgress(const PomodoroState &s, const QDateTime &at);
PomodoroState resetPomodoro(const PomodoroState &s);
PomodoroState startPhase(const PomodoroState &s, const PomodoroConfig &config, PomodoroPhase phase, const QDateTime &at);
PomodoroState nextPhase(const PomodoroState &s, const PomodoroConfig &config, const QDateTime &at);
PomodoroState skipBreak(const PomodoroState &s);

// The process-wide pomodoro: phases advanced by a one-second ticker, the time
// of each work phase written once, when it ends or is stopped, as focus
// minutes of the day and, with a target order, as a work session of it.
class PomodoroService : public QObject
{
    Q_OBJECT
public:
    static PomodoroService &instance();

    PomodoroState state() const { return m_state; }
    int tickCount() const { return m_tickCount; }
    PomodoroConfig config() const { return m_config; }
    std::optional<qint64> targetOrderId() const { return m_targetOrderId; }
    QString targetTitle() const { return m_targetTitle; }
    int targetRevision() const { return m_targetRevision; }
    bool tickerRunning() const { return m_ticker.isActive(); }

    // Reads the four preferences (a missing key gives its default) and
    // replaces the durations at once; any failure keeps them as they were.
    QCoro::Task<void> loadPomodoroConfig();
    // Replaces the durations at once, then writes them; errors reach the caller.
    QCoro::Task<void> savePomodoroConfig(PomodoroConfig config);

    void startPomodoro(PomodoroPhase phase);
    QCoro::Task<void> stopPomodoro();
    QCoro::Task<void> skipPomodoroPhase();
    void setPomodoroTarget(std::optional<qint64> orderId, const QString &title);
    // Live orders that can take the time: id and title, newest first, at most 40.
    QCoro::Task<Rows> listActiveOrdersForTime();

    // One tick of the ticker (public so tests drive the clock by hand).
    QCoro::Task<void> pomodoroTick();
    // The machine slept at `sleptAt`: a work phase still running then ends as
    // an early stop at that moment.
    QCoro::Task<void> stopForSleep(QDateTime sleptAt);
    // The clean-exit path: a running work phase is written at once, as a
    // stop, on the open handle.
    void stopOnExit();

    void resetForTest();

Q_SIGNALS:
    void stateChanged();
    void tickCountChanged();
    void targetChanged();
    void configChanged();

private:
    PomodoroService();
    void setState(const PomodoroState &s);
    void ensurePomodoroTicker();
    void cancelPomodoroTicker();
    void followExitHook();
    // Writes what the ended or stopped work phase `ended` earned up to `at`;
    // the rows carry `writtenAt`. Failures are logged, never thrown.
    QCoro::Task<void> recordPomodoroTime(PomodoroState ended, QDateTime at, QDateTime writtenAt);
    void writeWork(Database &db, qint64 seconds, const QDateTime &writtenAt) const;

    PomodoroState m_state;
    int m_tickCount = 0;
    PomodoroConfig m_config;
    QTimer m_ticker;
    std::optional<qint64> m_targetOrderId;
    QString m_targetTitle;
    int m_targetRevision = 0;
    bool m_exitHook = false;
};

} // namespace tarvolen
