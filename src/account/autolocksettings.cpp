#include "autolocksettings.h"

#include "platform/prefs.h"

namespace tarvolen {

namespace {
const QString kAutoLockEnabledPref = QStringLiteral("auto_lock_enabled");
const QString kAutoLockMinutesPref = QStringLiteral("auto_lock_minutes");
} // namespace

AutoLockSettings &AutoLockSettings::instance()
{
    static AutoLockSettings settings;
    return settings;
}

QCoro::Task<void> loadAutoLockSettings()
{
    Prefs &prefs = Prefs::instance();
    AutoLockSettings &s = AutoLockSettings::instance();
    s.autoLockEnabled = prefs.boolean(kAutoLockEnabledPref, AutoLockSettings::kDefaultEnabled);
    s.autoLockMinutes = int(prefs.integer(kAutoLockMinutesPref, AutoLockSettings::kDefaultMinutes));
    co_return;
}

void setAutoLockMinutes(int minutes)
{
    AutoLockSettings::instance().autoLockMinutes = minutes;
    Prefs::instance().setValue(kAutoLockMinutesPref, minutes);
}

void setAutoLockEnabled(bool enabled)
{
    AutoLockSettings::instance().autoLockEnabled = enabled;
    Prefs::instance().setValue(kAutoLockEnabledPref, enabled);
}

} // namespace tarvolen
