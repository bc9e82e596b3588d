#include "screensaversettings.h"

#include "platform/prefs.h"

namespace tarvolen {

namespace {
const QString kScreensaverEnabledPref = QStringLiteral("idle_screensaver_enabled");
const QString kScreensaverMinutesPref = QStringLiteral("idle_screensaver_minutes");
} // namespace

ScreensaverSettings &ScreensaverSettings::instance()
{
    static ScreensaverSettings settings;
    return settings;
}

QCoro::Task<void> loadScreensaverPrefs()
{
    Prefs &prefs = Prefs::instance();
    ScreensaverSettings &s = ScreensaverSettings::instance();
    s.screensaverEnabled = prefs.boolean(kScreensaverEnabledPref, ScreensaverSettings::kDefaultEnabled);
    s.screensaverMinutes = int(prefs.integer(kScreensaverMinutesPref, ScreensaverSettings::kDefaultMinutes));
    co_return;
}

QCoro::Task<void> saveScreensaverEnabled(bool enabled)
{
    ScreensaverSettings::instance().screensaverEnabled = enabled;
    Prefs::instance().setValue(kScreensaverEnabledPref, enabled);
    co_return;
}

QCoro::Task<void> saveScreensaverMinutes(int minutes)
{
    ScreensaverSettings::instance().screensaverMinutes = minutes;
    Prefs::instance().setValue(kScreensaverMinutesPref, minutes);
    co_return;
}

} // namespace tarvolen
