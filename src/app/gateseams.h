#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "account/apppassword.h"
#include "documents/legaldocuments.h"

namespace tarvolen {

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
