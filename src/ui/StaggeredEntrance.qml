import QtQuick
import Tarvolen.Ui

// One block of a page fading in and rising 14 px; a higher index lengthens
// the run, so the blocks of a page cascade. Runs once.
Item {
    id: root
    default property alias content: inner.data
    property int index: 0
    property bool animated: true
    property real t: (animated && Motion.active) ? 0 : 1
    readonly property int duration: Kit.staggerDuration(index)

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height

    Item {
        id: inner
        width: root.width
        height: root.height
        // Never quite 0 while it runs: a block at 0 is not drawn, so its
        // pipelines would be built on the first frame that shows it, mid-run
        // (hundreds of ms on software GL). At 0.002, under half a colour step,
        // it is drawn unseen from the page's first frame and the run is smooth.
        opacity: root.t >= 1 ? 1 : Math.max(0.002, Math.min(1, root.t))
        y: (1 - root.t) * 14
    }
    NumberAnimation {
        id: entrance
        target: root; property: "t"; from: 0; to: 1
        duration: root.duration
        easing.type: Easing.Bezier; easing.bezierCurve: Theme.softEase
    }
    Component.onCompleted: if (root.t < 1) entrance.start()
}
