import QtQuick
import Tarvolen.Ui
import Tarvolen.Account

// The lock phase: the lock screen in a 480 px column over the gate's backdrop.
GateBackdrop {
    id: phase
    signal unlocked()
    LockScreen {
        id: lockScreen
        objectName: "gateLockScreen"
        width: Math.min(480, phase.width)
        height: phase.height
        anchors.horizontalCenter: parent.horizontalCenter
        focus: true
        onUnlocked: phase.unlocked()
    }
    Component.onCompleted: lockScreen.forceActiveFocus()
}
