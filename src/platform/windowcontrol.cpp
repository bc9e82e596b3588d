#include "windowcontrol.h"

#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<WindowControl> g_control;
}

WindowControl &WindowControl::instance()
{
    if (!g_control)
        g_control = std::make_unique<FakeWindowControl>();
    return *g_control;
}

void WindowControl::setInstance(WindowControl *control) { g_control.reset(control); }

} // namespace tarvolen
