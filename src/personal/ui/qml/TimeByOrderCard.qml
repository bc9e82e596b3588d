import QtQuick
import Tarvolen.Ui

// "Куда уходит время": all-time hours on orders, the top orders and one advice.
SectionCard {
    id: root
    property var vm
    padding: 20
    Column {
        width: root.width - 40
        spacing: 14
        Item {
            width: parent.width; height: 24
            Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Icon { name: "clock"; size: 18; colour: "#F5A623" }
                KitText { role: "heading"; text: "Куда уходит время" }
            }
            KitText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: "за всё время"; colour: Theme.alpha(Theme.textSecondary, 0.55) }
        }
        Column {
            visible: !root.vm.hasWorkTime
            width: parent.width
            spacing: 6
            KitText { objectName: "noTime"; role: "label"; text: "Пока нет учтённого времени" }
            KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                      text: "Включай «Работу над заказом» на этапах — здесь встанут часы по заказам и ставка твоего часа." }
        }
        Row {
            visible: root.vm.hasWorkTime
            width: parent.width
            spacing: 10
            KitText { id: figure; objectName: "totalFigure"; role: "display"; text: root.vm.totalFigure; colour: "#F5A623" }
            KitText { width: Math.max(0, parent.width - figure.implicitWidth - 10); wrapMode: Text.Wrap; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; role: "caption"; colour: Theme.textSecondary; text: "в работе над заказами" }
        }
        Column {
            visible: root.vm.hasWorkTime
            width: parent.width
            spacing: 12
            Repeater {
                model: root.vm.orderRows
                OrderTimeRow { required property var modelData; width: parent.width; share: modelData }
            }
        }
        TimeAdviceBox {
            visible: root.vm.hasWorkTime && !!root.vm.advice.text
            width: parent.width
            advice: root.vm.advice
        }
    }
}
