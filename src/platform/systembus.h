#pragma once

#include <QDBusConnection>
#include <optional>

namespace tarvolen {

// The system bus, or nothing where there is none (a container, CI); its
// absence is logged once per run, whoever asks first.
std::optional<QDBusConnection> systemBusIfAny();

} // namespace tarvolen
