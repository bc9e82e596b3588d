#include "framemonitor.h"

#include "diagnostics/log/logservice.h"
#include "platform/clock.h"

#include <QDebug>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace tarvolen {

FrameMonitor &FrameMonitor::instance()
{
    static FrameMonitor monitor;
    return monitor;
}

void FrameMonitor::resetForTest()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
    m_started = false;
    m_frameStartUs = -1;
    m_durations.clear();
    m_jankCount = 0;
    m_maxMs = 0;
    m_lastLoggedAt.reset();
    m_debug = nullptr;
}

void FrameMonitor::debugLine(const QString &line) const
{
    if (m_debug)
        m_debug(line);
    else
        qDebug().noquote() << line;
}

void FrameMonitor::startFrameMonitor(QQuickWindow *window)
{
    if (m_started || !window)
        return;
    m_started = true;
    m_clock.start();
    // Qt Quick has no per-frame timing report: a frame is timed from the
    // start of its synchronisation to the end of its rendering, both on the
    // render thread. The swap that follows waits for vsync, which is no work.
    m_connections << QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                                      [this] { m_frameStartUs = m_clock.nsecsElapsed() / 1000; }, Qt::DirectConnection);
    m_connections << QObject::connect(window, &QQuickWindow::afterRendering, window, [this] {
        if (m_frameStartUs < 0)
            return;
        const FrameTiming t{m_frameStartUs, m_clock.nsecsElapsed() / 1000};
        m_frameStartUs = -1;
        // The render thread reports; the summary is made on the UI thread.
        QMetaObject::invokeMethod(qApp, [this, t] { onFrameTimings({t}); }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    logInfo(QStringLiteral("perf"), QStringLiteral("монитор кадров включён (бюджет 16.7мс/60Гц)"));
}

void FrameMonitor::onFrameTimings(const QList<FrameTiming> &timings)
{
    for (const FrameTiming &t : timings) {
        const double ms = double(t.rasterFinishUs - t.vsyncStartUs) / 1000.0;
        m_durations.append(ms);
        if (ms > kBudgetMs)
            ++m_jankCount;
        if (ms > m_maxMs)
            m_maxMs = ms;
    }
    if (m_durations.size() >= kSummaryFrames)
        reportFrameStats();
}

QString FrameMonitor::reportFrameStats()
{
    const qsizetype n = m_durations.size();
    if (n == 0)
        return {};
    QList<double> sorted = m_durations;
    std::sort(sorted.begin(), sorted.end());
    const double jank = double(m_jankCount) * 100.0 / double(n);
    auto pct = [&](double p) { return sorted.at(qsizetype(std::round(p / 100.0 * double(n - 1)))); };
    const double p50 = pct(50), p90 = pct(90), p99 = pct(99);
    const QString text = QString::number(n) + QStringLiteral(" к · янк ") + QString::number(jank, 'f', 0) + QStringLiteral("% · p50 ") +
                         QString::number(p50, 'f', 1) + QStringLiteral(" · p90 ") + QString::number(p90, 'f', 1) + QStringLiteral(" · p99 ") +
                         QString::number(p99, 'f', 1) + QStringLiteral(" · макс ") + QString::number(m_maxMs, 'f', 0) + QStringLiteral("мс");
    const QDateTime now = Clock::instance().now();
    if ((jank >= 25 || p99 > 32) && (!m_lastLoggedAt || m_lastLoggedAt->msecsTo(now) >= 60'000)) {
        m_lastLoggedAt = now;
        logInfo(QStringLiteral("perf"), text);
    }
    debugLine(QStringLiteral("TRVPERF ") + text);
    m_durations.clear();
    m_jankCount = 0;
    m_maxMs = 0;
    return text;
}

void reportSpan(const QString &label, qint64 ms)
{
    if (ms < 50)
        return;
    const QString text = label + QLatin1Char(' ') + QString::number(ms) + QStringLiteral(" мс");
    logInfo(QStringLiteral("perf"), QStringLiteral("долго: ") + text);
    FrameMonitor::instance().debugLine(QStringLiteral("TRVSPAN ") + text);
}

QCoro::Task<void> measureSpan(QString label, QCoro::Task<void> step)
{
    QElapsedTimer timer;
    timer.start();
    std::exception_ptr error;
    try {
        co_await std::move(step);
    } catch (...) {
        error = std::current_exception();
    }
    reportSpan(label, timer.elapsed());
    if (error)
        std::rethrow_exception(error);
}

} // namespace tarvolen
