import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell

// The band over the content: back button while a page is open, kicker and
// title, the money-check chip, and the global actions.
Rectangle {
    id: bar
    required property DesktopShellState shell
    signal backRequested()
    readonly property color amber: "#F5A623"
    color: "transparent"
    implicitHeight: row.implicitHeight + 34

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.glassEdge }

    Row {
        id: row
        anchors.left: parent.left; anchors.leftMargin: 28
        anchors.right: parent.right; anchors.rightMargin: 24
        anchors.top: parent.top; anchors.topMargin: 18
        spacing: 0

        RoundIconButton {
            objectName: "backButton"
            visible: bar.shell.pageOpen
            diameter: 42; icon: "chevron-left"; tooltip: "Назад"
            anchors.verticalCenter: parent.verticalCenter
            onTapped: bar.backRequested()
        }
        Item { visible: bar.shell.pageOpen; width: 14; height: 1 }
        Column {
            id: titles
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            width: row.width - actions.width - (bar.shell.pageOpen ? 56 : 0)
            // Beside the chips a long kicker wraps: cut, it would lose the page's name.
            KitText { objectName: "topKicker"; role: "kickerLarge"; colour: "#7B6BFF"; text: bar.shell.kicker; width: parent.width
                      wrapMode: Text.Wrap; elide: Text.ElideNone }
            // A long title (an order's) is fitted to the width, not cut, and
            // keeps 16 px clear of the chip beside it.
            Item {
                width: parent.width - 16
                height: topTitle.height * topTitle.scale
                KitText {
                    id: topTitle
                    objectName: "topTitle"
                    role: "displayLarge"; text: bar.shell.title
                    elide: Text.ElideNone; maximumLineCount: 1
                    transformOrigin: Item.TopLeft
                    scale: implicitWidth > parent.width && parent.width > 0 ? parent.width / implicitWidth : 1
                }
            }
        }
        Row {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                objectName: "checkChip"
                visible: bar.shell.issues > 0
                anchors.verticalCenter: parent.verticalCenter
                radius: height / 2
                implicitWidth: chipRow.implicitWidth + 24
                implicitHeight: chipRow.implicitHeight + 16
                color: Qt.rgba(bar.amber.r, bar.amber.g, bar.amber.b, 0.12)
                border.width: 1; border.color: Qt.rgba(bar.amber.r, bar.amber.g, bar.amber.b, 0.35)
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "triangle-alert"; size: 14; colour: bar.amber; anchors.verticalCenter: parent.verticalCenter }
                    KitText { objectName: "checkChipText"; role: "labelLarge"; colour: bar.amber; text: "Проверить " + bar.shell.issues }
                }
                TapArea { id: chipArea; anchors.fill: parent; hoverEnabled: true; name: "Проверить " + bar.shell.issues; onActivated: bar.shell.openSection("finance", 3) }
                ToolTip.visible: chipArea.containsMouse || (chipArea.activeFocus && KeyFocus.keyboard)
                ToolTip.delay: 500
                ToolTip.text: "Цифры не сходятся — открыть проверку"
            }
            Item { width: 6; height: 1; visible: bar.shell.issues > 0 }
            Rectangle {
                objectName: "versionChip"
                readonly property color accent: "#6E59F0"
                visible: AvailableUpdate.present
                anchors.verticalCenter: parent.verticalCenter
                radius: height / 2
                implicitWidth: versionRow.implicitWidth + 24
                implicitHeight: versionRow.implicitHeight + 16
                color: Qt.rgba(accent.r, accent.g, accent.b, 0.12)
                border.width: 1; border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.35)
                Row {
                    id: versionRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "download"; size: 14; colour: "#7B6BFF"; anchors.verticalCenter: parent.verticalCenter }
                    KitText { objectName: "versionChipText"; role: "labelLarge"; colour: "#7B6BFF"; text: "Версия " + AvailableUpdate.version }
                }
                TapArea { anchors.fill: parent; name: "Версия " + AvailableUpdate.version; onActivated: Screens.openPage("news") }
            }
            Item { width: 6; height: 1; visible: AvailableUpdate.present }
            RoundIconButton {
                diameter: 42; icon: "message-circle"; tooltip: "Сообщения"
                onTapped: bar.shell.openSection("messages", 0)
                CountBadge { count: bar.shell.unreadMessages; anchors.top: parent.top; anchors.right: parent.right; anchors.topMargin: -3; anchors.rightMargin: -4 }
            }
            RoundIconButton {
                objectName: "topBarImportantButton"
                diameter: 42; icon: "bell"
                tooltip: bar.shell.urgentCount > 0 ? "Горит сейчас: " + bar.shell.urgentCount : "Центр важного"
                onTapped: bar.shell.openSection("important", 0)
                CountBadge {
                    objectName: "topBarImportantBadge"
                    count: bar.shell.importantCount
                    urgent: bar.shell.importantHot
                    anchors.top: parent.top; anchors.right: parent.right; anchors.topMargin: -3; anchors.rightMargin: -4
                }
            }
            RoundIconButton {
                objectName: "compactButton"
                diameter: 42; icon: "picture-in-picture-2"; tooltip: "Компактный режим поверх других окон"
                onTapped: WindowTray.enterCompactMode()
            }
            Item { width: 6; height: 1 }
            Rectangle {
                objectName: "createOrder"
                Item { objectName: "tour_create"; anchors.fill: parent }
                anchors.verticalCenter: parent.verticalCenter
                radius: height / 2
                implicitWidth: createRow.implicitWidth + 32
                implicitHeight: 42
                scale: createArea.pressed ? 0.97 : 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
                Row {
                    id: createRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon { name: "plus"; size: 16; colour: "white"; anchors.verticalCenter: parent.verticalCenter }
                    KitText { role: "labelLarge"; colour: "white"; text: "Создать заказ"; anchors.verticalCenter: parent.verticalCenter }
                }
                TapArea { id: createArea; anchors.fill: parent; name: "Создать заказ"; onActivated: bar.shell.openDictationDialog() }
            }
        }
    }
}
