#pragma once

#include <QCoroTask>

namespace tarvolen {

struct TimerStopNotice;
class SingleInstance;

// Tells the shell which view shows each section and page of the linked subsystems.
void registerScreens();

// A later start's Activate raises the window; an installed update gives up
// the instance and quits the ordinary way before the new version starts.
void wireRunningInstance(SingleInstance *instance);

// How a timer closed for the user is told: an important event now, the snack
// bar once the shell stands.
QCoro::Task<void> tellTimerStop(TimerStopNotice notice);

} // namespace tarvolen
