#pragma once

#include "reminders/signalnotifier.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QCoroTask>
#include <functional>

namespace tarvolen {

// What the delivery needs from higher floors, filled by the application.
struct SignalHooks
{
    // The mascot's reaction to a signal; nothing until the mascot lands.
    std::function<void(const QString &title)> mascotNag;
    // Whether the window is the compact always-on-top panel.
    std::function<bool()> compactMode;
    // Optional: the windowing platform ("xcb", "wayland"...) a test pretends; QGuiApplication's when empty.
    std::function<QString()> platformName;
    static SignalHooks &instance();
};

// The boolean preference `key`, or `fallback` when it was never stored.
bool readSignalSwitch(const QString &key, bool fallback);

// Files the signal when it has a key (a repeated key is still shown), then
// shows the card, plays the sound and, for a loud one, brings the window
// forward, each as its switch says. While the screen is locked no card and no
// window movement: someone else may be looking.
QCoro::Task<void> deliverSignal(NotifySignal signal, QString dedupKey = {}, QString refType = QStringLiteral("task"),
                                qint64 refId = 0);

// Brings the window forward and holds it on top for a while. Overlapping
// loud signals share one hold, extended by each; the state before the first
// comes back at its end. The compact panel is on top already: it is only
// raised. Wayland lets a window neither raise itself nor stay on top: there
// the desktop is only asked for attention, as it is when the window did not
// get the focus.
class BargeIn : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoldMs = 3000;
    static constexpr int kFocusCheckMs = 400;

    static BargeIn &instance();
    void bargeIn();
    bool holding() const { return m_holding; }
    void setHoldMsForTest(int ms) { m_holdMs = ms; }
    void resetForTest();

private:
    BargeIn();
    void release();
    void checkFocus();
    QTimer m_hold;
    QTimer m_focusCheck;
    bool m_holding = false;
    bool m_wasOnTop = false;
    int m_holdMs = kHoldMs;
};

} // namespace tarvolen
