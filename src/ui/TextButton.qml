import QtQuick
import Tarvolen.Ui

// A quiet text button for dialogs: "Отмена", "Удалить", "Очистить".
PressScale {
    id: root
    property string label
    property color colour: Theme.textPrimary
    property bool framed: true
    tappable: true
    implicitWidth: t.implicitWidth + 32; implicitHeight: 40
    Rectangle { visible: root.framed; anchors.fill: parent; radius: height / 2; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
    KitText { id: t; anchors.centerIn: parent; role: "label"; colour: root.colour; text: root.label }
}
