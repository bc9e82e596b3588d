import QtQuick
import Tarvolen.Ui

// The accent pill button.
PressScale {
    id: root
    property string icon
    property string label
    tappable: true
    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 28
    SoftShadow { colour: Theme.alpha(Theme.accentColor, 0.35); offsetY: 6; blur: 18; spreadPx: -4; radius: height / 2 }
    Rectangle { anchors.fill: parent; radius: height / 2; color: Theme.accentColor }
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
