import QtQuick
import Tarvolen.Ui

// Icon, label and chevron in a framed box; pressed scale from the kit.
PressScale {
    id: root
    property string icon
    property string label
    tappable: true
    implicitWidth: row.implicitWidth + 24; implicitHeight: 36
    Rectangle { anchors.fill: parent; radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
    Row {
        id: row
        anchors.centerIn: parent; spacing: 6
        Icon { name: root.icon; size: 16; colour: Theme.accentBright; anchors.verticalCenter: parent.verticalCenter }
        KitText { role: "label"; text: root.label; anchors.verticalCenter: parent.verticalCenter }
        Icon { name: "chevron-right"; size: 14; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
    }
}
