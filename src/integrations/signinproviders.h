#pragma once

#include <QList>
#include <QString>
#include <QCoroTask>
#include <functional>

namespace tarvolen {

// The sign-in providers the connections screen shows, in order. Whether a
// client identifier is configured is the account's configuration; the
// account subsystem replaces the link check when it lands.
struct SignInProvider
{
    QString id;
    QString title;
    bool hasClientId = false;
};

const QList<SignInProvider> &signInProviders();

// Whether the signed-in account has a linked identity of the provider; false
// while nobody is signed in or the cloud is off. Replaceable (account, tests).
using ProviderLinkCheck = std::function<QCoro::Task<bool>(const QString &providerId)>;
void setProviderLinkCheck(ProviderLinkCheck check); // empty restores "not linked"
QCoro::Task<bool> isProviderLinked(const QString &providerId);

} // namespace tarvolen
