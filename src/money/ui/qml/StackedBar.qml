import QtQuick
import Tarvolen.Ui

// Segments weighted by the view-model, 2 px apart, pill-shaped ends.
Item {
    id: root
    property var bar: ({})
    property real barHeight: 10
    property bool showLegend: true
    implicitHeight: barHeight + (showLegend && legend.count > 0 ? flow.implicitHeight + 8 : 0)
    readonly property var segs: bar && bar.segments ? bar.segments : []
    readonly property real totalWeight: { let t = 0; for (const s of segs) t += s.weight; return t }
    Rectangle {
        id: track
        width: parent.width; height: root.barHeight; radius: height / 2
        color: Theme.alpha(Theme.textSecondary, 0.12)
        clip: true
        Row {
            anchors.fill: parent
            spacing: 2
            visible: root.totalWeight > 0
            Repeater {
                model: root.segs
                Rectangle {
                    required property var modelData
                    required property int index
                    height: parent.height
                    width: Math.max(0, (track.width - 2 * (root.segs.length - 1)) * modelData.weight / root.totalWeight)
                    color: Tones.of(modelData.tone)
                    radius: (index === 0 || index === root.segs.length - 1) ? height / 2 : 0
                }
            }
        }
    }
    Flow {
        id: flow
        visible: root.showLegend
        anchors.top: track.bottom; anchors.topMargin: 8
        width: parent.width
        spacing: 14
        Repeater {
            id: legend
            model: root.bar && root.bar.legend ? root.bar.legend : []
            Row {
                required property var modelData
                spacing: 6
                Rectangle { width: 8; height: 8; radius: 4; color: Tones.of(modelData.tone); anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "caption"; colour: Theme.textSecondary; text: modelData.text }
            }
        }
    }
}
