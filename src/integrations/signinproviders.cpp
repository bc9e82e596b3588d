#include "signinproviders.h"

#include <optional>

#ifndef TARVOLEN_VK_CLIENT_ID
#define TARVOLEN_VK_CLIENT_ID ""
#endif
#ifndef TARVOLEN_VK_AUTH_HOST
#define TARVOLEN_VK_AUTH_HOST ""
#endif
#ifndef TARVOLEN_YANDEX_AUTH_HOST
#define TARVOLEN_YANDEX_AUTH_HOST ""
#endif
#ifndef TARVOLEN_OAUTH_REDIRECT_URL
#define TARVOLEN_OAUTH_REDIRECT_URL ""
#endif

namespace tarvolen {

namespace {
ProviderLinkCheck &linkCheck()
{
    static ProviderLinkCheck check;
    return check;
}

std::optional<OAuthSettings> &settingsOverride()
{
    static std::optional<OAuthSettings> s;
    return s;
}
} // namespace

OAuthSettings OAuthSettings::fromBuild()
{
    return {QStringLiteral(TARVOLEN_VK_CLIENT_ID), QStringLiteral(TARVOLEN_VK_AUTH_HOST),
            QStringLiteral(TARVOLEN_YANDEX_AUTH_HOST), QStringLiteral(TARVOLEN_OAUTH_REDIRECT_URL)};
}

const OAuthSettings &oauthSettings()
{
    static const OAuthSettings build = OAuthSettings::fromBuild();
    return settingsOverride() ? *settingsOverride() : build;
}

void setOAuthSettingsForTest(const OAuthSettings &settings) { settingsOverride() = settings; }
void resetOAuthSettingsForTest() { settingsOverride().reset(); }

QList<SignInProvider> signInProviders()
{
    const OAuthSettings &s = oauthSettings();
    SignInProvider vk{QStringLiteral("vk"), QStringLiteral("ВКонтакте"), false, s.vkAuthHost.trimmed(),
                      QStringLiteral("s256"), QStringLiteral("email phone"), true, s.vkClientId.trimmed()};
    vk.hasClientId = !vk.clientId.isEmpty();
    SignInProvider yandex{QStringLiteral("yandex"), QStringLiteral("Яндекс"), false, s.yandexAuthHost.trimmed(),
                          QStringLiteral("S256"), QString(), false, QString()};
    return {vk, yandex};
}

std::optional<SignInProvider> signInProvider(const QString &id)
{
    for (const SignInProvider &p : signInProviders())
        if (p.id == id)
            return p;
    return std::nullopt;
}

bool isProviderConfigured(const QString &providerId)
{
    const auto p = signInProvider(providerId);
    return p && p->hasClientId;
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
