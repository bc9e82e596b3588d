import QtQuick
import Tarvolen.Ui

// A rounded action with an icon and a label.
PressScale {
    id: root
    property string icon
    property string label
    tappable: true
    implicitWidth: row.implicitWidth + 28
    implicitHeight: 38
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(Theme.accentColor, 0.12)
        border.width: 1; border.color: Theme.alpha(Theme.accentColor, 0.34)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        Icon { name: root.icon; size: 16; colour: Theme.dark ? Theme.accentBright : Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
        KitText { role: "label"; text: root.label; anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideNone }
    }
}
