import QtQuick
import Tarvolen.Ui

// A quiet outlined action.
PressScale {
    id: root
    property string icon
    property string label
    tappable: true
    implicitWidth: row.implicitWidth + 32
    implicitHeight: 46
    Rectangle { anchors.fill: parent; radius: 14; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon { visible: root.icon.length > 0; name: root.icon; size: 16; anchors.verticalCenter: parent.verticalCenter }
        KitText { role: "label"; text: root.label; maximumLineCount: 1; anchors.verticalCenter: parent.verticalCenter
                  width: Math.min(implicitWidth, root.width - 56) }
    }
}
