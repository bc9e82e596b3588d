import QtQuick
import Tarvolen.Ui

Rectangle {
    id: root
    property string label
    property bool selected: false
    readonly property bool hovered: area.containsMouse
    signal tapped()
    activeFocusOnTab: enabled || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.focusable: true
    Accessible.onPressAction: tapped()
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; root.tapped() } }
    FocusRing { }
    implicitWidth: t.implicitWidth + 26
    implicitHeight: t.implicitHeight + 12
    radius: 9
    color: selected ? Theme.alpha(Theme.accentColor, 0.18) : "transparent"
    border.width: 1
    border.color: selected ? Theme.alpha(Theme.accentBright, 0.35) : "transparent"
    Behavior on color { ColorAnimation { duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    KitText { id: t; anchors.centerIn: parent; role: "labelLarge"; text: root.label
              colour: root.selected || root.hovered ? Theme.textPrimary : Theme.textSecondary }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: root.tapped() }
}
