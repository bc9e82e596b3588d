#pragma once

#include <QCoroTask>

namespace tarvolen {

// The unclean-exit flag: `session_running_v1` is true exactly while a run is
// in the foreground; a start that finds it true follows a run that died there.
inline constexpr const char *kSessionRunningKey = "session_running_v1";

// Answers what the flag held before this run first wrote it (missing = false),
// whoever wrote first, then stores true.
QCoro::Task<bool> checkUncleanExit();
// Forgets that value, as a new process would (tests).
void resetSessionFlagForTest();
void writeSessionRunning(bool running);
void markSessionRunning();
void markSessionEnded();
// The clean exit (window closed, quit from the tray, the event loop's end):
// the exit hooks run once, then the flag goes down. Going out of sight only
// marks the session ended; the hooks wait for a real exit.
void endSessionCleanly();

} // namespace tarvolen
