import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// Every listed debtor, as the pulse stood when the dialog opened.
Popup {
    id: dlg
    property var vm
    property var card: ({})
    function openWith(c) { card = c; open() }
    objectName: "debtorsDialog"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(520, (parent ? parent.width : 520) - 40)
    padding: 24
    background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    contentItem: ColumnLayout {
        spacing: 10
        KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "ДЕБИТОРКА" }
        RowLayout {
            Layout.fillWidth: true
            KitText { Layout.fillWidth: true; role: "heading"; text: "Кто должен" }
            Figure { text: dlg.card.total || ""; size: 18 }
        }
        ListView {
            id: list
            objectName: "debtorsList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, (dlg.parent ? dlg.parent.height : 600) / 2)
            clip: true
            spacing: 4
            model: dlg.card.all || []
            delegate: HoverRow {
                id: row
                objectName: "debtorRow"
                required property var modelData
                width: list.width; height: 44
                tappable: true
                onTapped: { dlg.close(); dlg.vm.openOrder(modelData.orderId) }
                RowLayout {
                    anchors.fill: parent; anchors.leftMargin: 4; anchors.rightMargin: 4
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        KitText { Layout.fillWidth: true; role: "label"; text: row.modelData.name; maximumLineCount: 1 }
                        KitText { Layout.fillWidth: true; role: "caption"; maximumLineCount: 1
                                  colour: row.modelData.secondLate ? "#F5A623" : Theme.alpha(Theme.textSecondary, 0.55); text: row.modelData.dialogSecond }
                    }
                    Figure { text: row.modelData.owed; size: 14 }
                }
            }
        }
        KitText {
            Layout.fillWidth: true
            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); wrapMode: Text.Wrap; maximumLineCount: 3
            text: "Возраст — дни с обещанной даты платежа. Заказ без платежей числится в ожидании целиком."
        }
    }
}
