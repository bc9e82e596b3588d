import QtQuick
import Tarvolen.Ui

// The boot screen's logo: glow, orbit and the brand tile growing in with progress.
Item {
    id: root
    property real progress: 0
    property real phase: 0
    property bool ready: false
    readonly property real k: ready ? 0.35 : 1
    width: 156; height: 156
    RadialGlow {
        objectName: "glow"
        anchors.centerIn: parent; diameter: 156
        colour: Theme.alpha(Theme.accentColor, 0.45)
        opacity: Math.max(0, Math.min(1, 0.3 * root.progress + 0.32 + 0.1 * Math.sin(2 * Math.PI * root.phase) * root.k))
    }
    LogoOrbitPainter { anchors.fill: parent; phase: root.phase; ready: root.ready; colour: Theme.glassEdge }
    BrandMark {
        objectName: "mark"
        anchors.centerIn: parent; size: 104
        opacity: root.progress
        scale: (0.1 * root.progress + 0.9) * (1 + 0.02 * Math.sin(2 * Math.PI * root.phase) * root.k)
    }
}
