import QtQuick
import Tarvolen.Ui

// Pull-to-refresh for a Flickable: put it inside the Flickable. Pulled past
// the threshold and let go, it asks for a refresh; it stays and turns while
// `refreshing` holds.
Rectangle {
    id: root
    required property Flickable flickable
    property bool refreshing: false
    property color colour: Theme.accentColor
    property real threshold: 72
    readonly property real pull: Math.max(0, -(flickable.contentY - flickable.originY))
    readonly property bool pulled: pull > threshold
    signal refresh()

    visible: pull > 8 || refreshing
    x: (flickable.width - width) / 2
    // Follows half the pull above the content; parked at the top while refreshing.
    y: flickable.originY + (refreshing && pull < 2 * (height + 8) ? 8 : pull / 2 - height / 2 - pull)
    z: 10
    width: 34; height: 34; radius: 17
    color: Theme.surfaceRaised

    Icon {
        id: mark
        anchors.centerIn: parent
        name: "refresh-cw"; size: 18; colour: root.colour
        rotation: root.refreshing ? 0 : Math.min(1, root.pull / root.threshold) * 270
        RotationAnimator on rotation {
            running: root.refreshing && Motion.active
            from: 0; to: 360; duration: 900; loops: Animation.Infinite
        }
    }
    Connections {
        target: root.flickable
        function onDragEnded() { if (root.pulled && !root.refreshing) root.refresh() }
    }
}
