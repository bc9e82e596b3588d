import QtQuick
import Tarvolen.Ui
import Tarvolen.Onboarding

// The month's profit counting up over a rising line.
Rectangle {
    id: root
    objectName: "monthProfitDemo"
    property real t: Motion.active ? 0 : 1
    NumberAnimation on t { from: 0; to: 1; duration: 2600; loops: Animation.Infinite; running: Motion.active }
    readonly property real p: t >= 0.7 ? 1 : TourMath.easeOutCubic(t / 0.7)
    width: parent ? parent.width : 300
    height: column.implicitHeight + 28
    radius: 16
    color: Theme.inputFill
    border.width: 0.6
    border.color: Theme.glassEdge
    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        KitText { role: "caption"; colour: Theme.textSecondary; text: "Прибыль за месяц" }
        Item { width: 1; height: 4 }
        KitText { objectName: "demoProfit"; role: "title"; styleSize: 26; styleWeight: 800; styleSpacing: -0.5; text: TourMath.demoAmount(Math.round(415000 * root.p)) }
        Item { width: 1; height: 10 }
        TourChartPainter { width: parent.width; height: 34; progress: root.p }
    }
}
