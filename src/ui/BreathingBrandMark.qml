import QtQuick
import Tarvolen.Ui

// The brand tile with a slow breathing glow.
Item {
    id: root
    property real size: 104
    property color glowColour: Theme.warningColor
    // Above 0, the breath is drawn in steps this far apart instead of on every
    // frame: over a full-window cover (the screensaver) each frame redraws the
    // whole window, and a 3.2 s glow looks the same at a tenth of the frames.
    property int frameMs: 0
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
    Timer {
        interval: Math.max(1, root.frameMs)
        repeat: true
        running: root.frameMs > 0 && Motion.active && root.visible
        property real started: 0
        onRunningChanged: if (running) started = Date.now() - root.v * 3200
        onTriggered: {
            const p = ((Date.now() - started) % 6400) / 3200
            root.v = p <= 1 ? p : 2 - p
        }
    }
    SequentialAnimation on v {
        // Also still while hidden (the closed screensaver keeps its mark built).
        running: root.frameMs <= 0 && Motion.active && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 3200 }
        NumberAnimation { from: 1; to: 0; duration: 3200 }
    }
}
