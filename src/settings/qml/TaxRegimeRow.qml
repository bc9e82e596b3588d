import QtQuick
import Tarvolen.Ui

// "Налоговый режим" with the regime the tax settings name; a tap leads to them.
PressScale {
    id: root
    objectName: "taxRegimeRow"
    property string regime
    tappable: true
    implicitHeight: texts.implicitHeight + 20
    Rectangle { anchors.fill: parent; radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
    Column {
        id: texts
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24 - action.width
        spacing: 2
        KitText { role: "caption"; colour: Theme.textSecondary; text: "Налоговый режим" }
        KitText { objectName: "taxRegimeName"; width: parent.width; role: "label"; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: root.regime }
    }
    Row {
        id: action
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 2
        KitText { role: "caption"; colour: Theme.accentColor; text: "настроить"; anchors.verticalCenter: parent.verticalCenter }
        Icon { name: "chevron-right"; size: 14; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
    }
}
