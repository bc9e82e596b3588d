#pragma once

#include <QCoroTask>

namespace tarvolen {

struct TimerStopNotice;

// Tells the shell which view shows each section and page of the linked subsystems.
void registerScreens();

// How a timer closed for the user is told: an important event now, the snack
// bar once the shell stands.
QCoro::Task<void> tellTimerStop(TimerStopNotice notice);

} // namespace tarvolen
