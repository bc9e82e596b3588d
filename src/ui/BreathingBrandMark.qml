import QtQuick
import Tarvolen.Ui

// The brand tile with a slow breathing glow.
Item {
    id: root
    property real size: 104
    property color glowColour: Theme.warningColor
    property real v: 0
    readonly property real t: Kit.ease([0.42, 0, 0.58, 1, 1, 1], v)
    width: 2.1 * size; height: width
    layer.enabled: true
    RadialGlow {
        anchors.centerIn: parent
        diameter: 2.1 * root.size
        colour: Theme.alpha(root.glowColour, 0.5)
        scale: 0.92 + 0.16 * root.t
        opacity: 0.45 + 0.35 * root.t
    }
    BrandMark { anchors.centerIn: parent; size: root.size; scale: 1 + 0.035 * root.t }
    SequentialAnimation on v {
        // Also still while hidden (the closed screensaver keeps its mark built).
        running: Motion.active && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 3200 }
        NumberAnimation { from: 1; to: 0; duration: 3200 }
    }
}
