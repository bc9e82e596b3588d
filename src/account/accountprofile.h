#pragma once

#include <QCoroTask>
#include <QString>

namespace tarvolen {

// The local account: who the user is on this device.
struct AccountProfile
{
    QString company;
    QString id;
    QString login;
    QString owner;
    QString password; // "" sets no lock
    QString photo;
    QString type; // "owner" or "employee"
};

// Stores the password record first, then the profile preferences, and
// acc_setup last: a refused keyring (SecureStoreError) leaves the setup
// unfinished rather than finished without the lock that was asked for.
// Without a password and without any key store the profile is saved all the
// same (kKeylessNoLockPref).
QCoro::Task<void> saveAccountProfile(AccountProfile profile);

} // namespace tarvolen
