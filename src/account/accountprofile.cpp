#include "accountprofile.h"

#include "apppassword.h"
#include "platform/prefs.h"

namespace tarvolen {

QCoro::Task<void> saveAccountProfile(AccountProfile profile)
{
    QCoro::Task<void> storing = setAppPassword(profile.password);
    co_await std::move(storing);
    Prefs &p = Prefs::instance();
    p.setValue(QStringLiteral("acc_type"), profile.type);
    p.setValue(QStringLiteral("acc_id"), profile.id);
    p.setValue(QStringLiteral("acc_login"), profile.login);
    p.setValue(QStringLiteral("acc_owner"), profile.owner);
    p.setValue(QStringLiteral("acc_company"), profile.company);
    p.setValue(QStringLiteral("acc_photo"), profile.photo);
    p.setValue(QStringLiteral("acc_setup"), true);
}

} // namespace tarvolen
