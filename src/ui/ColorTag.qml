import QtQuick
import Tarvolen.Ui

// A small rounded label in a signal colour, optionally with a glowing dot.
Rectangle {
    id: root
    property string text
    property color colour: Theme.accentColor
    property bool dot: false
    // The label and dot in the colour's ink; fill and edge keep the colour itself.
    readonly property color ink: Theme.dark ? colour : Theme.ink(colour)
    implicitWidth: row.implicitWidth + (dot ? 8 : 11) + 11
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    color: Theme.alpha(colour, 0.14)
    border.width: 1; border.color: Theme.alpha(colour, 0.32)
    Row {
        id: row
        x: root.dot ? 8 : 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Item {
            visible: root.dot
            width: 6; height: 6
            anchors.verticalCenter: parent.verticalCenter
            SoftShadow { colour: Theme.alpha(root.colour, 0.6); offsetY: 0; blur: 6; spreadPx: -1; radius: 3 }
            Rectangle { anchors.fill: parent; radius: 3; color: root.ink }
        }
        Text { text: root.text; color: root.ink; font.family: "Inter"; font.pixelSize: 12; font.weight: 700; font.letterSpacing: 0.1 }
    }
}
