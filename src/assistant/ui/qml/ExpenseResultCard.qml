import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// Expenses just recorded for an order, their total and the order's profit.
ResultCardShell {
    id: root
    property string orderTitle
    property var lines: []
    property string total
    property string profit
    property bool profitPositive: true
    stripe: ResultColours.red

    ColumnLayout {
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            IconBadge { icon: "receipt"; colour: ResultColours.red }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { role: "body"; text: "Расход" }
                KitText {
                    visible: root.orderTitle.length > 0
                    Layout.fillWidth: true
                    role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1
                    text: "по заказу «" + root.orderTitle + "»"
                }
            }
        }
        DialogDivider { Layout.fillWidth: true }
        Repeater {
            model: root.lines
            RowLayout {
                required property var modelData
                Layout.fillWidth: true
                Layout.topMargin: 2; Layout.bottomMargin: 2
                spacing: 10
                KitText {
                    objectName: "expenseLineTitle"
                    Layout.fillWidth: true
                    role: "caption"; colour: Theme.textSecondary; maximumLineCount: 1
                    text: modelData.title.length > 0 ? modelData.title : "Прочее"
                }
                Figure { text: "\u2212" + modelData.amount; size: 13.5; weight: 600; colour: ResultColours.red }
            }
        }
        DialogDivider { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            KitText { Layout.fillWidth: true; role: "label"; colour: Theme.textSecondary; text: "Итого расход" }
            Figure { objectName: "expenseTotal"; text: root.total; size: 16; weight: 700; colour: ResultColours.red }
        }
        DialogDivider { visible: root.profit.length > 0; Layout.fillWidth: true }
        RowLayout {
            visible: root.profit.length > 0
            Layout.fillWidth: true
            spacing: 10
            KitText { Layout.fillWidth: true; role: "body"; text: "Прибыль" }
            Figure {
                objectName: "expenseProfit"
                text: root.profit; size: 20; weight: 800
                colour: root.profitPositive ? ResultColours.green : ResultColours.red
            }
        }
    }
}
