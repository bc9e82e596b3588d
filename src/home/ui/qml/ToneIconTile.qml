import QtQuick
import Tarvolen.Ui

// A rounded square in a tone at 14 % with its icon in the middle.
Rectangle {
    id: root
    property string icon
    property color colour: "#6E59F0"
    property real side: 40
    width: side; height: side
    radius: 14
    color: Theme.alpha(colour, 0.14)
    Icon { anchors.centerIn: parent; name: root.icon; size: root.side * 0.46; colour: root.colour }
}
