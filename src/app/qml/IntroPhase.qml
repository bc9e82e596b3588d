import QtQuick
import Tarvolen.Ui
import Tarvolen.Onboarding
import Tarvolen.Sync

// The intro phase: the slides in a 480 px column over the gate's backdrop,
// and a line of the cloud's progress while a long first pull runs.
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
    SyncSettingsState { id: cloud }
    KitText {
        objectName: "pullProgressLine"
        visible: cloud.longPull
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        role: "caption"
        colour: Theme.textSecondary
        text: "Данные из облака: " + cloud.pullProgress
    }
    Component.onCompleted: intro.forceActiveFocus()
}
