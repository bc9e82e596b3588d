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

    // The least height its content needs: the screen's layout never gives it less.
    readonly property real leastHeight: content.implicitHeight + 2 * padding
    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 14
        Item {
            id: periodPart
            objectName: "incomePeriodPart"
            Layout.fillWidth: true
            // A narrow card puts the figures under the headline instead of beside it.
            readonly property bool stacked: width < 700
            implicitHeight: stacked ? headlineCol.implicitHeight + 12 + metricsRow.implicitHeight
                                    : Math.max(headlineCol.implicitHeight, metricsRow.implicitHeight)
            ColumnLayout {
                id: headlineCol
                width: periodPart.stacked ? periodPart.width : (periodPart.width - 18) * 4 / 9
                anchors.top: periodPart.stacked ? parent.top : undefined
                anchors.bottom: periodPart.stacked ? undefined : parent.bottom
                spacing: 6
                KitText { objectName: "incomeOverline"; Layout.fillWidth: true; role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.inc.overline || "" }
                Row {
                    Layout.fillWidth: true
                    spacing: 10
                    Figure { id: headline; objectName: "incomeHeadline"; text: root.inc.headline || ""; size: 34; maxWidth: Math.max(60, headlineCol.width - badge.width - 10); anchors.verticalCenter: parent.verticalCenter }
                    DeltaBadge { id: badge; objectName: "incomeTrend"; delta: root.inc.hasTrend ? root.inc.trend : undefined; anchors.verticalCenter: parent.verticalCenter }
                }
                KitText {
                    objectName: "incomePrevious"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.inc.previousLine || ""
                }
            }
            Row {
                id: metricsRow
                readonly property int n: Math.max(1, (root.inc.metrics || []).length)
                x: periodPart.stacked ? 0 : headlineCol.width + 18
                width: periodPart.stacked ? periodPart.width : (periodPart.width - 18) * 5 / 9
                anchors.bottom: parent.bottom
                spacing: 22
                Repeater {
                    model: root.inc.metrics || []
                    PulseMetric {
                        objectName: "incomeMetric"
                        required property var modelData
                        width: (metricsRow.width - 22 * (metricsRow.n - 1)) / metricsRow.n
                        label: modelData.label; value: modelData.value; tone: modelData.tone
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
        Item {
            id: lower
            Layout.fillWidth: true; Layout.fillHeight: true
            // Two awaited payments under their header, and bars clear of the average above them.
            Layout.minimumHeight: 130
            // "Ждём на счёт".
            ColumnLayout {
                id: expectedCol
                width: (lower.width - 41) * 0.6; height: lower.height
                spacing: 8
                // Placed by hand: a RowLayout's minimum width here grew the whole column past
                // its divider. The overdue sum goes under the title when the two do not fit.
                Item {
                    id: expectedHeader
                    Layout.fillWidth: true
                    readonly property bool oneLine: !expectedOverdue.visible
                        || expectedTitle.implicitWidth + 10 + expectedOverdue.implicitWidth <= width
                    implicitHeight: oneLine ? expectedTitle.implicitHeight
                                            : expectedTitle.implicitHeight + 2 + expectedOverdue.implicitHeight
                    KitText { id: expectedTitle; width: Math.min(implicitWidth, parent.width); role: "label"; styleWeight: 700; text: "Ждём на счёт" }
                    KitText {
                        id: expectedOverdue
                        objectName: "expectedOverdue"
                        visible: text.length > 0
                        x: expectedHeader.oneLine ? expectedTitle.implicitWidth + 10 : 0
                        y: expectedHeader.oneLine ? expectedTitle.baselineOffset - baselineOffset : expectedTitle.implicitHeight + 2
                        width: Math.min(implicitWidth, Math.max(0, parent.width - x))
                        role: "caption"; colour: Tones.of("red"); text: root.inc.overdueText || ""
                    }
                    KitText {
                        objectName: "expectedMonthEnd"
                        // What is left of the first line; the text shows whole or not at all.
                        readonly property real room: parent.width - 10
                            - (expectedOverdue.visible && expectedHeader.oneLine ? expectedOverdue.x + expectedOverdue.width
                                                                                 : expectedTitle.implicitWidth)
                        visible: text.length > 0 && room >= implicitWidth
                        x: parent.width - width
                        y: expectedTitle.baselineOffset - baselineOffset
                        role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.inc.monthEndText || ""
                    }
                }
                ListView {
                    id: payments
                    objectName: "expectedList"
                    visible: count > 0
                    Layout.fillWidth: true; Layout.fillHeight: true
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.vm.expectedRows
                    // Rows are made as they scroll in: hundreds of promises make only what shows.
                    cacheBuffer: 0
                    delegate: Item {
                        id: pitem
                        required property var item
                        readonly property var modelData: item
                        width: payments.width
                        // A row whose caption takes two lines grows by one.
                        height: Math.max(46, expectedTexts.implicitHeight + 10)
                        // The pill sits over the row, so its own press reaches it.
                        readonly property bool pointerIn: prow.hovered || paid.hovered
                        // A narrow row shows the pill in the amount's place instead of beside it.
                        readonly property bool overlay: width < 480
                        HoverRow {
                            id: prow
                            objectName: "expectedRow"
                            anchors.fill: parent
                            tappable: true
                            onTapped: root.vm.openOrder(pitem.modelData.orderId)
                            RowLayout {
                                anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6 + (pitem.pointerIn && !pitem.overlay ? paid.width + 10 : 0)
                                spacing: 10
                                Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(pitem.modelData.tone) }
                                ColumnLayout {
                                    id: expectedTexts
                                    Layout.fillWidth: true
                                    spacing: 1
                                    KitText { Layout.fillWidth: true; role: "label"; text: pitem.modelData.name; maximumLineCount: 1 }
                                    // When it was promised is read whole; the order's title follows it on
                                    // the line, or goes under it when the two do not fit side by side.
                                    Item {
                                        id: whenLine
                                        Layout.fillWidth: true
                                        readonly property string orderTitle: pitem.modelData.title || ""
                                        readonly property bool oneLine: orderTitle.length === 0
                                            || expectedWhenText.implicitWidth + titleMetrics.advanceWidth(" · " + orderTitle) <= width
                                        implicitHeight: expectedWhenText.height + (oneLine || orderTitle.length === 0 ? 0 : expectedTitleText.implicitHeight)
                                        FontMetrics { id: titleMetrics; font: expectedTitleText.font }
                                        KitText { id: expectedWhenText; objectName: "expectedWhen"; width: Math.min(implicitWidth, parent.width); wrapMode: Text.WordWrap; elide: Text.ElideNone
                                                  role: "caption"; colour: Tones.of(pitem.modelData.tone); text: pitem.modelData.when }
                                        KitText {
                                            id: expectedTitleText
                                            objectName: "expectedTitle"
                                            visible: whenLine.orderTitle.length > 0
                                            x: whenLine.oneLine ? expectedWhenText.width : 0
                                            y: whenLine.oneLine ? 0 : expectedWhenText.height
                                            width: Math.max(0, whenLine.width - x)
                                            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); maximumLineCount: 1
                                            text: (whenLine.oneLine ? " · " : "") + whenLine.orderTitle
                                        }
                                    }
                                }
                                // A Row draws at its own size whatever width the layout gives it:
                                // the amount keeps its width and the text beside it gives way.
                                Figure { Layout.minimumWidth: implicitWidth; text: pitem.modelData.amount; size: 15; maxWidth: 120; opacity: pitem.overlay && pitem.pointerIn ? 0 : 1 }
                            }
                        }
                        HoverPillButton {
                            id: paid
                            objectName: "paidButton"
                            anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
                            label: "Деньги пришли"
                            opacity: pitem.pointerIn ? 1 : 0
                            active: pitem.pointerIn
                            Behavior on opacity { NumberAnimation { duration: 140 } }
                            onTapped: root.vm.markPaid(pitem.modelData.paymentId)
                        }
                    }
                }
                KitText {
                    objectName: "expectedEmpty"
                    visible: root.vm.expectedRows.count === 0
                    Layout.fillWidth: true
                    role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 4
                    text: root.inc.paymentsEmptyText || ""
                }
                Item { visible: root.vm.expectedRows.count === 0; Layout.fillHeight: true }
            }
            Rectangle { x: expectedCol.width + 20; width: 1; height: lower.height; color: Theme.glassEdge }
            // "Доход по месяцам".
            ColumnLayout {
                x: expectedCol.width + 41
                width: (lower.width - 41) * 0.4; height: lower.height
                spacing: 8
                // The average goes under the title when the two do not fit on one line.
                Item {
                    id: monthlyHeader
                    Layout.fillWidth: true
                    readonly property bool oneLine: monthlyTitle.implicitWidth + 8 + monthlyAverage.implicitWidth <= width
                    implicitHeight: oneLine ? monthlyTitle.implicitHeight : monthlyTitle.implicitHeight + 2 + monthlyAverage.implicitHeight
                    KitText { id: monthlyTitle; width: Math.min(implicitWidth, parent.width); role: "label"; styleWeight: 700; text: "Доход по месяцам" }
                    KitText {
                        id: monthlyAverage
                        objectName: "monthlyAverage"
                        x: monthlyHeader.oneLine ? parent.width - width : 0
                        y: monthlyHeader.oneLine ? monthlyTitle.baselineOffset - baselineOffset : monthlyTitle.implicitHeight + 2
                        width: Math.min(implicitWidth, parent.width)
                        role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.mon.average || ""
                    }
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
                        // Figures over the bars only where each month has room for one.
                        valueLabels: width / Math.max(1, (root.mon.labels || []).length) >= 52 ? (root.mon.valueLabels || []) : []
                        spokenValues: root.mon.valueLabels || []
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
