#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "account/apppassword.h"

namespace tarvolen {

inline const QString kLegalEdition = QStringLiteral("2026-08-02");
QCoro::Task<bool> isSetupDone();
QCoro::Task<bool> isLegalAccepted();

// The minimal intro, setup and legal pages store what their full screens will.
class GateActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The local profile exists and the current terms were accepted with it.
    Q_INVOKABLE static void finishSetup();
    Q_INVOKABLE static void acceptLegal();
};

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
