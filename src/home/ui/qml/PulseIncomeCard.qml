import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// The income of the chosen period against the previous one, this month's
// money, the promised payments and six months of recognised income.
SectionCard {
    id: root
    property var vm
    readonly property var inc: vm.income
    readonly property var mon: vm.monthly

    Connections {
        target: root.vm
        function onPeriodChanged() { if (Motion.active) fade.restart() }
    }
    NumberAnimation { id: fade; target: periodPart; property: "opacity"; from: 0; to: 1; duration: 220
                      easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] }

    ColumnLayout {
        anchors.fill: parent
        spacing: 14
        RowLayout {
            id: periodPart
            objectName: "incomePeriodPart"
            Layout.fillWidth: true
            spacing: 18
            ColumnLayout {
                Layout.preferredWidth: 4; Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                spacing: 6
                KitText { objectName: "incomeOverline"; Layout.fillWidth: true; role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.inc.overline || "" }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Figure { id: headline; objectName: "incomeHeadline"; text: root.inc.headline || ""; size: 34; maxWidth: Math.max(60, parent.width - badge.width - 10) }
                    DeltaBadge { id: badge; objectName: "incomeTrend"; delta: root.inc.hasTrend ? root.inc.trend : undefined; Layout.alignment: Qt.AlignVCenter }
                }
                KitText {
                    objectName: "incomePrevious"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.inc.previousLine || ""
                }
            }
            RowLayout {
                Layout.preferredWidth: 5; Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                spacing: 22
                Repeater {
                    model: root.inc.metrics || []
                    PulseMetric {
                        objectName: "incomeMetric"
                        required property var modelData
                        Layout.fillWidth: true; Layout.preferredWidth: 1
                        label: modelData.label; value: modelData.value; tone: modelData.tone
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
        RowLayout {
            Layout.fillWidth: true; Layout.fillHeight: true
            spacing: 20
            // "Ждём на счёт".
            ColumnLayout {
                Layout.preferredWidth: 6; Layout.fillWidth: true; Layout.fillHeight: true
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    KitText { role: "label"; styleWeight: 700; text: "Ждём на счёт" }
                    KitText { objectName: "expectedOverdue"; visible: text.length > 0; role: "caption"; colour: Tones.of("red"); text: root.inc.overdueText || "" }
                    Item { Layout.fillWidth: true }
                    KitText { objectName: "expectedMonthEnd"; visible: text.length > 0; Layout.maximumWidth: implicitWidth + 1; Layout.fillWidth: true
                              horizontalAlignment: Text.AlignRight
                              role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.inc.monthEndText || "" }
                }
                ListView {
                    id: payments
                    objectName: "expectedList"
                    visible: count > 0
                    Layout.fillWidth: true; Layout.fillHeight: true
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.inc.payments || []
                    delegate: HoverRow {
                        id: prow
                        objectName: "expectedRow"
                        required property var modelData
                        width: payments.width
                        height: 46
                        tappable: true
                        onTapped: root.vm.openOrder(modelData.orderId)
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
                            spacing: 10
                            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(prow.modelData.tone) }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1
                                KitText { Layout.fillWidth: true; role: "label"; text: prow.modelData.name; maximumLineCount: 1 }
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    KitText { objectName: "expectedWhen"; role: "caption"; colour: Tones.of(prow.modelData.tone); text: prow.modelData.when }
                                    KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: " · " + prow.modelData.title; maximumLineCount: 1 }
                                }
                            }
                            Figure { text: prow.modelData.amount; size: 15; maxWidth: 120 }
                            HoverPillButton {
                                objectName: "paidButton"
                                label: "Деньги пришли"
                                opacity: prow.hovered ? 1 : 0
                                active: prow.hovered
                                Behavior on opacity { NumberAnimation { duration: 140 } }
                                onTapped: root.vm.markPaid(prow.modelData.paymentId)
                            }
                        }
                    }
                }
                KitText {
                    objectName: "expectedEmpty"
                    visible: (root.inc.payments || []).length === 0
                    Layout.fillWidth: true
                    role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 4
                    text: root.inc.paymentsEmptyText || ""
                }
                Item { visible: (root.inc.payments || []).length === 0; Layout.fillHeight: true }
            }
            Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.glassEdge }
            // "Доход по месяцам".
            ColumnLayout {
                Layout.preferredWidth: 4; Layout.fillWidth: true; Layout.fillHeight: true
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    KitText { Layout.fillWidth: true; role: "label"; styleWeight: 700; text: "Доход по месяцам" }
                    KitText { objectName: "monthlyAverage"; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.mon.average || "" }
                }
                Item {
                    Layout.fillWidth: true; Layout.fillHeight: true
                    PairedBars {
                        objectName: "monthlyChart"
                        visible: root.mon.hasIncome === true && !root.vm.minimal
                        anchors.fill: parent
                        grid: false
                        first: root.mon.values || []
                        second: root.mon.trailing || []
                        firstColour: "#7B6BFF"
                        secondColour: Theme.glassEdge
                        valueLabels: root.mon.valueLabels || []
                        labels: root.mon.labels || []
                    }
                    Column {
                        visible: root.mon.hasIncome === true && root.vm.minimal
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: root.mon.labels || []
                            RowLayout {
                                required property int index
                                required property var modelData
                                width: parent.width
                                readonly property bool current: index === (root.mon.labels || []).length - 1
                                KitText { Layout.fillWidth: true; role: "caption"; colour: parent.current ? Theme.textPrimary : Theme.textSecondary; text: parent.modelData }
                                KitText { role: "caption"; colour: parent.current ? Theme.textPrimary : Theme.textSecondary; text: (root.mon.valueLabels || [])[parent.index] || "" }
                            }
                        }
                    }
                    KitText {
                        objectName: "monthlyEmpty"
                        visible: !root.mon.hasIncome
                        width: parent.width
                        role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 3
                        text: "Доход появится после первого заказа"
                    }
                    Row {
                        visible: !root.mon.hasIncome && !root.vm.minimal
                        anchors.bottom: parent.bottom
                        width: parent.width
                        Repeater {
                            model: root.mon.labels || []
                            KitText {
                                required property int index
                                required property var modelData
                                width: parent.width / Math.max(1, (root.mon.labels || []).length)
                                horizontalAlignment: Text.AlignHCenter
                                role: "caption"
                                colour: index === (root.mon.labels || []).length - 1 ? Theme.textSecondary : Theme.alpha(Theme.textSecondary, 0.55)
                                text: modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
