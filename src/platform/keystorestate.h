#pragma once

#include <QObject>

namespace tarvolen {

// What this run has learnt about the key store, for the screens that tell the
// user: asking means the desktop's "new keyring" dialog is about to come up
// or is up; declined means the user closed it.
class KeyStoreState : public QObject
{
    Q_OBJECT
public:
    enum class Phase { Unknown, Ready, Missing, Asking, Declined };
    static KeyStoreState &instance();

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);

Q_SIGNALS:
    void phaseChanged();

private:
    using QObject::QObject;
    Phase m_phase = Phase::Unknown;
};

} // namespace tarvolen
