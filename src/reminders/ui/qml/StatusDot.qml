import QtQuick
import Tarvolen.Ui

// The 9 px status dot of an important row: filled and glowing when the row is
// urgent or new, a faint ring otherwise.
Item {
    id: root
    property color colour: "#F5A623"
    property bool filled: false
    implicitWidth: 9; implicitHeight: 9
    RadialGlow {
        visible: root.filled
        anchors.centerIn: parent
        diameter: 29
        colour: Theme.alpha(root.colour, 0.55)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.filled ? root.colour : "transparent"
        border.width: root.filled ? 0 : 1.5
        border.color: Theme.alpha(root.colour, 0.55)
    }
}
