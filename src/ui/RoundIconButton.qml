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
    // What a screen reader says for the icon: the tooltip unless named otherwise.
    property string accessibleName: tooltip
    activeFocusOnTab: enabled || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: tapped()
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; root.tapped() } }
    FocusRing { }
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
    ToolTip.visible: tooltip.length > 0 && (area.containsMouse || (activeFocus && KeyFocus.keyboard))
    ToolTip.text: tooltip
    ToolTip.delay: 500
}
