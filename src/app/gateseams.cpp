#include "gateseams.h"

#include "platform/prefs.h"

#include <QProcessEnvironment>

namespace tarvolen {

QCoro::Task<bool> isSetupDone() { co_return Prefs::instance().boolean(QStringLiteral("acc_setup"), false); }

QCoro::Task<bool> isLegalAccepted()
{
    const QString v = Prefs::instance().string(QStringLiteral("legal_accept_version"));
    co_return !v.isNull() && v == kLegalEdition;
}

AccountFacts &AccountFacts::instance()
{
    static AccountFacts facts;
    return facts;
}

bool isRemoteSession()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"SSH_CONNECTION", "XRDP_SESSION", "REMOTE_DESKTOP_SESSION"})
        if (!env.value(QString::fromLatin1(name)).isEmpty())
            return true;
    return false;
}

} // namespace tarvolen
