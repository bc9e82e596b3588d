#pragma once

namespace tarvolen {

// Qt's own error reports (QML warnings, criticals) still reach the console
// as before, and are logged under "qt" as well.
void installToolkitErrorHook();

// On every return to the foreground: one change-pulse tick and the session
// flag; on hidden or paused the flag goes back to false.
void installLifecycleWatcher();

// SIGTERM and SIGINT quit as the tray's "Выход" does: the exit hooks run and
// the session flag goes down, then the event loop ends.
void installCleanQuitOnSignals();

} // namespace tarvolen
