import QtQuick
import Tarvolen.Ui

// The keyboard focus outline around its parent: a thin accent line, shown
// only while the parent holds focus that keys moved there.
Rectangle {
    readonly property Item target: parent
    property real cornerRadius: target && target.radius !== undefined ? target.radius : 10
    objectName: "focusRing"
    anchors.fill: parent
    // How far the line stands off the parent; 0 inside a clipping list.
    property real outset: 3
    anchors.margins: -outset
    radius: cornerRadius + outset
    color: "transparent"
    border.width: 1.5
    border.color: Theme.accentBright
    visible: !!target && target.activeFocus && KeyFocus.keyboard
    z: 1000
}
