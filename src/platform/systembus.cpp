#include "systembus.h"

#include "diagnostics/log/logservice.h"

namespace tarvolen {

std::optional<QDBusConnection> systemBusIfAny()
{
    static bool noted = false;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        return bus;
    if (!noted) {
        noted = true;
        logInfo(QStringLiteral("notify"),
                QStringLiteral("системной шины нет: сон и блокировка сеанса не отслеживаются"));
    }
    return std::nullopt;
}

} // namespace tarvolen
