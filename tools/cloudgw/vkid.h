#pragma once

// The sign-in function vkid/exchange as the stand-in runs it: the provider's
// side is scripted (a code stands for an identity and its profile), the
// backend's side is real: the redirect allow-list, the PKCE check, the links
// in external_identities and the one-time magic-link token hash.

#include <QHash>
#include <QString>
#include <QStringList>

namespace tarvolen::cloudgw {

class Gateway;

struct ScriptedIdentity
{
    QString provider = QStringLiteral("vk");
    QString externalId;
    QString email;
    QString firstName;
    QString lastName;
    QString phone;
    QString avatar;
};

class VkIdStandIn
{
public:
    // Mounts itself at functions/v1/vkid on the gateway.
    VkIdStandIn(Gateway &gateway, QString clientId, QStringList allowedRedirects, QString deviceLoginDomain);
    ~VkIdStandIn();

    // What the provider's page does once the user agrees: a one-time code
    // bound to the request's PKCE challenge. An empty client id on the
    // stand-in answers vkid_not_configured, as a function without its secret.
    QString issueCode(const QString &challenge, const ScriptedIdentity &identity);
    void setClientId(const QString &clientId) { m_clientId = clientId; }
    // For trying the sign-in by hand: mounts functions/v1/vkid-provider, whose
    // POST /authorize {"code_challenge"} answers {"code"} for this identity, as
    // the provider's page would once the user agrees. Off unless asked for.
    void enableProviderPage(const ScriptedIdentity &identity);
    // The next exchange answers this raw status and body (tests of odd answers).
    void scriptRawAnswer(int status, QByteArray body) { m_rawStatus = status; m_rawBody = std::move(body); }

private:
    struct Pending
    {
        QString challenge;
        ScriptedIdentity identity;
    };
    QByteArray exchange(const QByteArray &body, const QString &callerId, int *status);

    Gateway &m_gateway;
    QString m_clientId;
    QStringList m_redirects;
    QString m_domain;
    QHash<QString, Pending> m_codes;
    int m_rawStatus = 0;
    QByteArray m_rawBody;
    bool m_providerPage = false;
};

} // namespace tarvolen::cloudgw
