import QtQuick
import Tarvolen.Ui

// A selectable "N мин" chip: the accent gradient when selected.
PressScale {
    id: root
    property int minutes
    property bool selected: false
    tappable: true
    implicitWidth: label.implicitWidth + 32
    implicitHeight: 38
    Rectangle {
        anchors.fill: parent
        radius: 20
        visible: !root.selected
        color: Theme.surface
        border.width: 1
        border.color: Theme.alpha(Theme.glassEdge, 0.6)
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        visible: root.selected
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#6457F5" }
            GradientStop { position: 1; color: "#9A5CF6" }
        }
    }
    KitText {
        id: label
        anchors.centerIn: parent
        role: "label"; styleWeight: 600
        colour: root.selected ? "white" : Theme.textSecondary
        text: root.minutes + " мин"
    }
}
