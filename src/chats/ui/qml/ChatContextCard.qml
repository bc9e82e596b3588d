import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The context above a room opened on its own: collapsed at first, its head
// keeps the summary and the first amount that calls for attention.
Rectangle {
    id: root
    objectName: "contextCard"
    property var context: ({})
    property bool canOpenOrder: false
    property bool expanded: false
    signal openOrder()
    implicitHeight: head.height + bodyBox.height + 8
    radius: 16
    color: Theme.glassFill
    border.width: 1; border.color: Theme.glassEdge
    clip: true

    Item {
        id: head
        objectName: "contextCardHead"
        width: parent.width; height: 48
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14; anchors.rightMargin: 14
            spacing: 10
            Icon { name: root.context.kind === "project" ? "folder-kanban" : "users"; size: 18; colour: Theme.accentBright }
            KitText { id: contextHeadText; objectName: "contextHeadText"; Layout.fillWidth: true; role: "label"; elide: Text.ElideRight; maximumLineCount: 1
                      text: (root.context.subtitle || "") !== "" ? root.context.subtitle : (root.context.kindLabel || "") }
            KitText { objectName: "contextAccent"; visible: !root.expanded && (root.context.accentValue || "") !== ""
                      role: "label"; styleWeight: 700; colour: "#F5A623"; text: root.context.accentValue || "" }
            Icon {
                name: "chevron-down"; size: 18; colour: Theme.textSecondary
                rotation: root.expanded ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 140 } }
            }
        }
        // Tab, Space or Enter and a screen reader run it as the tap does.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: contextHeadText.text
        Accessible.onPressAction: root.expanded = !root.expanded
        Keys.onSpacePressed: root.expanded = !root.expanded
        Keys.onReturnPressed: root.expanded = !root.expanded
        Keys.onEnterPressed: root.expanded = !root.expanded
        FocusRing { }
        TapHandler { onTapped: root.expanded = !root.expanded }
    }
    Item {
        id: bodyBox
        anchors.top: head.bottom
        width: parent.width
        height: root.expanded ? inner.implicitHeight + 12 : 0
        clip: true
        Behavior on height { NumberAnimation { duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: [0.23, 1.0, 0.32, 1.0, 1, 1] } }
        ColumnLayout {
            id: inner
            visible: bodyBox.height > 0
            anchors.left: parent.left; anchors.right: parent.right
            anchors.leftMargin: 14; anchors.rightMargin: 14
            spacing: 8
            ContextBody { Layout.fillWidth: true; context: root.context; dense: true }
            AccentButton { objectName: "cardOpenOrder"; visible: root.canOpenOrder; icon: "external-link"; label: "Открыть заказ"; onTapped: root.openOrder() }
        }
    }
}
