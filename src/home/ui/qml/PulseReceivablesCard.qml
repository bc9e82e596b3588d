import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// Who owes money and how late; a tap opens every debtor.
SectionCard {
    id: root
    property var vm
    readonly property var r: vm.receivables
    readonly property color dim: Theme.alpha(Theme.textSecondary, 0.55)
    tappable: root.r.tappable === true
    onTapped: { debtors.active = true; debtors.item.openWith(root.r) }

    // The least height its content needs: the screen's layout never gives it less.
    readonly property real leastHeight: content.implicitHeight + 2 * padding
    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 10
        // Anchors, not a RowLayout: see the burning card's header.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(receivablesTitle.implicitHeight, receivablesCount.implicitHeight)
            KitText { id: receivablesTitle; anchors.verticalCenter: parent.verticalCenter; role: "heading"; text: "Ждут оплаты" }
            KitText {
                id: receivablesCount
                objectName: "receivablesCount"
                visible: text.length > 0
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: Math.max(0, Math.min(implicitWidth, parent.width - receivablesTitle.width - 10))
                horizontalAlignment: Text.AlignRight
                role: "caption"; colour: Theme.textSecondary; text: root.r.countText || ""
            }
        }
        Row {
            Layout.fillWidth: true
            spacing: 10
            Figure { objectName: "receivablesTotal"; anchors.verticalCenter: parent.verticalCenter; text: root.r.total || ""; size: 30; colour: "#F5A623"
                     maxWidth: Math.max(60, root.width - 2 * root.padding - (overdueBadge.visible ? overdueBadge.width + 10 : 0)) }
            DeltaBadge { id: overdueBadge; anchors.verticalCenter: parent.verticalCenter; visible: (root.r.overdueBadge || "").length > 0; fallback: root.r.overdueBadge || "" }
        }
        Flickable {
            visible: root.r.hasDebt === true
            Layout.fillWidth: true; Layout.fillHeight: true
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 8
                StackedBar { visible: !root.vm.minimal; Layout.fillWidth: true; barHeight: 10; showLegend: false; bar: root.r.bar || ({}) }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle { width: 8; height: 8; radius: 4; color: "#FF5A6A" }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "Просрочено" }
                    KitText { objectName: "overdueNote"; Layout.fillWidth: true; wrapMode: Text.WordWrap; maximumLineCount: 2; role: "caption"; colour: root.dim; text: root.r.overdueNote || "" }
                    Figure { text: root.r.overdue || ""; size: 13; colour: root.r.overdueDim ? root.dim : Theme.textPrimary }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle { width: 8; height: 8; radius: 4; color: "#7B6BFF" }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "Срок не наступил" }
                    KitText { objectName: "notDueNote"; Layout.fillWidth: true; wrapMode: Text.WordWrap; maximumLineCount: 2; role: "caption"; colour: root.dim; text: root.r.notDueNote || "" }
                    Figure { objectName: "notDueAmount"; text: root.r.notDue || ""; size: 13; colour: root.r.notDueDim ? root.dim : Theme.textPrimary }
                }
                Rectangle { visible: (root.r.shown || []).length > 0; Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
                Repeater {
                    model: root.r.shown || []
                    HoverRow {
                        id: debtor
                        objectName: "receivableRow"
                        required property var modelData
                        Layout.fillWidth: true
                        implicitHeight: 40
                        tappable: true
                        onTapped: root.vm.openOrder(modelData.orderId)
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 4; anchors.rightMargin: 4
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                KitText { Layout.fillWidth: true; role: "label"; text: debtor.modelData.name; maximumLineCount: 1 }
                                KitText { Layout.fillWidth: true; role: "caption"; colour: debtor.modelData.secondLate ? "#FF5A6A" : root.dim; text: debtor.modelData.second; maximumLineCount: 1 }
                            }
                            Figure { text: debtor.modelData.owed; size: 14; maxWidth: 110 }
                        }
                    }
                }
            }
        }
        Item {
            visible: root.r.hasDebt !== true
            Layout.fillWidth: true; Layout.fillHeight: true
            KitText { objectName: "allReceived"; anchors.centerIn: parent; role: "body"; colour: Theme.textSecondary; text: "Все деньги получены" }
        }
        Rectangle { visible: footerRow.visible; Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
        RowLayout {
            id: footerRow
            visible: (root.r.footer || "").length > 0
            Layout.fillWidth: true
            KitText { objectName: "receivablesFooter"; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: root.r.footer || "" }
            Figure { visible: (root.r.footerFigure || "").length > 0; text: root.r.footerFigure || ""; size: 13 }
        }
    }

    // Made the first time it is asked for.
    Loader { id: debtors; active: false; sourceComponent: DebtorsDialog { vm: root.vm } }
}
