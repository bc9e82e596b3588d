#pragma once

#include <QString>
#include <QUrl>

namespace tarvolen {

// The deployment's backend settings, compiled in (empty by default).
struct CloudSettings
{
    QString backendUrl;
    QString backendAnonKey;

    static CloudSettings fromBuild();

    // The URL to use, or an empty one when the settings switch the cloud
    // off: either value blank, a URL that does not parse, or plain http to
    // anything but this machine (the anonymous key and every token would
    // cross the network in the clear).
    QUrl validatedUrl() const;
    QString anonKey() const { return backendAnonKey.trimmed(); }
    bool usable() const { return !validatedUrl().isEmpty() && !anonKey().isEmpty(); }
};

// The platform key of this build's rows in app_config and elsewhere.
inline const QString kPlatformKey = QStringLiteral("linux");

} // namespace tarvolen
