#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QCoroTask>
#include <optional>

class QQuickWindow;

namespace tarvolen {

// One finished frame: when its vsync started and when the rasterizer was
// done, in microseconds on any one clock.
struct FrameTiming
{
    qint64 vsyncStartUs = 0;
    qint64 rasterFinishUs = 0;
};

// Collects frame times, summarises every 240 frames and logs a bad summary
// at most once a minute under the tag perf; every summary also goes to the
// debug output with the prefix "TRVPERF ".
class FrameMonitor
{
public:
    static constexpr double kBudgetMs = 1000.0 / 60.0;
    static constexpr int kSummaryFrames = 240;

    static FrameMonitor &instance();

    // Starts timing the window's frames (once; later calls do nothing).
    void startFrameMonitor(QQuickWindow *window);
    void onFrameTimings(const QList<FrameTiming> &timings);
    // Answers the summary text (empty when there were no frames).
    QString reportFrameStats();

    // Where the debug lines go; qDebug unless a test listens.
    using DebugSink = std::function<void(const QString &line)>;
    void setDebugSink(DebugSink sink) { m_debug = std::move(sink); }
    void debugLine(const QString &line) const;
    void resetForTest();

private:
    FrameMonitor() = default;
    bool m_started = false;
    QList<double> m_durations;
    int m_jankCount = 0;
    double m_maxMs = 0;
    std::optional<QDateTime> m_lastLoggedAt;
    DebugSink m_debug;
    QElapsedTimer m_clock;
    qint64 m_frameStartUs = -1;
    QList<QMetaObject::Connection> m_connections;
};

// Logs a step that took 50 ms or more: "долго: <label> <ms> мс".
void reportSpan(const QString &label, qint64 ms);

// Times one awaited step (a screen's load) and answers its result; a failing
// step is timed too and its error reaches the caller unchanged.
template <typename T>
QCoro::Task<T> measureSpan(QString label, QCoro::Task<T> step)
{
    QElapsedTimer timer;
    timer.start();
    std::exception_ptr error;
    std::optional<T> result;
    try {
        result.emplace(co_await std::move(step));
    } catch (...) {
        error = std::current_exception();
    }
    reportSpan(label, timer.elapsed());
    if (error)
        std::rethrow_exception(error);
    T value = std::move(*result);
    co_return value;
}

QCoro::Task<void> measureSpan(QString label, QCoro::Task<void> step);

} // namespace tarvolen
