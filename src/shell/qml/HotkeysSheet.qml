import QtQuick
import Tarvolen.Ui
import QtQuick.Controls.Basic
// The kit has an Overlay of its own; the popup overlay is named through C.
import QtQuick.Templates as C
import Tarvolen.Shell

// "Горячие клавиши": every shortcut with its key cap.
Popup {
    id: sheet
    parent: C.Overlay.overlay
    modal: true
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(460, parent.width - 40)
    padding: 0
    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle { radius: 22; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    readonly property var rows: [
        ["Ctrl K", "Поиск и команды"], ["Ctrl B", "Свернуть боковую панель"], ["Ctrl N", "Новый заказ"],
        ["Ctrl /", "Эта шпаргалка"], ["Ctrl 1", "Пульс"], ["Ctrl 2", "Работа"], ["Ctrl 3", "Ассистент"],
        ["Ctrl 4", "Клиенты"], ["Ctrl 5", "Важное"], ["Ctrl 6", "Сообщения"], ["Ctrl 7", "Деньги"],
        ["Ctrl 8", "Личное"], ["Ctrl 9", "Команда"], ["Ctrl 0", "Профиль"],
        ["Правый клик", "Меню карточки клиента или заказа"], ["Esc", "Закрыть панель или деталь"]]
    contentItem: Column {
        padding: 20; topPadding: 18; bottomPadding: 14
        spacing: 0
        KitText { role: "kickerLarge"; colour: "#7B6BFF"; text: "КЛАВИАТУРА" }
        Item { width: 1; height: 4 }
        KitText { role: "titleLarge"; text: "Горячие клавиши" }
        Item { width: 1; height: 14 }
        ListView {
            width: sheet.width - 40
            height: Math.min(contentHeight, 520, (sheet.parent ? sheet.parent.height : 800) - 200)
            clip: true
            model: sheet.rows
            delegate: Item {
                required property var modelData
                width: ListView.view.width
                height: desc.implicitHeight + 10
                KitText {
                    id: desc
                    anchors.left: parent.left; anchors.right: cap.left; anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    role: "bodyLarge"; styleSize: 17; text: modelData[1]
                }
                KeyCap { id: cap; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: modelData[0] }
            }
        }
        Item { width: 1; height: 12 }
        Item {
            width: sheet.width - 40; height: 40
            Rectangle {
                anchors.right: parent.right
                radius: 20; width: okRow.implicitWidth + 32; height: 40
                color: Theme.accentColor
                Row { id: okRow; anchors.centerIn: parent; spacing: 8
                    Icon { name: "check"; size: 16; colour: "white" }
                    KitText { role: "labelLarge"; colour: "white"; text: "Понятно" } }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: sheet.close() }
            }
        }
    }
}
