#pragma once

#include <QObject>

namespace tarvolen {

// Where the application stands: in the foreground, without focus, or out of
// sight. On Linux Qt only reports focus, so "hidden" comes from the window
// being minimised or hidden, never from losing focus.
class Lifecycle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum State { Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(State)

    using QObject::QObject;
    static Lifecycle &instance();
    // Replace the process watcher; takes ownership. nullptr gives a plain one.
    static void setInstance(Lifecycle *lifecycle);

    State state() const { return m_state; }
    bool inForeground() const { return m_state != Hidden && m_state != Paused; }
    // Reports a new state (the platform watcher, and tests); repeats are dropped.
    void report(State state);

Q_SIGNALS:
    void stateChanged(tarvolen::Lifecycle::State state);

private:
    State m_state = Resumed;
};

} // namespace tarvolen
