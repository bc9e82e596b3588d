import QtQuick
import Tarvolen.Ui

// How many of the catalogue are unlocked, with a bar.
Rectangle {
    id: root
    property int unlocked: 0
    property int total: 0
    radius: 26
    implicitHeight: col.implicitHeight + 40
    border.width: 0.8; border.color: Theme.glassEdge
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#2A2150" }
        GradientStop { position: 1; color: "#161229" }
    }
    Column {
        id: col
        x: 20; y: 20
        width: parent.width - 40
        spacing: 14
        Row {
            spacing: 10
            Text {
                id: count
                objectName: "unlockedCount"
                text: root.unlocked
                color: "white"; font.family: "Inter"; font.pixelSize: 44; font.weight: 800
            }
            Text {
                anchors.baseline: count.baseline
                text: "из " + root.total + " разблокировано"
                color: Qt.rgba(1, 1, 1, 0.7); font.family: "Inter"; font.pixelSize: 14; font.weight: 600
            }
        }
        Rectangle {
            width: parent.width; height: 8; radius: 4
            color: Qt.rgba(1, 1, 1, 0.1)
            Rectangle { height: parent.height; radius: 4; color: "#6E59F0"; width: parent.width * (root.total > 0 ? root.unlocked / root.total : 0) }
        }
    }
}
