#include "loginsecuritystate.h"

#include "autolocksettings.h"
#include "diagnostics/log/detached.h"
#include "time/screensaversettings.h"

namespace tarvolen {

LoginSecurityScreenState::LoginSecurityScreenState(QObject *parent)
    : QObject(parent)
    , m_autoLockEnabled(AutoLockSettings::instance().autoLockEnabled)
    , m_autoLockMinutes(AutoLockSettings::instance().autoLockMinutes)
    , m_screensaverEnabled(ScreensaverSettings::instance().screensaverEnabled)
    , m_screensaverMinutes(ScreensaverSettings::instance().screensaverMinutes)
{
}

QString LoginSecurityScreenState::screensaverWarningText() const
{
    return QStringLiteral("Авто-блокировка наступает раньше (%1 мин), поэтому заставка не успеет показаться. Дай ей время меньше.")
        .arg(m_autoLockMinutes);
}

QVariantList LoginSecurityScreenState::autoLockChoices() { return {3, 5, 10, 15, 30}; }
QVariantList LoginSecurityScreenState::screensaverChoices() { return {1, 2, 3, 5, 10}; }

void LoginSecurityScreenState::selectAutoLockMinutes(int minutes)
{
    m_autoLockMinutes = minutes;
    Q_EMIT changed();
    setAutoLockMinutes(minutes);
}

void LoginSecurityScreenState::toggleAutoLock(bool enabled)
{
    m_autoLockEnabled = enabled;
    Q_EMIT changed();
    setAutoLockEnabled(enabled);
}

void LoginSecurityScreenState::selectScreensaverMinutes(int minutes)
{
    m_screensaverMinutes = minutes;
    Q_EMIT changed();
    runDetached(saveScreensaverMinutes(minutes), QStringLiteral("settings"));
}

void LoginSecurityScreenState::toggleScreensaver(bool enabled)
{
    m_screensaverEnabled = enabled;
    Q_EMIT changed();
    runDetached(saveScreensaverEnabled(enabled), QStringLiteral("settings"));
}

} // namespace tarvolen
