#pragma once

#include <QObject>
#include <functional>

namespace tarvolen {

// Runs `fn` once the window that shows `context` has put it on screen and
// its entrance has had time to play (a few frames, about kEntranceMs), so
// work a page needs only for its content (figures, counts) starts after the
// page is seen instead of holding back its first frame. With no window on
// screen (tests, a window not yet exposed) it runs on the next turn of the
// event loop. Nothing runs once `context` is gone.
inline constexpr int kAfterShownEntranceMs = 400;
inline constexpr int kAfterShownLongestWaitMs = 2000;
void runAfterShown(QObject *context, std::function<void()> fn);
// The same once the first frame that shows `context` is on screen, with no
// entrance to wait out: for a page whose content is hidden until the work is done.
void runAfterFirstFrame(QObject *context, std::function<void()> fn);

// A callable for a signal that comes in bursts (data changes): the first call
// of a burst asks runAfterShown for `fn`, further calls before it runs add
// nothing, so heavy work runs once, after what changed is on screen.
std::function<void()> afterShownOncePerBurst(QObject *context, std::function<void()> fn);

} // namespace tarvolen
