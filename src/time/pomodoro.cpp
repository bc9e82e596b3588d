#include "pomodoro.h"

#include "dayjournal.h"
#include "worksessions.h"

#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/errortext.h"
#include "platform/clock.h"
#include "platform/prefs.h"

namespace tarvolen {

namespace {
constexpr qint64 kMicrosPerMinute = 60'000'000;
const QString kPomodoroTag = QStringLiteral("pomodoro");
const QString kNotWritten = QStringLiteral("время не записалось: ");
const QString kExitHook = QStringLiteral("pomodoro");
} // namespace

QString pomodoroPhaseName(PomodoroPhase phase)
{
    switch (phase) {
    case PomodoroPhase::Idle: return QStringLiteral("Готов");
    case PomodoroPhase::Work: return QStringLiteral("Работа");
    case PomodoroPhase::ShortBreak: return QStringLiteral("Короткий перерыв");
    case PomodoroPhase::LongBreak: return QStringLiteral("Длинный перерыв");
    }
    return {};
}

qint64 phaseLengthMicros(const PomodoroConfig &config, PomodoroPhase phase)
{
    switch (phase) {
    case PomodoroPhase::Idle: return 0;
    case PomodoroPhase::Work: return qint64(config.workMinutes) * kMicrosPerMinute;
    case PomodoroPhase::ShortBreak: return qint64(config.shortBreakMinutes) * kMicrosPerMinute;
    case PomodoroPhase::LongBreak: return qint64(config.longBreakMinutes) * kMicrosPerMinute;
    }
    return 0;
}

qint64 remainingSeconds(const PomodoroState &s, const QDateTime &at)
{
    if (!s.endsAt.isValid())
        return 0;
    const qint64 ms = at.msecsTo(s.endsAt);
    return ms > 0 ? ms / 1000 : 0;
}

QString pomodoroClockText(const PomodoroState &s, const PomodoroConfig &config, const QDateTime &at)
{
    const qint64 secs = s.running() ? remainingSeconds(s, at) : qint64(config.workMinutes) * 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(secs / 60) + QLatin1Char(':') + two(secs % 60);
}

bool phaseEnded(const PomodoroState &s, const QDateTime &at)
{
    return s.running() && at >= s.endsAt;
}

qint64 elapsedWorkSeconds(const PomodoroState &s, const QDateTime &at)
{
    if (!s.workRunning())
        return 0;
    return std::max<qint64>(0, s.lengthMicros / 1'000'000 - remainingSeconds(s, at));
}

double phaseProgress(const PomodoroState &s, const QDateTime &at)
{
    const qint64 total = s.lengthMicros / 1'000'000;
    if (total < 1 || !s.running())
        return 0.0;
    return std::clamp(double(total - remainingSeconds(s, at)) / double(total), 0.0, 1.0);
}

PomodoroState resetPomodoro(const PomodoroState &s)
{
    PomodoroState out;
    out.cycle = s.cycle;
    out.completed = s.completed;
    return out;
}

PomodoroState startPhase(const PomodoroState &s, const PomodoroConfig &config, PomodoroPhase phase, const QDateTime &at)
{
    if (phase == PomodoroPhase::Idle)
        return resetPomodoro(s);
    PomodoroState out = resetPomodoro(s);
    out.phase = phase;
    out.lengthMicros = phaseLengthMicros(config, phase);
    out.endsAt = at.addMSecs(out.lengthMicros / 1000);
    return out;
}

PomodoroState nextPhase(const PomodoroState &s, const PomodoroConfig &config, const QDateTime &at)
{
    if (s.phase == PomodoroPhase::Work) {
        const bool longBreak = s.cycle + 1 >= config.series;
        PomodoroState counted = s;
        counted.cycle = longBreak ? 0 : s.cycle + 1;
        counted.completed = s.completed + 1;
        return startPhase(counted, config, longBreak ? PomodoroPhase::LongBreak : PomodoroPhase::ShortBreak, at);
    }
    PomodoroState ready = resetPomodoro(s);
    ready.phase = PomodoroPhase::Work;
    return ready;
}

PomodoroState skipBreak(const PomodoroState &s)
{
    if (s.phase == PomodoroPhase::ShortBreak || s.phase == PomodoroPhase::LongBreak) {
        PomodoroState ready = resetPomodoro(s);
        ready.phase = PomodoroPhase::Work;
        return ready;
    }
    return resetPomodoro(s);
}

PomodoroService &PomodoroService::instance()
{
    static PomodoroService *service = new PomodoroService;
    return *service;
}

PomodoroService::PomodoroService()
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        runDetached([this] { return pomodoroTick(); }, kPomodoroTag);
    });
}

void PomodoroService::resetForTest()
{
    m_ticker.stop();
    m_state = {};
    m_tickCount = 0;
    m_config = {};
    m_targetOrderId.reset();
    m_targetTitle.clear();
    m_targetRevision = 0;
    ExitHooks::instance().remove(kExitHook);
    m_exitHook = false;
}

void PomodoroService::setState(const PomodoroState &s)
{
    if (s == m_state)
        return;
    m_state = s;
    followExitHook();
    Q_EMIT stateChanged();
}

// The exit path has something to write only while a work phase runs.
void PomodoroService::followExitHook()
{
    if (m_state.workRunning() && !m_exitHook) {
        m_exitHook = true;
        ExitHooks::instance().add(kExitHook, [this] {
            m_exitHook = false;
            stopOnExit();
        });
    } else if (!m_state.workRunning() && m_exitHook) {
        m_exitHook = false;
        ExitHooks::instance().remove(kExitHook);
    }
}

void PomodoroService::ensurePomodoroTicker()
{
    if (!m_ticker.isActive())
        m_ticker.start();
}

void PomodoroService::cancelPomodoroTicker() { m_ticker.stop(); }

QCoro::Task<void> PomodoroService::loadPomodoroConfig()
{
    try {
        const Prefs &prefs = Prefs::instance();
        const auto read = [&prefs](const QString &key, int fallback) {
            if (!prefs.contains(key))
                return fallback;
            bool ok = false;
            const int v = prefs.value(key).toInt(&ok);
            if (!ok)
                throw AppError(QStringLiteral("bad_pref"), key);
            return v;
        };
        const PomodoroConfig defaults;
        PomodoroConfig c;
        c.workMinutes = read(kPomodoroWorkKey, defaults.workMinutes);
        c.shortBreakMinutes = read(kPomodoroShortKey, defaults.shortBreakMinutes);
        c.longBreakMinutes = read(kPomodoroLongKey, defaults.longBreakMinutes);
        c.series = read(kPomodoroSeriesKey, defaults.series);
        if (c != m_config) {
            m_config = c;
            Q_EMIT configChanged();
        }
    } catch (...) {
    }
    co_return;
}

QCoro::Task<void> PomodoroService::savePomodoroConfig(PomodoroConfig config)
{
    if (config != m_config) {
        m_config = config;
        Q_EMIT configChanged();
    }
    Prefs &prefs = Prefs::instance();
    prefs.setValue(kPomodoroWorkKey, config.workMinutes);
    prefs.setValue(kPomodoroShortKey, config.shortBreakMinutes);
    prefs.setValue(kPomodoroLongKey, config.longBreakMinutes);
    prefs.setValue(kPomodoroSeriesKey, config.series);
    co_return;
}

void PomodoroService::startPomodoro(PomodoroPhase phase)
{
    setState(startPhase(m_state, m_config, phase, Clock::instance().now()));
    ensurePomodoroTicker();
}

// Each change below moves the state on before anything is written: a stop, a
// skip or a second tick that comes while the write awaits the database finds
// the phase already ended, so each phase is written once and a stop holds.
QCoro::Task<void> PomodoroService::pomodoroTick()
{
    const PomodoroState s = m_state;
    if (!s.running()) {
        cancelPomodoroTicker();
        co_return;
    }
    const QDateTime now = Clock::instance().now();
    if (phaseEnded(s, now)) {
        const PomodoroState next = nextPhase(s, m_config, now);
        setState(next);
        if (!next.running())
            cancelPomodoroTicker();
        ++m_tickCount;
        Q_EMIT tickCountChanged();
        // Measured at the scheduled end: a finished work phase books its full length.
        if (s.phase == PomodoroPhase::Work)
            co_await recordPomodoroTime(s, s.endsAt, now);
        co_return;
    }
    ++m_tickCount;
    Q_EMIT tickCountChanged();
}

QCoro::Task<void> PomodoroService::stopPomodoro()
{
    const PomodoroState s = m_state;
    const QDateTime now = Clock::instance().now();
    setState(resetPomodoro(s));
    cancelPomodoroTicker();
    co_await recordPomodoroTime(s, now, now);
}

QCoro::Task<void> PomodoroService::skipPomodoroPhase()
{
    const PomodoroState s = m_state;
    const QDateTime now = Clock::instance().now();
    const PomodoroState next = skipBreak(s);
    setState(next);
    if (!next.running())
        cancelPomodoroTicker();
    co_await recordPomodoroTime(s, now, now);
}

QCoro::Task<void> PomodoroService::stopForSleep(QDateTime sleptAt)
{
    const PomodoroState s = m_state;
    // A phase that had ended before the sleep is the ticker's: it books it whole.
    if (!s.workRunning() || phaseEnded(s, sleptAt))
        co_return;
    setState(resetPomodoro(s));
    cancelPomodoroTicker();
    co_await recordPomodoroTime(s, sleptAt, sleptAt);
}

void PomodoroService::stopOnExit()
{
    const PomodoroState s = m_state;
    if (!s.workRunning())
        return;
    const QDateTime now = Clock::instance().now();
    setState(resetPomodoro(s));
    cancelPomodoroTicker();
    const qint64 seconds = elapsedWorkSeconds(s, now);
    if (seconds <= 0)
        return;
    // Synchronous on the open handle: nothing after the exit path is awaited.
    const std::shared_ptr<Database> db = DatabaseService::instance().openDatabaseIfReady();
    if (!db) {
        logWarn(kPomodoroTag, kNotWritten + QStringLiteral("база закрыта"));
        return;
    }
    try {
        writeWork(*db, seconds, now);
    } catch (...) {
        logWarn(kPomodoroTag, kNotWritten + errorText(std::current_exception()));
    }
}

QCoro::Task<void> PomodoroService::recordPomodoroTime(PomodoroState ended, QDateTime at, QDateTime writtenAt)
{
    const qint64 seconds = elapsedWorkSeconds(ended, at);
    if (seconds <= 0)
        co_return;
    std::exception_ptr error;
    try {
        const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        writeWork(*db, seconds, writtenAt);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        logWarn(kPomodoroTag, kNotWritten + errorText(error));
}

void PomodoroService::writeWork(Database &db, qint64 seconds, const QDateTime &writtenAt) const
{
    if (seconds / 60 >= 1)
        addFocusMinutesOn(db, dayKey(writtenAt), seconds / 60);
    if (m_targetOrderId) {
        WorkSessionExtras extras;
        extras.endedAt = writtenAt;
        recordWorkSessionOn(db, *m_targetOrderId, seconds, QString(), extras);
    }
}

void PomodoroService::setPomodoroTarget(std::optional<qint64> orderId, const QString &title)
{
    m_targetOrderId = orderId;
    m_targetTitle = title;
    ++m_targetRevision;
    Q_EMIT targetChanged();
}

QCoro::Task<Rows> PomodoroService::listActiveOrdersForTime()
{
    const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    Rows rows = db->query(QStringLiteral("notes"), {QStringLiteral("id"), QStringLiteral("title")},
                          QStringLiteral("type = 'задача' AND deletedAt IS NULL AND (status IS NULL OR status NOT IN "
                                         "('Завершено','завершена','Отменено','отменена'))"),
                          {}, QStringLiteral("id DESC"), 40);
    co_return rows;
}

} // namespace tarvolen
