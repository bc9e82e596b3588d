import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// "КЛИЕНТЫ ДОЛЖНЫ": the total, its age split and the largest debtors.
MoneyCard {
    id: card
    objectName: "receivablesCard"
    property var data_: ({})
    property bool scrolls: false
    signal openOrder(var orderId)
    Row {
        spacing: 8
        KitText { role: "kicker"; colour: Theme.textSecondary; text: "КЛИЕНТЫ ДОЛЖНЫ" }
        KitText { visible: text !== ""; role: "caption"; colour: Theme.textSecondary; text: card.data_.countText || "" }
    }
    KitText { objectName: "receivableTotal"; role: "display"; styleWeight: 800; text: card.data_.totalText || "" }
    StackedBar { visible: card.data_.has === true; width: parent.width; bar: card.data_.bar || ({}) }
    Rectangle { visible: card.data_.has === true && (card.data_.debtors || []).length > 0; width: parent.width; height: 1; color: Theme.hairline }
    Repeater {
        model: card.data_.has === true ? card.data_.debtors : []
        HoverRow {
            id: dr
            required property var modelData
            width: parent.width
            tappable: true
            onTapped: card.openOrder(modelData.orderId)
            RowLayout {
                width: parent.width; spacing: 10
                Rectangle { width: 8; height: 8; radius: 4; color: dr.modelData.late ? "#FF5A6A" : "#7B6BFF" }
                Column {
                    Layout.fillWidth: true
                    KitText { width: parent.width; text: dr.modelData.name; elide: Text.ElideRight; maximumLineCount: 1 }
                    Row {
                        width: parent.width
                        KitText { role: "caption"; colour: dr.modelData.late ? "#FF5A6A" : Theme.alpha(Theme.textSecondary, 0.7); text: dr.modelData.lateText }
                        KitText { width: parent.width - x; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: " · " + dr.modelData.title; elide: Text.ElideRight; maximumLineCount: 1 }
                    }
                }
                KitText { role: "label"; text: dr.modelData.owedText }
                Icon { name: "chevron-right"; size: 14; colour: Theme.textSecondary; opacity: dr.hovered ? 1 : 0; Behavior on opacity { NumberAnimation { duration: 140 } } }
            }
        }
    }
    KitText { visible: (card.data_.moreText || "") !== ""; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: card.data_.moreText || "" }
    KitText { visible: card.data_.has !== true; colour: Theme.textSecondary; text: "Все счета закрыты — ждать нечего" }
}
