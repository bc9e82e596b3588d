#include "session.h"

#include "platform/exithooks.h"
#include "platform/prefs.h"

namespace tarvolen {

QCoro::Task<bool> checkUncleanExit()
{
    bool wasRunning = false;
    try {
        wasRunning = Prefs::instance().boolean(QString::fromLatin1(kSessionRunningKey), false);
        writeSessionRunning(true);
    } catch (...) {
        co_return false;
    }
    co_return wasRunning;
}

void writeSessionRunning(bool running)
{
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
