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
        opacity: Math.max(0, Math.min(1, root.t))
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
