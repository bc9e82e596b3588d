import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The round done mark of an item; a tap marks it done or returns it.
Item {
    id: root
    property bool done: false
    property bool narrow: false
    signal tapped()
    width: narrow ? 34 : 22
    height: narrow ? 44 : 22
    Rectangle {
        objectName: "doneCircle"
        anchors.centerIn: parent
        width: root.narrow ? 24 : 22; height: width; radius: width / 2
        color: root.done ? Theme.alpha("#23C98C", 0.18) : "transparent"
        border.width: 1.2
        // The light theme's glass edge is white: on a white card the open ring would not show.
        border.color: root.done ? Theme.alpha("#23C98C", 0.7) : (Theme.dark ? Theme.glassEdge : Theme.alpha(Theme.textSecondary, 0.45))
        Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1, 0.32, 1, 1, 1] } }
        Icon { anchors.centerIn: parent; visible: root.done; name: "check"; size: root.narrow ? 14 : 13; colour: "#23C98C" }
    }
    TapArea {
        name: "Сделано"
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: root.done
        id: area
        anchors.fill: parent
        hoverEnabled: !root.narrow
        cursorShape: Qt.PointingHandCursor
        onActivated: root.tapped()
    }
    ToolTip.visible: !root.narrow && area.containsMouse
    ToolTip.text: root.done ? "Вернуть в список" : "Отметить сделанным"
    ToolTip.delay: 500
}
