import QtQuick
import Tarvolen.Ui
import Tarvolen.Onboarding

// The intro phase: the slides in a 480 px column over the gate's backdrop.
GateBackdrop {
    id: phase
    signal done()
    IntroScreen {
        id: intro
        width: Math.min(480, phase.width)
        height: phase.height
        anchors.horizontalCenter: parent.horizontalCenter
        focus: true
        onDone: phase.done()
    }
    Component.onCompleted: intro.forceActiveFocus()
}
