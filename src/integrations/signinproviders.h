#pragma once

#include <QList>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <optional>

namespace tarvolen {

// The deployment's sign-in settings, compiled in; an empty client id leaves
// its provider out.
struct OAuthSettings
{
    QString vkClientId;
    QString vkAuthHost;
    QString yandexAuthHost;
    QString oauthRedirectUrl; // the deployment's https page that forwards to the loopback receiver

    static OAuthSettings fromBuild();
};
const OAuthSettings &oauthSettings();
void setOAuthSettingsForTest(const OAuthSettings &settings); // fromBuild() again with resetOAuthSettingsForTest
void resetOAuthSettingsForTest();

// One sign-in provider as the screens and the sign-in flow use it.
struct SignInProvider
{
    QString id;
    QString title;
    bool hasClientId = false; // isProviderConfigured
    QString authHost;
    QString challengeMethod; // as the provider spells it in the query
    QString scope;           // empty: none
    bool needsDeviceId = false;
    QString clientId;
};

// In order: VK, then Yandex (which has no client id, so it is never configured).
QList<SignInProvider> signInProviders();
std::optional<SignInProvider> signInProvider(const QString &id);
bool isProviderConfigured(const QString &providerId);

// Whether the signed-in account has a linked identity of the provider; false
// while nobody is signed in or the cloud is off. Replaceable (account, tests).
using ProviderLinkCheck = std::function<QCoro::Task<bool>(const QString &providerId)>;
void setProviderLinkCheck(ProviderLinkCheck check); // empty restores "not linked"
QCoro::Task<bool> isProviderLinked(const QString &providerId);

} // namespace tarvolen
