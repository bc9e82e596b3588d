import QtQuick
import Tarvolen.Ui

// A quiet text button for dialogs: "Отмена", "Удалить", "Очистить"; with an
// icon before the label when one is named. A disabled one is dimmed.
PressScale {
    id: root
    property string label
    property string icon
    property color colour: Theme.textPrimary
    property bool framed: true
    tappable: true
    Accessible.name: label
    opacity: enabled ? 1 : 0.4
    implicitWidth: row.implicitWidth + 32; implicitHeight: 40
    Rectangle { visible: root.framed; anchors.fill: parent; radius: height / 2; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon { visible: root.icon.length > 0; name: root.icon; size: 16; colour: root.colour; anchors.verticalCenter: parent.verticalCenter }
        KitText { role: "label"; colour: root.colour; text: root.label; anchors.verticalCenter: parent.verticalCenter }
    }
}
