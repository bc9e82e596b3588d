import QtQuick
import Tarvolen.Ui

// A framed text button of the money dialogs.
PressScale {
    id: root
    property string label
    tappable: true
    implicitWidth: t.implicitWidth + 32; implicitHeight: 40
    Rectangle { anchors.fill: parent; radius: height / 2; color: "transparent"; border.width: 1; border.color: Theme.glassEdge }
    KitText { id: t; anchors.centerIn: parent; role: "label"; text: root.label }
}
