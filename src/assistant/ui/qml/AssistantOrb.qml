import QtQuick
import QtQuick.Shapes
import Tarvolen.Ui

// The greeting's breathing orb: an amber glow behind a violet disc. With
// reduced motion (or motion off) it stands still at its middle size.
Item {
    id: root
    objectName: "assistantOrb"
    implicitWidth: 132; implicitHeight: 132
    property real phase: 0.5
    readonly property bool still: !Motion.active || Motion.reducedMotion
    // t through the curve Cubic(0.42, 0, 0.58, 1), sampled by the animation's easing.
    readonly property real t: phase
    SequentialAnimation on phase {
        running: !root.still && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 3400; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        NumberAnimation { from: 1; to: 0; duration: 3400; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
    onStillChanged: if (still) phase = 0.5

    RadialGlow {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 14
        diameter: 132
        colour: Qt.rgba(0xF5 / 255, 0xA6 / 255, 0x23 / 255, 0.5)
        scale: 0.9 + 0.16 * root.t
        opacity: 0.34 + 0.3 * root.t
    }
    Item {
        anchors.centerIn: parent
        width: 76; height: 76
        scale: 1 + 0.03 * root.t
        SoftShadow { colour: Theme.alpha("#7B6BFF", 0.45); blur: 34; spreadPx: -6; offsetY: 8; radius: 38 }
        Rectangle {
            anchors.fill: parent
            radius: 38
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#6457F5" }
                GradientStop { position: 1; color: "#9A5CF6" }
            }
        }
        Icon { anchors.centerIn: parent; name: "bot"; size: 31; colour: "white" }
    }
}
