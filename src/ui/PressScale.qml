import QtQuick
import Tarvolen.Ui

// Press feedback: the content shrinks to 0.97 while pressed; a completed tap
// inside runs `tapped`. Without `tappable` nothing reacts.
Item {
    id: root
    property bool tappable: false
    readonly property bool pressed: area.pressed && area.containsPress
    signal tapped()

    scale: pressed ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }

    MouseArea {
        id: area
        z: 100
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
}
