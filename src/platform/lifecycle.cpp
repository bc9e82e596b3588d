#include "lifecycle.h"

#include <memory>

namespace tarvolen {

namespace {
std::unique_ptr<Lifecycle> g_lifecycle;
}

Lifecycle &Lifecycle::instance()
{
    if (!g_lifecycle)
        g_lifecycle = std::make_unique<Lifecycle>();
    return *g_lifecycle;
}

void Lifecycle::setInstance(Lifecycle *lifecycle) { g_lifecycle.reset(lifecycle); }

void Lifecycle::report(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace tarvolen
