import QtQuick
import Tarvolen.Ui

// What the mascot says: a small raised box that pops in when shown.
Item {
    id: root
    property string text
    property real t: Motion.active ? 0 : 1
    readonly property real maxWidth: 220
    width: Math.min(maxWidth, label.implicitWidth + 24)
    height: label.height + 18
    opacity: Math.max(0, Math.min(1, t))
    transform: Scale {
        origin.x: root.width / 2; origin.y: root.height
        xScale: 0.84 + 0.16 * root.t; yScale: xScale
    }
    RaisedCard { anchors.fill: parent; radius: 14 }
    KitText {
        id: label
        x: 12; y: 9
        width: Math.min(root.maxWidth - 24, implicitWidth)
        role: "caption"
        text: root.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }
    // The curve overshoots: animate the raw progress and map it through the curve.
    property real progress: 0
    onProgressChanged: t = Kit.ease([0.34, 1.32, 0.36, 1, 1, 1], progress)
    NumberAnimation { id: popIn; target: root; property: "progress"; from: 0; to: 1; duration: 220 }
    Component.onCompleted: if (Motion.active) popIn.start()
}
