import QtQuick
import Tarvolen.Ui

// An order at hand: title, client and its income.
PressScale {
    id: root
    property var order: ({})
    tappable: true
    implicitHeight: col.implicitHeight + 20
    Rectangle { anchors.fill: parent; radius: 14; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
    Column {
        id: col
        x: 12; y: 10
        width: root.width - 24
        spacing: 2
        KitText { width: parent.width; role: "labelLarge"; text: root.order.title || ""; maximumLineCount: 1 }
        Item {
            width: parent.width; height: Math.max(client.implicitHeight, income.implicitHeight)
            KitText {
                id: client
                width: parent.width - (income.visible ? income.implicitWidth + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                role: "captionLarge"; colour: Theme.textSecondary; text: root.order.client || ""; maximumLineCount: 1
            }
            KitText {
                id: income
                visible: text !== ""
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                role: "figure"; styleSize: TextStyles.enlargedSize(12); colour: Theme.accentBright
                text: root.order.income || ""
            }
        }
    }
}
