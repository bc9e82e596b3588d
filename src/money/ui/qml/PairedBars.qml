import QtQuick
import Tarvolen.Ui

// Two series per month side by side, a value label over each group, month labels under.
// The compact form (tracks, no grid, thin bars) is the narrow page's.
Item {
    id: root
    property bool grid: true
    property bool tracks: false
    property real barWidth: 0 // 0: from the group's width
    property real barRadius: 3
    readonly property real topSpace: valueLabels.length > 0 ? 18 : 0
    property var first: []
    property var second: []
    property color firstColour: "#23C98C"
    property color secondColour: "#F5A623"
    property var valueLabels: []
    // What a screen reader hears of each month, also where no figure fits over its bars.
    property var spokenValues: valueLabels
    property var labels: []
    // The value at the chart's top when the view-model gives one (headroom over the tallest bar).
    property real rangeTop: 0
    readonly property real topValue: { let t = 0; for (const v of first) t = Math.max(t, v); for (const v of second) t = Math.max(t, v); return t }
    readonly property real scaleTop: rangeTop > 0 ? rangeTop : topValue
    readonly property int n: Math.max(first.length, second.length)
    Repeater {
        model: root.grid ? 4 : 0
        Rectangle { required property int index; width: root.width; height: 1; y: root.topSpace + (root.height - root.topSpace - 22) * index / 3; color: Theme.alpha(Theme.hairline, 0.35) }
    }
    Row {
        anchors.fill: parent
        Repeater {
            model: root.n
            Item {
                id: group
                objectName: "chartMonth"
                required property int index
                width: root.width / Math.max(1, root.n); height: root.height
                readonly property real chartH: root.height - root.topSpace - 22
                Accessible.role: Accessible.StaticText
                Accessible.name: [root.labels[group.index] || "", root.spokenValues[group.index] || ""].filter(s => s !== "").join(": ")
                KitText { Accessible.ignored: true; anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; colour: Theme.textSecondary; text: root.valueLabels[group.index] || "" }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: root.topSpace
                    height: group.chartH
                    spacing: 3
                    Repeater {
                        model: [root.first[group.index] || 0, root.second[group.index] || 0]
                        Item {
                            required property var modelData
                            required property int index
                            width: root.barWidth > 0 ? root.barWidth : Math.min(14, group.width * 0.28); height: group.chartH
                            Rectangle { visible: root.tracks; anchors.fill: parent; radius: root.barRadius; color: Theme.alpha(Theme.textSecondary, 0.10) }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width; radius: root.barRadius
                                height: root.scaleTop > 0 ? Math.max(modelData > 0 ? 2 : 0, parent.height * modelData / root.scaleTop) : 0
                                color: index === 0 ? root.firstColour : root.secondColour
                            }
                        }
                    }
                }
                KitText { Accessible.ignored: true; anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: root.labels[group.index] || "" }
            }
        }
    }
}
