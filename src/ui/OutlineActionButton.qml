import QtQuick
import Tarvolen.Ui

// A quiet outlined action. Its natural width comes from the label's natural
// width, never from the laid-out label, so a narrow button cannot feed back
// into itself.
PressScale {
    id: root
    property string icon
    property string label
    readonly property real iconSpace: icon.length > 0 ? 24 : 0
    tappable: true
    focusRadius: 14
    Accessible.name: label
    implicitWidth: labelText.implicitWidth + iconSpace + 32
    implicitHeight: 46
    Rectangle { anchors.fill: parent; radius: 14; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Icon { visible: root.icon.length > 0; name: root.icon; size: 16; anchors.verticalCenter: parent.verticalCenter }
        KitText { id: labelText; objectName: "outlineLabel"; role: "label"; text: root.label; maximumLineCount: 1; elide: Text.ElideRight; anchors.verticalCenter: parent.verticalCenter
                  width: Math.min(implicitWidth, Math.max(0, root.width - 32 - root.iconSpace)) }
    }
}
