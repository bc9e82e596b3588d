#pragma once

#include <QCoroTask>

namespace tarvolen {

// When the unlocked app locks itself again: on minimising and after idle
// minutes. Loaded once at start; the login security screen changes it.
struct AutoLockSettings
{
    static constexpr bool kDefaultEnabled = true;
    static constexpr int kDefaultMinutes = 10;
    bool autoLockEnabled = kDefaultEnabled;
    int autoLockMinutes = kDefaultMinutes;

    static AutoLockSettings &instance();
};

QCoro::Task<void> loadAutoLockSettings();
// Each takes effect at once (the next idle check, the next minimising), then is stored.
void setAutoLockMinutes(int minutes);
void setAutoLockEnabled(bool enabled);

} // namespace tarvolen
