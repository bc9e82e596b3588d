#pragma once

#include "worksessions.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolen {

class Database;
class SleepWatch;

// The stop notices not yet told, beside the running id and its heartbeat.
inline const QString kTimerNoticesKey = QStringLiteral("work_timer_notices");

enum class TimerStopCause { AppClosed, Slept };

// What the user is told once a forgotten timer was closed for them.
struct TimerStopNotice
{
    qint64 sessionId = 0;
    qint64 taskId = 0;
    QString title;
    QString body;
    QString dedupKey() const { return QStringLiteral("timer-stop-") + QString::number(sessionId); }
    QString snackText() const { return title + QLatin1Char('\n') + body; }
    bool operator==(const TimerStopNotice &) const = default;
};

// The notice's texts. `stoppedAt` invalid: when the timer stopped is unknown
// (nothing was recorded).
TimerStopNotice timerStopNotice(qint64 sessionId, qint64 taskId, const QString &orderTitle, TimerStopCause cause,
                                const QDateTime &stoppedAt, qint64 seconds, const QDateTime &now);

// A timer left running counts only while the app runs and the machine is
// awake. The running session's heartbeat (the last moment it was seen
// running) is written when it starts, each minute, and as the machine goes to
// sleep; the session is closed at that heartbeat, not at now: at start after
// a run that left it running, on waking, and on the clean exit. With no
// readable heartbeat it closes at its start with 0 s. Each close is told once.
class WorkTimerWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBeatMs = 60'000;

    static WorkTimerWatch &instance();

    // How a close is told (an important event and a snack bar); the notice
    // stays pending until told, across a restart.
    using Tell = std::function<QCoro::Task<void>(TimerStopNotice)>;
    void setTell(Tell tell) { m_tell = std::move(tell); }

    // The start-up step: a session the last run left running closes at its
    // heartbeat; then every pending notice is told.
    QCoro::Task<void> closeLeftRunning();
    // Beats each minute and follows the sleep watch from now on.
    void start(SleepWatch &watch);
    void stop();
    bool started() const { return m_timer.isActive(); }
    // The clean exit's hook: writes on the open handle without waiting.
    void closeOnExit();

    // One minute's beat: a sleep found by the clock check closes the session
    // at the heartbeat before anything is written; otherwise the heartbeat moves to now.
    QCoro::Task<void> beat();
    // Notices not told yet.
    static QList<TimerStopNotice> pendingNotices();

    void resetForTest();

Q_SIGNALS:
    // A running session was closed by the watch (the card reloads).
    void sessionClosed(qint64 sessionId, qint64 taskId);

private:
    WorkTimerWatch();
    void onAboutToSleep();
    QCoro::Task<void> closeAfterSleep();
    std::optional<TimerStopNotice> closeAtHeartbeat(Database &db, TimerStopCause cause);
    QCoro::Task<void> tellPending();

    QTimer m_timer;
    Tell m_tell;
    SleepWatch *m_watch = nullptr;
    bool m_closing = false;
    bool m_telling = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tarvolen
