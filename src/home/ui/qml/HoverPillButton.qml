import QtQuick
import Tarvolen.Ui

// The small pill a pulse row shows while the pointer is over it; without a
// tap action it does nothing.
Rectangle {
    id: root
    property string label
    property bool active: true
    // The pointer over the pill itself: a row that shows it on hover keeps it shown.
    readonly property bool hovered: area.containsMouse
    signal tapped()
    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 8
    radius: height / 2
    color: Theme.alpha("#6E59F0", 0.13)
    border.width: 1; border.color: Theme.alpha("#7B6BFF", 0.32)
    // Tab, Space or Enter and a screen reader run it as the tap does.
    activeFocusOnTab: active
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: active
    Accessible.onPressAction: if (root.active) root.tapped()
    Keys.onPressed: (event) => {
        if (root.active && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            event.accepted = true
            root.tapped()
        }
    }
    FocusRing { }
    KitText { id: text; anchors.centerIn: parent; role: "caption"; styleWeight: 600; colour: Theme.textSecondary; text: root.label }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: root.active ? Qt.LeftButton : Qt.NoButton
        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.active) root.tapped()
    }
}
