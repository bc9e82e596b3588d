#include "appgatestate.h"

#include "account/autolocksettings.h"
#include "data/backupservice.h"
#include "diagnostics/log/logservice.h"
#include "gateseams.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"
#include "platform/prefs.h"
#include "platform/screenlock.h"
#include "shell/windowtrayservice.h"
#include "startupchain.h"
#include "time/screensaversettings.h"

#include <algorithm>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <utility>

namespace tarvolen {

QString chooseGatePhase(const GateFlags &f)
{
    if (f.failed)
        return QStringLiteral("error");
    if (f.loading)
        return QStringLiteral("loading");
    if (!f.introSeen)
        return QStringLiteral("intro");
    if (!f.setupDone)
        return QStringLiteral("setup");
    if (f.hasPassword && !f.unlocked)
        return QStringLiteral("lock");
    if (!f.needLegal)
        return QStringLiteral("root");
    return QStringLiteral("legal");
}

AppGateState::AppGateState(QObject *parent)
    : QObject(parent)
    , m_lastActivity(Clock::instance().now())
{
    connect(&Lifecycle::instance(), &Lifecycle::stateChanged, this, [this](Lifecycle::State s) {
        const bool fg = !(s == Lifecycle::Hidden || s == Lifecycle::Paused);
        if (fg != m_foreground) {
            m_foreground = fg;
            Q_EMIT foregroundChanged();
        }
        if (!fg && AutoLockSettings::instance().autoLockEnabled)
            lockNow();
    });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_idleTimer.setInterval(kIdleCheckMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &AppGateState::checkIdle);
    m_idleTimer.start();
    // Started after the creating code has set its properties.
    QTimer::singleShot(0, this, [this] {
        if (m_autoStart)
            start();
    });
}

AppGateState::~AppGateState()
{
    *m_alive = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QString AppGateState::logPath() const { return LogService::instance().logFile(); }

void AppGateState::setMinimumBootMs(int ms)
{
    if (ms == m_minimumBootMs)
        return;
    m_minimumBootMs = ms;
    Q_EMIT minimumBootMsChanged();
}

void AppGateState::setAutoStart(bool on)
{
    if (on == m_autoStart)
        return;
    m_autoStart = on;
    Q_EMIT autoStartChanged();
}

void AppGateState::setIdleCheckMs(int ms)
{
    if (ms == m_idleTimer.interval())
        return;
    m_idleTimer.start(ms);
    Q_EMIT idleCheckMsChanged();
}

void AppGateState::start()
{
    if (m_started)
        return;
    m_started = true;
    runStartGate();
}

void AppGateState::apply()
{
    const QString next = chooseGatePhase(m_flags);
    if (next == m_phase)
        return;
    m_phase = next;
    Q_EMIT phaseChanged();
}

void AppGateState::fail(const QString &reason, bool database)
{
    m_errorText = reason;
    m_databaseError = database;
    m_flags.failed = true;
    logError(QStringLiteral("gate"), QStringLiteral("запуск не завершился: ") + reason);
    m_phase.clear();
    apply();
}

void AppGateState::pageFailed(const QString &detail)
{
    logError(QStringLiteral("gate"), QStringLiteral("экран не собрался: ") + detail);
    fail(QStringLiteral("Экран приложения не загрузился — переустановите приложение. Подробности в журнале."), false);
}

QCoro::Task<void> AppGateState::runStartGate()
{
    const auto alive = m_alive;
    QElapsedTimer shown;
    shown.start();
    GateFlags f;
    try {
        f.introSeen = Prefs::instance().boolean(QStringLiteral("intro_seen"), false);
        f.setupDone = co_await isSetupDone();
        f.hasPassword = co_await hasAppPassword();
        co_await loadAutoLockSettings();
        co_await loadScreensaverPrefs();
        // The terms are accepted during the setup, so only a finished setup asks again.
        f.needLegal = f.setupDone ? !(co_await isLegalAccepted()) : false;
        co_await ServicesReady::instance().wait();
    } catch (const std::exception &e) {
        if (!*alive)
            co_return;
        const ServicesReady &ready = ServicesReady::instance();
        fail(ready.failed() ? ready.errorText() : tarvolen::errorText(e), ready.databaseFailed());
        co_return;
    }
    if (!*alive)
        co_return;
    const qint64 rest = m_minimumBootMs - shown.elapsed();
    m_bootWaitMs = std::max<qint64>(rest, 0);
    if (rest > 0) {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(int(rest));
        co_await wait;
    }
    if (!*alive)
        co_return;
    m_lastActivity = Clock::instance().now();
    f.loading = false;
    f.unlocked = !f.hasPassword;
    m_flags = f;
    m_errorText.clear();
    m_databaseError = false;
    apply();
}

void AppGateState::markIntroSeen()
{
    Prefs::instance().setValue(QStringLiteral("intro_seen"), true);
    m_flags.introSeen = true;
    apply();
}

void AppGateState::setupCompleted() { setupCompletedTask(); }

QCoro::Task<void> AppGateState::setupCompletedTask()
{
    const auto alive = m_alive;
    const bool password = co_await hasAppPassword();
    Prefs::instance().setValue(QStringLiteral("tutorial_pending"), true);
    // A setup that took no consent (a key sign-in) meets the notice now, not
    // only at the next start.
    const bool accepted = co_await isLegalAccepted();
    if (!*alive)
        co_return;
    m_flags.setupDone = true;
    m_flags.needLegal = !accepted;
    m_flags.hasPassword = password;
    m_flags.unlocked = !password;
    apply();
}

void AppGateState::setScreensaverShown(bool shown)
{
    ScreenLock::instance().setAppScreensaver(shown);
    if (shown == m_screensaverShown)
        return;
    m_screensaverShown = shown;
    Q_EMIT screensaverShownChanged();
}

void AppGateState::unlock()
{
    m_lastActivity = Clock::instance().now();
    if (std::exchange(m_screensaverShown, false))
        Q_EMIT screensaverShownChanged();
    ScreenLock::instance().setAppScreensaver(false);
    m_flags.unlocked = true;
    apply();
}

void AppGateState::legalAccepted()
{
    m_flags.needLegal = false;
    apply();
}

void AppGateState::retry() { retryTask(); }

QCoro::Task<void> AppGateState::retryTask()
{
    if (!m_flags.failed)
        co_return;
    m_flags = GateFlags{};
    m_phase.clear();
    apply();
    ServicesReady::instance().retry();
    co_await runStartGate();
}

void AppGateState::restoreFromBackup(const QUrl &file)
{
    restoreFromBackupTask(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

QCoro::Task<void> AppGateState::restoreFromBackupTask(QString path)
{
    const auto alive = m_alive;
    std::optional<QString> problem;
    try {
        problem = co_await BackupService::instance().restoreFromFile(path);
    } catch (const std::exception &e) {
        problem = tarvolen::errorText(e);
    }
    if (!*alive)
        co_return;
    if (problem) {
        m_errorText = *problem;
        Q_EMIT phaseChanged();
        co_return;
    }
    logInfo(QStringLiteral("gate"), QStringLiteral("база восстановлена из копии, запуск повторяется"));
    retry();
}

void AppGateState::noteActivity()
{
    m_lastActivity = Clock::instance().now();
}

void AppGateState::wakeFromIdle()
{
    m_lastActivity = Clock::instance().now();
    setScreensaverShown(false);
}

void AppGateState::lockNow()
{
    if (m_flags.setupDone && m_flags.hasPassword && m_flags.unlocked) {
        m_flags.unlocked = false;
        if (std::exchange(m_screensaverShown, false))
            Q_EMIT screensaverShownChanged();
        ScreenLock::instance().setAppScreensaver(false);
        apply();
    }
}

void AppGateState::checkIdle()
{
    if (!m_flags.setupDone || !m_flags.unlocked || m_flags.loading)
        return;
    const qint64 idleMs = m_lastActivity.msecsTo(Clock::instance().now());
    const AutoLockSettings &lock = AutoLockSettings::instance();
    if (lock.autoLockEnabled && m_flags.hasPassword && idleMs >= qint64(lock.autoLockMinutes) * 60000) {
        lockNow();
        return;
    }
    const ScreensaverSettings &saver = ScreensaverSettings::instance();
    if (!saver.screensaverEnabled || m_screensaverShown)
        return;
    // The compact always-on-top window never gets the screensaver.
    if (WindowTrayService::instance().compactMode())
        return;
    if (idleMs >= qint64(saver.screensaverMinutes) * 60000)
        setScreensaverShown(true);
}

bool AppGateState::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The key that wakes the screensaver is its own: its press, repeats and
    // release, and the shortcut it would trigger, never reach the hidden screen.
    if (m_screensaverShown && type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (m_wakingKey != 0 && key->key() == m_wakingKey) {
        if (type == QEvent::KeyRelease) {
            if (!key->isAutoRepeat() && watched->isWindowType())
                m_wakingKey = 0;
            return true;
        }
        if (key->isAutoRepeat()) {
            event->accept();
            return true;
        }
        // A fresh press of it (its release went elsewhere) is an ordinary key again.
        m_wakingKey = 0;
    }
    // Every other key counts as activity, seen once on its way to the window, and passes.
    if (type == QEvent::KeyPress && watched->isWindowType()) {
        if (m_screensaverShown) {
            m_wakingKey = key->key() != 0 ? key->key() : -1;
            wakeFromIdle();
            if (m_wakingKey == -1)
                m_wakingKey = 0;
            return true;
        }
        m_lastActivity = Clock::instance().now();
    }
    return false;
}

} // namespace tarvolen
