#pragma once

#include <QCoroTask>

namespace tarvolen {

// When the idle screensaver comes up. Loaded by the start gate; the login
// security screen changes it.
struct ScreensaverSettings
{
    static constexpr bool kDefaultEnabled = true;
    static constexpr int kDefaultMinutes = 3;
    bool screensaverEnabled = kDefaultEnabled;
    int screensaverMinutes = kDefaultMinutes;

    static ScreensaverSettings &instance();
};

QCoro::Task<void> loadScreensaverPrefs();
// Each takes effect at once, then is stored.
QCoro::Task<void> saveScreensaverEnabled(bool enabled);
QCoro::Task<void> saveScreensaverMinutes(int minutes);

} // namespace tarvolen
