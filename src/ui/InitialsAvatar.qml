import QtQuick
import Tarvolen.Ui

// A rounded square in one of five dark gradients chosen by the name.
Item {
    id: root
    property string name
    property real size: 40
    readonly property var colours: Kit.avatarColours(name)
    width: size; height: size
    RoundedGradientPainter {
        anchors.fill: parent
        radius: 0.3 * root.size
        startColour: root.colours[0]
        endColour: root.colours[1]
        borderColour: Qt.rgba(1, 1, 1, 0.08)
    }
    Text { anchors.centerIn: parent; text: Kit.initials(root.name); color: "#E8E6F5"
           font.family: "Inter"; font.weight: 800; font.pixelSize: Math.round(0.4 * root.size); font.letterSpacing: -0.5 }
}
