#include "session.h"

#include "platform/exithooks.h"
#include "platform/prefs.h"

#include <optional>

namespace tarvolen {

namespace {
// What the flag said before this run first wrote it: the window's first
// resume writes it before the start-up chain asks.
std::optional<bool> g_previousRun;

bool previousRunWasRunning()
{
    if (!g_previousRun) {
        try {
            g_previousRun = Prefs::instance().boolean(QString::fromLatin1(kSessionRunningKey), false);
        } catch (...) {
            g_previousRun = false;
        }
    }
    return *g_previousRun;
}
} // namespace

QCoro::Task<bool> checkUncleanExit()
{
    const bool wasRunning = previousRunWasRunning();
    writeSessionRunning(true);
    co_return wasRunning;
}

void resetSessionFlagForTest() { g_previousRun.reset(); }

void writeSessionRunning(bool running)
{
    previousRunWasRunning();
    try {
        Prefs::instance().setValue(QString::fromLatin1(kSessionRunningKey), running);
        // Written through at once: the flag matters most when the process dies next.
        Prefs::instance().sync();
    } catch (...) {
    }
}

void markSessionRunning() { writeSessionRunning(true); }
void markSessionEnded() { writeSessionRunning(false); }

void endSessionCleanly()
{
    ExitHooks::instance().runOnce();
    markSessionEnded();
}

} // namespace tarvolen
