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
    // Focus inside the sheet lets Esc close it; the shell's own keys wait until it closes.
    focus: true
    signal sheetClosed()
    onClosed: sheetClosed()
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
        // The rows' own height decides the list's, so the list never feeds back into itself.
        Flickable {
            id: list
            objectName: "hotkeysList"
            width: sheet.width - 40
            height: Math.min(rowsColumn.implicitHeight, 520, (sheet.parent ? sheet.parent.height : 800) - 200)
            contentWidth: width
            contentHeight: rowsColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: rowsColumn
                width: list.width
                Repeater {
                    model: sheet.rows
                    delegate: Item {
                        required property var modelData
                        width: rowsColumn.width
                        height: Math.max(desc.implicitHeight, cap.implicitHeight) + 10
                        KitText {
                            id: desc
                            anchors.left: parent.left; anchors.right: cap.left; anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            role: "bodyLarge"; styleSize: 17; text: modelData[1]
                            maximumLineCount: 1; elide: Text.ElideRight
                        }
                        KeyCap { id: cap; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: modelData[0] }
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Item {
            width: sheet.width - 40; height: okButton.implicitHeight
            AccentButton { id: okButton; objectName: "hotkeysOk"; anchors.right: parent.right; icon: "check"; label: "Понятно"; onTapped: sheet.close() }
        }
    }
}
