#include "accountprofile.h"

#include "apppassword.h"
#include "platform/prefs.h"
#include "platform/securestore.h"

namespace tarvolen {

QCoro::Task<void> saveAccountProfile(AccountProfile profile)
{
    std::exception_ptr refused;
    try {
        QCoro::Task<void> storing = setAppPassword(profile.password);
        co_await std::move(storing);
    } catch (const SecureStoreError &) {
        refused = std::current_exception();
    }
    Prefs &p = Prefs::instance();
    if (refused) {
        // No lock asked for on a computer with no key store: no record can
        // exist there, so there is nothing to clear and nothing to lock with.
        const bool noStore = co_await SecureStore::instance().readiness() == KeyStoreReadiness::Missing;
        if (!profile.password.isEmpty() || !noStore)
            std::rethrow_exception(refused);
        p.setValue(kKeylessNoLockPref, true);
    }
    p.setValue(QStringLiteral("acc_type"), profile.type);
    p.setValue(QStringLiteral("acc_id"), profile.id);
    p.setValue(QStringLiteral("acc_login"), profile.login);
    p.setValue(QStringLiteral("acc_owner"), profile.owner);
    p.setValue(QStringLiteral("acc_company"), profile.company);
    p.setValue(QStringLiteral("acc_photo"), profile.photo);
    p.setValue(QStringLiteral("acc_setup"), true);
}

} // namespace tarvolen
