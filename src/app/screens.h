#pragma once

namespace tarvolen {

// Tells the shell which view shows each section and page of the linked subsystems.
void registerScreens();

} // namespace tarvolen
