import QtQuick
import Tarvolen.Ui

// A 54 px button of the pomodoro page: filled violet (primary) or a violet
// outline on a violet tint (secondary).
PressScale {
    id: root
    property string icon
    property string label
    property bool primary: false
    tappable: true
    implicitHeight: 54
    SoftShadow { visible: root.primary; colour: Theme.alpha(Theme.accentColor, 0.35); offsetY: 6; blur: 18; spreadPx: -4; radius: 16 }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.primary ? Theme.accentColor : Theme.alpha(Theme.accentColor, 0.12)
        border.width: root.primary ? 0 : 1
        border.color: Theme.alpha(Theme.accentColor, 0.4)
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Icon { name: root.icon; size: 18; colour: root.primary ? "white" : "#7B6BFF"; anchors.verticalCenter: parent.verticalCenter }
        KitText {
            objectName: "buttonLabel"
            anchors.verticalCenter: parent.verticalCenter
            role: "label"; styleWeight: 700
            colour: root.primary ? "white" : "#7B6BFF"
            text: root.label
            width: Math.min(implicitWidth, Math.max(0, root.width - 56))
        }
    }
}
