#include "connectivitywatcher.h"

#include "platform/net/connectivity.h"
#include "sync/cloud/cloudbackend.h"

namespace tarvolen {

ConnectivityWatcher &ConnectivityWatcher::instance()
{
    static ConnectivityWatcher *watcher = new ConnectivityWatcher;
    return *watcher;
}

QCoro::Task<void> ConnectivityWatcher::startConnectivityWatch()
{
    if (m_watching)
        co_return;
    m_watching = true;
    m_connection = connect(&Connectivity::instance(), &Connectivity::changed, this, &ConnectivityWatcher::onChanged);
    co_return;
}

void ConnectivityWatcher::onChanged(const QStringList &kinds)
{
    const bool online = std::any_of(kinds.cbegin(), kinds.cend(), [](const QString &k) { return k != QLatin1String("none"); });
    if (online && CloudBackend::instance().isCloudEnabled() && m_startCycle)
        m_startCycle();
}

void ConnectivityWatcher::resetForTest()
{
    disconnect(m_connection);
    m_watching = false;
    m_startCycle = {};
}

} // namespace tarvolen
