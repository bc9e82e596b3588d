import QtQuick
import Tarvolen.Ui

// A status dot that pulses while live.
Item {
    id: root
    property bool live: false
    readonly property bool pulsing: live && !Motion.animationsDisabled
    readonly property color colour: live ? Theme.successColor : Theme.textSecondary
    property real v: 0
    readonly property real t: pulsing ? Kit.ease([0.42, 0, 0.58, 1, 1, 1], v) : 0
    width: 8; height: 8
    SoftShadow { visible: root.pulsing; colour: Theme.alpha(root.colour, 0.5 * root.t); offsetY: 0; blur: 6; spreadPx: root.t; radius: 4 }
    Rectangle {
        objectName: "dot"
        anchors.fill: parent; radius: 4
        color: root.colour
        opacity: root.pulsing ? 0.55 + 0.45 * root.t : (root.live ? 1.0 : 0.5)
    }
    SequentialAnimation on v {
        running: root.pulsing && Motion.active && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1400 }
        NumberAnimation { from: 1; to: 0; duration: 1400 }
    }
}
