import QtQuick
import Tarvolen.Ui

// The face of the farewell shown while the window closes; `v` is the owner's 0..1 run.
Item {
    id: root
    property real v: 0
    readonly property real b: Kit.ease([0.4, 0, 1, 1, 1, 1], Math.max(0, Math.min(1, v / 0.45)))
    readonly property real e: Math.max(0, Math.min(1, (v - 0.25) / 0.25))
    readonly property real g: Kit.ease(Theme.quickEase, Math.max(0, Math.min(1, (v - 0.5) / 0.5)))
    Rectangle {
        anchors.fill: parent
        opacity: root.b
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.backgroundTop }
            GradientStop { position: 1; color: Theme.backgroundBottom }
        }
    }
    Item {
        objectName: "logo"
        anchors.centerIn: parent
        width: 150; height: 150
        opacity: root.b * root.e * (1 - 0.9 * root.g)
        RadialGlow { anchors.centerIn: parent; diameter: 150; colour: Theme.alpha(Theme.accentColor, (1 - root.g) * 0.55); scale: 1.25 - 0.65 * root.g }
        FarewellRingPainter { anchors.fill: parent; visible: root.g > 0; progress: root.g }
        BrandMark { objectName: "mark"; anchors.centerIn: parent; size: 92; scale: 1.04 - 0.22 * root.g }
    }
}
