import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarvolen.Ui

// "Удалить чат": only "Удалить" answers true; any other close deletes nothing.
Popup {
    id: root
    objectName: "deleteChatDialog"
    property double chatId: -1
    property string question
    signal confirmed(double chatId)
    function ask(id, text) { chatId = id; question = text; open() }
    modal: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    padding: 20
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: DialogPanel { radius: 24 }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { role: "heading"; text: "Удалить чат" }
        KitText { objectName: "deleteQuestion"; Layout.fillWidth: true; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.question }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            TextButton { objectName: "deleteChatCancel"; label: "Отмена"; onTapped: root.close() }
            AccentButton { objectName: "deleteChatConfirm"; label: "Удалить"; colour: "#FF5A6A"
                           onTapped: { const id = root.chatId; root.close(); root.confirmed(id) } }
        }
    }
}
