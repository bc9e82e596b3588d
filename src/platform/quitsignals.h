#pragma once

#include <functional>

namespace tarvolen {

// SIGTERM (a logout, a service stop) and SIGINT are handed to the event loop:
// the signal handler only writes to a pipe of its own, and onQuit runs on the
// thread that installed it, with the signal's number. Installs once per
// process; later calls only replace onQuit.
bool installQuitSignals(std::function<void(int signal)> onQuit);

} // namespace tarvolen
