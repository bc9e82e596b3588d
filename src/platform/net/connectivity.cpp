#include "connectivity.h"

#include <QNetworkInformation>
#include <memory>

namespace tarvolen {

namespace {

std::unique_ptr<Connectivity> &slot()
{
    static std::unique_ptr<Connectivity> seam;
    return seam;
}

QString kindOf(QNetworkInformation::TransportMedium m)
{
    switch (m) {
    case QNetworkInformation::TransportMedium::Ethernet: return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::Cellular: return QStringLiteral("mobile");
    case QNetworkInformation::TransportMedium::WiFi: return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Bluetooth: return QStringLiteral("bluetooth");
    default: return QStringLiteral("other");
    }
}

} // namespace

Connectivity &Connectivity::instance()
{
    if (!slot())
        slot() = std::make_unique<SystemConnectivity>();
    return *slot();
}

void Connectivity::setInstance(Connectivity *seam) { slot().reset(seam); }

SystemConnectivity::SystemConnectivity(QObject *parent)
    : Connectivity(parent)
{
    if (!QNetworkInformation::loadDefaultBackend())
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    auto report = [this] { Q_EMIT changed(connectionKinds()); };
    connect(info, &QNetworkInformation::reachabilityChanged, this, report);
    connect(info, &QNetworkInformation::transportMediumChanged, this, report);
}

QStringList SystemConnectivity::connectionKinds() const
{
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return {QStringLiteral("other")};
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {QStringLiteral("none")};
    return {kindOf(info->transportMedium())};
}

} // namespace tarvolen
