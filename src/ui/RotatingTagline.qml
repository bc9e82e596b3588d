import QtQuick
import Tarvolen.Ui

// The face of the rotating tagline: the current line, cross-faded on change,
// breathing while `breathing` runs.
Item {
    id: root
    property string line
    property bool large: false
    property bool rotating: false
    property bool breathing: false
    property real v: 0
    property bool firstShown: true
    readonly property real t: breathing ? Kit.ease([0.42, 0, 0.58, 1, 1, 1], v) : 0
    implicitWidth: 320
    implicitHeight: first.implicitHeight
    Component.onCompleted: first.text = line
    onLineChanged: {
        if (firstShown) second.text = line; else first.text = line
        firstShown = !firstShown
    }
    component Face: KitText {
        width: root.width
        role: root.large ? "title" : "caption"
        styleWeight: root.large ? 700 : 600
        colour: Theme.warningColor
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap; maximumLineCount: 2
        Behavior on opacity { enabled: root.rotating && Motion.active; NumberAnimation { duration: 320; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    }
    Item {
        anchors.fill: parent
        scale: root.breathing ? 0.98 + 0.03 * root.t : 1
        opacity: root.breathing ? 0.72 + 0.28 * root.t : 1
        Face { id: first; opacity: root.firstShown ? 1 : 0 }
        Face { id: second; opacity: root.firstShown ? 0 : 1 }
    }
    SequentialAnimation on v {
        running: root.breathing && Motion.active && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 2600 }
        NumberAnimation { from: 1; to: 0; duration: 2600 }
    }
}
