import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// A round glass button with one icon.
Rectangle {
    id: root
    property string icon
    property string tooltip
    property real diameter: 34
    signal tapped()
    width: diameter; height: diameter; radius: diameter / 2
    color: area.pressed ? Theme.mix(Theme.glassFill, Theme.textPrimary, 0.12) : Theme.glassFill
    border.width: 1; border.color: Theme.glassEdge
    Icon { anchors.centerIn: parent; name: root.icon; size: 20; colour: Theme.textPrimary }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
    ToolTip.visible: tooltip.length > 0 && area.containsMouse
    ToolTip.text: tooltip
    ToolTip.delay: 500
}
