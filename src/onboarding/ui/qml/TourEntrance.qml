import QtQuick
import Tarvolen.Ui

// One block of a tour view's entrance: fades in and rises 14 px, delayed by
// its index; drawn plainly when animations are off.
Item {
    id: root
    property real t: 1
    property int order: 0
    property real step: 0.06
    property real maxDelay: 0.7
    property bool animated: true
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    readonly property real d: Math.min(order * step, maxDelay)
    readonly property real p: animated ? Kit.ease([0.23, 1, 0.32, 1, 1, 1], Math.max(0, Math.min(1, (t - d) / (1 - d)))) : 1
    Item {
        id: holder
        width: root.width; height: root.height
        opacity: root.p
        y: (1 - root.p) * 14
    }
}
