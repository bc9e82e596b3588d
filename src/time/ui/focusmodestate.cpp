#include "focusmodestate.h"

#include "platform/sleepwatch.h"

#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/apperror.h"
#include "platform/errortext.h"
#include "platform/clock.h"

#include <QPointer>

namespace tarvolen {

namespace {
const QString kFocusTag = QStringLiteral("track");
} // namespace

FocusModeState::FocusModeState(QObject *parent)
    : QObject(parent)
    , m_exitHookName(QStringLiteral("focus-") + QString::number(quintptr(this), 16))
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &FocusModeState::tick);
    connect(&Lifecycle::instance(), &Lifecycle::stateChanged, this, &FocusModeState::onLifecycle);
    connect(&SleepWatch::instance(), &SleepWatch::resumed, this, &FocusModeState::stopForSleep);
}

FocusModeState::~FocusModeState()
{
    // The page goes while the focus runs (the lock replaced the shell): the
    // time is kept as if "Завершить" had been pressed.
    if (running())
        finishNow(Clock::instance().now());
    if (m_exitHook)
        ExitHooks::instance().remove(m_exitHookName);
}

void FocusModeState::setOrderId(qint64 id)
{
    if (id == m_target.orderId)
        return;
    m_target.orderId = id;
    Q_EMIT orderChanged();
}

void FocusModeState::setOrderTitle(const QString &t)
{
    if (t == m_orderTitle)
        return;
    m_orderTitle = t;
    Q_EMIT orderChanged();
}

void FocusModeState::setStageIndex(int i)
{
    const std::optional<int> v = i >= 0 ? std::optional<int>(i) : std::nullopt;
    if (v == m_target.stageIndex)
        return;
    m_target.stageIndex = v;
    Q_EMIT orderChanged();
}

void FocusModeState::setStageTitle(const QString &t)
{
    // The opener passes none instead of an empty text.
    const QString v = t.isEmpty() ? QString() : t;
    if (v == m_target.stageTitle && v.isNull() == m_target.stageTitle.isNull())
        return;
    m_target.stageTitle = v;
    Q_EMIT orderChanged();
}

void FocusModeState::setMemberName(const QString &n)
{
    const QString v = n.isEmpty() ? QString() : n;
    if (v == m_target.memberName && v.isNull() == m_target.memberName.isNull())
        return;
    m_target.memberName = v;
    Q_EMIT orderChanged();
}

QString FocusModeState::orderLine() const
{
    if (m_target.stageTitle.isEmpty())
        return m_orderTitle;
    return m_orderTitle + QStringLiteral(" · ") + m_target.stageTitle;
}

qint64 FocusModeState::remainingMillis() const
{
    if (!running())
        return qint64(m_minutes) * 60'000;
    return std::max<qint64>(0, Clock::instance().now().msecsTo(m_endsAt));
}

QString FocusModeState::statusText() const
{
    if (!running())
        return QStringLiteral("Выберите длительность и начните");
    if (m_interruptions == 0)
        return QStringLiteral("Глубокая работа. Не отвлекайтесь.");
    return QStringLiteral("Вернитесь в глубину");
}

QString FocusModeState::interruptedText() const
{
    if (!running() || m_interruptions == 0)
        return {};
    return QStringLiteral("Фокус прерывался: ") + QString::number(m_interruptions);
}

QString FocusModeState::actionLabel() const
{
    return running() ? QStringLiteral("Завершить") : QStringLiteral("Начать фокус");
}

void FocusModeState::chooseMinutes(int minutes)
{
    if (running() || (minutes != 15 && minutes != 25 && minutes != 45) || minutes == m_minutes)
        return;
    m_minutes = minutes;
    Q_EMIT minutesChanged();
    Q_EMIT clockChanged();
}

void FocusModeState::setRunning(const QDateTime &startedAt, const QDateTime &endsAt)
{
    m_startedAt = startedAt;
    m_endsAt = endsAt;
    followExitHook();
    Q_EMIT runningChanged();
    Q_EMIT clockChanged();
    Q_EMIT statusChanged();
}

void FocusModeState::followExitHook()
{
    if (running() && !m_exitHook) {
        m_exitHook = true;
        ExitHooks::instance().add(m_exitHookName, [this] {
            m_exitHook = false;
            finishNow(Clock::instance().now());
        });
    } else if (!running() && m_exitHook) {
        m_exitHook = false;
        ExitHooks::instance().remove(m_exitHookName);
    }
}

void FocusModeState::startFocus()
{
    if (running() || m_finishing)
        return;
    const QDateTime now = Clock::instance().now();
    m_interruptions = 0;
    m_backgroundSince = {};
    Q_EMIT interruptionsChanged();
    setRunning(now, now.addSecs(qint64(m_minutes) * 60));
    m_ticker.start();
}

void FocusModeState::primaryAction()
{
    if (running())
        runDetached(finishFocus(false), kFocusTag);
    else
        startFocus();
}

void FocusModeState::closeAction()
{
    if (running())
        runDetached(finishFocus(false), kFocusTag);
    else if (!m_finishing)
        Q_EMIT finished(0);
}

void FocusModeState::backAction()
{
    if (running())
        runDetached(finishFocus(false), kFocusTag);
    else if (!m_finishing)
        Q_EMIT leftWithoutResult();
}

void FocusModeState::tick()
{
    if (!running())
        return;
    if (remainingMillis() <= 0) {
        runDetached(finishFocus(true), kFocusTag);
        return;
    }
    Q_EMIT clockChanged();
}

void FocusModeState::onLifecycle(Lifecycle::State state)
{
    if (!running())
        return;
    if (state == Lifecycle::Hidden || state == Lifecycle::Paused) {
        if (!m_backgroundSince.isValid())
            m_backgroundSince = Clock::instance().now();
    } else if (state == Lifecycle::Resumed && m_backgroundSince.isValid()) {
        m_backgroundSince = {};
        ++m_interruptions;
        Q_EMIT interruptionsChanged();
        Q_EMIT statusChanged();
    }
}

QCoro::Task<void> FocusModeState::finishFocus(bool completed)
{
    // A tick that runs out while "Завершить" is pressed finishes once.
    if (m_finishing)
        co_return;
    m_finishing = true;
    m_ticker.stop();
    const QDateTime startedAt = m_startedAt;
    const bool started = running();
    const QDateTime now = Clock::instance().now();
    const FocusTarget target = m_target;
    const int interruptions = m_interruptions;
    const int minutes = m_minutes;
    setRunning({}, {});
    QPointer<FocusModeState> self(this);
    FocusOutcome outcome;
    if (started) {
        outcome = focusOutcome(minutes, startedAt, now, completed);
        std::exception_ptr error;
        try {
            // Only locals past this await: the page may be gone when it resumes.
            const std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
            writeFocusOn(*db, outcome, target, interruptions, now);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            logWarn(kFocusTag, QStringLiteral("фокус не записался: ") + errorText(error));
            if (self)
                self->m_finishing = false;
            co_return;
        }
    }
    if (!self)
        co_return;
    m_finishing = false;
    Q_EMIT finished(int(outcome.creditedMinutes));
}

void FocusModeState::finishNow(const QDateTime &at)
{
    if (!running())
        return;
    m_ticker.stop();
    const FocusOutcome outcome = focusOutcome(m_minutes, m_startedAt, at, false);
    const int interruptions = m_interruptions;
    setRunning({}, {});
    const std::shared_ptr<Database> db = DatabaseService::instance().openDatabaseIfReady();
    if (!db) {
        logWarn(kFocusTag, QStringLiteral("фокус не записался: база закрыта"));
        return;
    }
    try {
        writeFocusOn(*db, outcome, m_target, interruptions, at);
    } catch (...) {
        logWarn(kFocusTag, QStringLiteral("фокус не записался: ") + errorText(std::current_exception()));
    }
}

void FocusModeState::stopForSleep(const QDateTime &sleptAt)
{
    if (!running() || sleptAt >= m_endsAt)
        return;
    const qint64 credited = focusOutcome(m_minutes, m_startedAt, sleptAt, false).creditedMinutes;
    finishNow(sleptAt);
    Q_EMIT finished(int(credited));
}

} // namespace tarvolen
