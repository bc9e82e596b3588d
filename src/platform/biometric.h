#pragma once

#include <QCoroTask>

namespace tarvolen {

// The platform's user verification (a fingerprint or face prompt). Linux has
// no prompt that confirms the user with a secret of this app's own, so the
// default answers "unavailable" and the lock screen offers the password only.
class Biometric
{
public:
    virtual ~Biometric() = default;
    virtual QCoro::Task<bool> deviceSupported();
    virtual QCoro::Task<bool> canCheck();

    static Biometric &instance();
    // Replace the process seam (tests); takes ownership. nullptr restores the default.
    static void setInstance(Biometric *biometric);
};

} // namespace tarvolen
