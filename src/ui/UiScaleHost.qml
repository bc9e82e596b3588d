import QtQuick
import Tarvolen.Ui

// Applies the UI scale to everything inside: the content is laid out at
// window size / scale and drawn scaled up from the top-left corner. The kit's
// overlay (snack bars, context menu) lives inside, so it scales too.
Item {
    id: root
    default property alias content: scaled.data
    property real uiScale: Appearance.uiScale
    property bool applyScale: true
    readonly property real s: applyScale ? uiScale : 1.0
    readonly property alias contentWidth: scaled.width
    readonly property alias contentHeight: scaled.height
    Item {
        id: scaled
        width: root.width / root.s
        height: root.height / root.s
        scale: root.s
        transformOrigin: Item.TopLeft
        OverlayLayer { z: 1000; anchors.fill: parent }
    }
}
