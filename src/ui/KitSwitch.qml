import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The kit's on/off switch: the track takes the active colour when on, so "on"
// never reads darker than "off" (the stock switch fills it with a dark grey).
Switch {
    id: control
    property color activeColour: Theme.accentColor
    padding: 0
    spacing: 0
    text: ""
    implicitWidth: 46
    implicitHeight: 28
    indicator: Rectangle {
        objectName: "switchTrack"
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 46; height: 28; radius: 14
        color: control.checked ? control.activeColour : Theme.inputFill
        border.width: control.checked ? 0 : 1
        // The glass edge is white in the light theme, where the off track would vanish on a card.
        border.color: Theme.dark ? Theme.glassEdge : Theme.alpha(Theme.textSecondary, 0.35)
        opacity: control.enabled ? 1 : 0.45
        Behavior on color { enabled: Motion.active; ColorAnimation { duration: 140 } }
        Rectangle {
            objectName: "switchThumb"
            width: 20; height: 20; radius: 10
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 4
            color: control.checked ? "white" : Theme.textSecondary
            scale: control.pressed ? 0.9 : 1
            Behavior on x { enabled: Motion.active; NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: Item {}
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; control.toggle(); control.toggled() } }
    FocusRing { cornerRadius: 14 }
}
