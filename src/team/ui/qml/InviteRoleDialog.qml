import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// "Пригласить в команду": the new member's rights, editor first.
Popup {
    id: dialog
    property string role: "editor"
    signal chosen(string role)
    modal: true
    focus: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool confirmed: false
    onAboutToShow: { confirmed = false; role = "editor" }
    onClosed: if (confirmed) chosen(role)
    background: Rectangle { radius: 22; color: Theme.surface; border.width: 1; border.color: Theme.glassEdge }

    contentItem: Column {
        width: dialog.availableWidth
        spacing: 0
        KitText { role: "heading"; text: "Пригласить в команду"; width: parent.width; wrapMode: Text.Wrap }
        Item { width: 1; height: 12 }
        KitText { role: "body"; colour: Theme.textSecondary; text: "Права нового участника"; width: parent.width; wrapMode: Text.Wrap }
        Item { width: 1; height: 10 }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: [{ key: "editor", label: "Сотрудник" }, { key: "admin", label: "Администратор" }, { key: "viewer", label: "Наблюдатель" }]
                PillChip {
                    objectName: "roleChip_" + modelData.key
                    label: modelData.label
                    selected: dialog.role === modelData.key
                    onTapped: dialog.role = modelData.key
                }
            }
        }
        Item { width: 1; height: 20 }
        Row {
            anchors.right: parent.right
            spacing: 10
            TextButton { objectName: "noButton"; framed: false; label: "Отмена"; colour: Theme.textSecondary; onTapped: dialog.close() }
            AccentButton { objectName: "yesButton"; label: "Создать код"; onTapped: { dialog.confirmed = true; dialog.close() } }
        }
    }
}
