import QtQuick
import Tarvolen.Ui

// The achievement chosen as profile status.
Rectangle {
    id: root
    property string title
    property string icon: "trophy"
    readonly property color tone: Theme.dark ? Theme.warningColor : "#E8890C"
    implicitWidth: Math.min(row.implicitWidth + 20, parent ? parent.width : 9999)
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.alpha(tone, Theme.dark ? 0.12 : 0.10)
    border.width: 0.8; border.color: Theme.alpha(tone, 0.35)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon { name: root.icon; size: 13; colour: root.tone; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: root.title; color: Theme.dark ? root.tone : Theme.ink(root.tone)
            font.family: "Inter"; font.pixelSize: 12; font.weight: 700
            elide: Text.ElideRight; maximumLineCount: 1
            width: Math.min(implicitWidth, root.width - 39)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
