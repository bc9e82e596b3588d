#pragma once

#include <QCoroTask>
#include <QString>

namespace tarvolen {

inline const QString kLegalEdition = QStringLiteral("2026-08-02");
inline const QString kLockRecordKey = QStringLiteral("tarvolen_lock_cred_v1");

// Whether an app-lock password record exists. A keyring that does not answer
// counts as "yes": without it nobody can tell that the lock is off.
QCoro::Task<bool> hasAppPassword();
QCoro::Task<bool> isSetupDone();
QCoro::Task<bool> isLegalAccepted();

// What the start needs of the payload key and the backend client, until the
// account subsystem fills them in.
struct AccountFacts
{
    bool payloadKeyLoaded = false;
    bool backendInitialised = false;
    static AccountFacts &instance();
};

// Whether the process runs in a remote desktop session (SSH forwarding or an
// RDP/VNC session that says so in the environment).
bool isRemoteSession();

} // namespace tarvolen
