import QtQuick
import Tarvolen.Ui

// The filled pill button: the accent by default, `colour` for another fill
// (Theme.dangerInk for a destructive answer). A disabled one is dimmed.
PressScale {
    id: root
    property string icon
    property string label
    property color colour: Theme.accentColor
    tappable: true
    Accessible.name: label
    opacity: enabled ? 1 : 0.4
    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 28
    SoftShadow { colour: Theme.alpha(root.colour, 0.35); offsetY: 6; blur: 18; spreadPx: -4; radius: height / 2 }
    Rectangle { anchors.fill: parent; radius: height / 2; color: root.colour }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon { visible: root.icon.length > 0; name: root.icon; size: 18; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: root.label; color: "white"
            font.family: "Inter"; font.pixelSize: 14; font.weight: 700; font.letterSpacing: -0.2
            elide: Text.ElideRight; maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
