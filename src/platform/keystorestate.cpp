#include "keystorestate.h"

namespace tarvolen {

KeyStoreState &KeyStoreState::instance()
{
    static KeyStoreState state;
    return state;
}

void KeyStoreState::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

} // namespace tarvolen
