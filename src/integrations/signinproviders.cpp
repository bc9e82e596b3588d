#include "signinproviders.h"

namespace tarvolen {

namespace {
ProviderLinkCheck &linkCheck()
{
    static ProviderLinkCheck check;
    return check;
}
} // namespace

const QList<SignInProvider> &signInProviders()
{
    static const QList<SignInProvider> providers{
        {QStringLiteral("vk"), QStringLiteral("ВКонтакте"), true},
        {QStringLiteral("yandex"), QStringLiteral("Яндекс"), false},
    };
    return providers;
}

void setProviderLinkCheck(ProviderLinkCheck check) { linkCheck() = std::move(check); }

QCoro::Task<bool> isProviderLinked(const QString &providerId)
{
    const ProviderLinkCheck check = linkCheck();
    if (!check)
        co_return false;
    try {
        const bool linked = co_await check(providerId);
        co_return linked;
    } catch (...) {
        co_return false;
    }
}

} // namespace tarvolen
