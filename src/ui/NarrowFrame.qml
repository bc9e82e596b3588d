import QtQuick
import Tarvolen.Ui

// Keeps phone-wide screens phone-wide on a large window: above 560 px the
// content sits top-centre in a 480 px column and lays out for that width.
Item {
    id: root
    default property alias content: column.data
    readonly property bool narrowed: width > 560
    readonly property real contentWidth: narrowed ? 480 : width
    Item {
        id: column
        width: root.contentWidth
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
