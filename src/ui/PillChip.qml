import QtQuick
import Tarvolen.Ui

// A rounded chip: selected, danger, plain and tight variants.
Rectangle {
    id: root
    property string label
    property bool selected: false
    property bool danger: false
    property bool plain: false
    property bool tight: false
    readonly property bool hovered: area.containsMouse
    readonly property color signal_: danger ? Theme.dangerColor : selected ? Theme.accentBright : Theme.textSecondary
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

    implicitWidth: text.implicitWidth + (tight ? 24 : 28)
    implicitHeight: Math.max(tight ? 28 : 40, text.implicitHeight + (tight ? 12 : 18))
    radius: height / 2
    color: plain ? "transparent" : Theme.alpha(selected ? Theme.accentColor : signal_, hovered ? 0.22 : 0.13)
    border.width: 1
    border.color: plain ? Theme.glassEdge : Theme.alpha(signal_, hovered ? 0.60 : 0.40)
    Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    Behavior on border.color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    KitText {
        id: text
        anchors.centerIn: parent
        role: root.tight ? "captionLarge" : "caption"
        colour: root.plain ? Theme.textSecondary : root.signal_
        text: root.label
    }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: root.tapped() }
}
