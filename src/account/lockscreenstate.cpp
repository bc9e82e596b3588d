#include "lockscreenstate.h"

#include "apppassword.h"
#include "diagnostics/log/logservice.h"
#include "platform/biometric.h"
#include "ui/motion.h"
#include "ui/taglines.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tarvolen {

LockScreenState::LockScreenState(QObject *parent)
    : QObject(parent)
    , m_tagline(taglines().first())
{
    m_inputReadyTimer.setSingleShot(true);
    connect(&m_inputReadyTimer, &QTimer::timeout, this, [this] {
        m_inputReady = true;
        Q_EMIT changed();
    });
    m_collapseTimer.setSingleShot(true);
    connect(&m_collapseTimer, &QTimer::timeout, this, &LockScreenState::collapseIfIdle);
    connect(&m_countdownTimer, &QTimer::timeout, this, [this] {
        m_throttleLeft -= std::chrono::milliseconds(1000);
        updateThrottleText();
    });
    connect(&m_taglineTimer, &QTimer::timeout, this, [this] {
        m_tagline = pickNextTagline(m_tagline);
        Q_EMIT taglineChanged();
    });
}

LockScreenState::~LockScreenState()
{
    *m_alive = false;
    if (m_window)
        m_window->removeEventFilter(this);
}

void LockScreenState::watch(QQuickItem *screen)
{
    if (!screen)
        return;
    connect(screen, &QQuickItem::windowChanged, this, &LockScreenState::watchWindow, Qt::UniqueConnection);
    watchWindow(screen->window());
}

void LockScreenState::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool LockScreenState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            revealPasswordPanel();
            break;
        default:
            break;
        }
    }
    return false;
}

void LockScreenState::setObscurePassword(bool on)
{
    if (on == m_obscure)
        return;
    m_obscure = on;
    Q_EMIT changed();
}

int LockScreenState::throttleSeconds(std::chrono::milliseconds left)
{
    return left.count() < 1 ? 0 : int((left.count() + 999) / 1000);
}

QString LockScreenState::buttonText() const
{
    if (throttled())
        return QStringLiteral("Подождите %1 с").arg(throttleSeconds(m_throttleLeft));
    if (m_checking)
        return QStringLiteral("Проверка…");
    return QStringLiteral("Войти");
}

void LockScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    loadBiometricState();
    restoreThrottle();
    if (!prefersReducedMotion()) {
        m_taglineTimer.setInterval(m_taglineMs);
        m_taglineTimer.start();
    }
    m_inputReadyTimer.setInterval(m_inputReadyMs);
    m_inputReadyTimer.start();
}

QCoro::Task<void> LockScreenState::loadBiometricState()
{
    const auto alive = m_alive;
    bool available = false;
    try {
        if (co_await Biometric::instance().deviceSupported())
            available = co_await Biometric::instance().canCheck();
    } catch (const std::exception &) {
        available = false;
    }
    if (!*alive || available == m_biometricAvailable)
        co_return;
    m_biometricAvailable = available;
    Q_EMIT changed();
}

QCoro::Task<void> LockScreenState::restoreThrottle()
{
    const auto alive = m_alive;
    const std::chrono::milliseconds left = co_await throttleRemaining();
    if (*alive && left.count() > 0)
        startThrottleCountdown(left);
}

void LockScreenState::startThrottleCountdown(std::chrono::milliseconds left)
{
    m_countdownTimer.stop();
    m_throttleLeft = left;
    updateThrottleText();
    if (throttled()) {
        m_countdownTimer.setInterval(m_countdownTickMs);
        m_countdownTimer.start();
    }
}

void LockScreenState::updateThrottleText()
{
    if (throttled()) {
        m_message = QStringLiteral("Слишком много попыток. Подождите %1 с").arg(throttleSeconds(m_throttleLeft));
    } else {
        m_countdownTimer.stop();
        m_throttleLeft = std::chrono::milliseconds(0);
        m_message.clear();
    }
    Q_EMIT changed();
}

void LockScreenState::revealPasswordPanel()
{
    if (m_unlocking || !m_inputReady || throttled())
        return;
    if (m_panelExpanded) {
        restartCollapseTimer();
        return;
    }
    m_panelExpanded = true;
    Q_EMIT changed();
    restartCollapseTimer();
    Q_EMIT focusPasswordRequested();
}

void LockScreenState::restartCollapseTimer()
{
    m_collapseTimer.setInterval(m_collapseMs);
    m_collapseTimer.start();
}

void LockScreenState::collapseIfIdle()
{
    if (!m_panelExpanded || !m_password.isEmpty())
        return;
    m_panelExpanded = false;
    Q_EMIT collapsed();
    Q_EMIT changed();
}

void LockScreenState::passwordEdited(const QString &text)
{
    if (text == m_password)
        return;
    m_password = text;
    if (!m_message.isEmpty() && !throttled()) {
        m_message.clear();
        Q_EMIT changed();
    }
}

void LockScreenState::submitPassword() { submitPasswordTask(); }

QCoro::Task<void> LockScreenState::submitPasswordTask()
{
    if (m_checking || throttled() || m_unlocking)
        co_return;
    const auto alive = m_alive;
    m_checking = true;
    Q_EMIT changed();
    const QString typed = m_password;
    bool opened = false;
    try {
        QCoro::Task<bool> checking = checkAppPassword(typed);
        opened = co_await std::move(checking);
    } catch (const std::exception &e) {
        // A locked keyring: nothing was checked or counted; the user can open it and retry.
        logWarn(QStringLiteral("lock"), QStringLiteral("пароль не проверен: ") + QString::fromUtf8(e.what()));
        if (!*alive)
            co_return;
        m_checking = false;
        m_message = QStringLiteral("Хранилище ключей недоступно — откройте его и повторите");
        Q_EMIT changed();
        co_return;
    }
    if (!*alive)
        co_return;
    if (opened) {
        finishUnlock();
        co_return;
    }
    const std::chrono::milliseconds left = co_await throttleRemaining();
    if (!*alive)
        co_return;
    m_checking = false;
    if (left.count() < 1) {
        m_message = QStringLiteral("Неверный пароль");
        Q_EMIT changed();
    } else {
        startThrottleCountdown(left);
    }
}

void LockScreenState::finishUnlock()
{
    if (prefersReducedMotion() || Motion::instance().animationsDisabled()) {
        Q_EMIT unlocked();
        return;
    }
    m_collapseTimer.stop();
    m_countdownTimer.stop();
    m_taglineTimer.stop();
    m_unlocking = true;
    Q_EMIT changed();
    Q_EMIT exitStarted();
}

void LockScreenState::exitFinished()
{
    if (m_unlocking)
        Q_EMIT unlocked();
}

} // namespace tarvolen
