import QtQuick
import Tarvolen.Ui

// The tour's filled violet button with its glow.
PressScale {
    id: root
    property string label
    property string icon
    tappable: true
    implicitWidth: row.implicitWidth + 40
    implicitHeight: 46
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 24
        color: Qt.rgba(0.431, 0.349, 0.941, 0.22)
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#7B6BFF" }
            GradientStop { position: 1; color: "#5B46E0" }
        }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        KitText { anchors.verticalCenter: parent.verticalCenter; role: "label"; styleSize: 15; styleWeight: 700; colour: "white"; text: root.label }
        Icon { anchors.verticalCenter: parent.verticalCenter; visible: root.icon.length > 0; name: root.icon; size: 17; colour: "white" }
    }
}
