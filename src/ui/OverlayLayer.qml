import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The kit's own overlay: the floating snack bar and the context menu. Lives
// inside the scaled host, so popups scale with everything else.
Item {
    id: layer

    Repeater {
        model: Overlay.layers
        Loader { anchors.fill: parent; source: modelData }
    }

    // Snack bar
    Rectangle {
        id: snack
        objectName: "snackBar"
        visible: Overlay.snackVisible
        width: Math.min(Overlay.snackWidth, layer.width - 24)
        height: snackRow.implicitHeight + 28
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        radius: 4
        antialiasing: false
        color: Theme.surfaceRaised
        RowLayout {
            id: snackRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 8 }
            KitText {
                Layout.fillWidth: true
                role: "body"; colour: Theme.textPrimary
                text: Overlay.snackText
                wrapMode: Text.Wrap; maximumLineCount: 3
                horizontalAlignment: Overlay.snackCentred ? Text.AlignHCenter : Text.AlignLeft
            }
            Rectangle {
                objectName: "snackAction"
                visible: Overlay.snackActionLabel.length > 0
                implicitWidth: actionText.implicitWidth + 20; implicitHeight: 34; radius: 8
                color: actionArea.containsMouse ? Theme.alpha(Theme.accentColor, 0.14) : "transparent"
                KitText { id: actionText; anchors.centerIn: parent; role: "label"; colour: Theme.accentBright; text: Overlay.snackActionLabel }
                MouseArea { id: actionArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: Overlay.triggerSnackAction() }
            }
        }
    }

    // Context menu: a transparent barrier that closes it, and the panel.
    MouseArea {
        anchors.fill: parent
        visible: Overlay.menuOpen
        onPressed: Overlay.closeMenu()
    }
    DialogPanel {
        id: menu
        objectName: "contextMenu"
        property int hovered: -1
        Accessible.role: Accessible.PopupMenu
        Accessible.name: Overlay.menuName
        // Callers pass the pointer in window coordinates; the layer sits in
        // the scaled host, so the point is brought into its own units once.
        readonly property point pointer: layer.mapFromItem(null, Overlay.menuAt.x, Overlay.menuAt.y)
        readonly property point at: Kit.menuPosition(pointer.x, pointer.y, layer.width, layer.height, Overlay.menuItems.length)
        visible: Overlay.menuOpen
        x: at.x; y: at.y
        width: 252
        height: column.implicitHeight + 12
        transformOrigin: Item.TopLeft
        opacity: visible ? 1 : 0
        scale: visible ? 1 : 0.94
        Behavior on opacity { enabled: Motion.active; NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
        Behavior on scale { enabled: Motion.active; NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
        onVisibleChanged: hovered = -1
        Column {
            id: column
            y: 6
            width: 252
            Repeater {
                model: Overlay.menuItems
                Column {
                    width: 252
                    Item {
                        visible: Kit.menuDividerBefore(Overlay.menuItems, index)
                        width: 252; height: 11
                        Rectangle { x: 10; y: 5; width: 232; height: 1; color: Theme.glassEdge }
                    }
                    Rectangle {
                        id: menuRow
                        objectName: "menuRow" + index
                        readonly property bool destructive: modelData.destructive === true
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: modelData.label
                        Accessible.onPressAction: Overlay.chooseMenuItem(index)
                        x: 6; width: 240; height: 38; radius: 9
                        color: menu.hovered === index ? (menuRow.destructive ? Theme.alpha(Theme.dangerColor, 0.14) : Theme.alpha(Theme.accentColor, 0.16)) : "transparent"
                        Row {
                            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                            spacing: 11
                            Icon { name: modelData.icon; size: 17; colour: menuRow.destructive ? Theme.dangerColor : Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                            KitText { role: "labelLarge"; width: 240 - 20 - 28; maximumLineCount: 1; text: modelData.label
                                      colour: menuRow.destructive ? Theme.dangerColor : Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                        }
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onEntered: menu.hovered = index
                            onExited: if (menu.hovered === index) menu.hovered = -1
                            onClicked: Overlay.chooseMenuItem(index)
                        }
                    }
                }
            }
        }
    }
    // Esc closes the open menu wherever the focus is; the shell's own Esc
    // waits while it is open (two live Esc shortcuts would cancel each other).
    Shortcut {
        sequence: "Esc"
        enabled: Overlay.menuOpen
        onActivated: Overlay.closeMenu()
    }
}
