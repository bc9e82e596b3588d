#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace tarvolen {

// Starts a sync cycle whenever the network comes back. The cycle itself is
// the sync engine's; until it is set, a change only passes.
class ConnectivityWatcher : public QObject
{
    Q_OBJECT
public:
    static ConnectivityWatcher &instance();

    QCoro::Task<void> startConnectivityWatch();
    void setCycleStarter(std::function<void()> start) { m_startCycle = std::move(start); }
    bool watching() const { return m_watching; }

    void resetForTest();

private:
    ConnectivityWatcher() = default;
    void onChanged(const QStringList &kinds);

    std::function<void()> m_startCycle;
    bool m_watching = false;
    QMetaObject::Connection m_connection;
};

} // namespace tarvolen
