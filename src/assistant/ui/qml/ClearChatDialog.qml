import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// Asks before the whole conversation goes; closing it otherwise is a no.
Popup {
    id: root
    signal answered(bool yes)
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(440, parent ? parent.width - 40 : 440)
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool decided: false
    onAboutToShow: decided = false
    onClosed: if (!decided) answered(false)
    function answer(yes) { decided = true; close(); answered(yes) }
    background: DialogPanel { }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { Layout.fillWidth: true; Layout.margins: 22; Layout.bottomMargin: 0; role: "heading"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: "Очистить историю чата" }
        KitText {
            Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22
            role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone
            text: "Удалить всю переписку с ассистентом? Задачи, клиенты и расходы останутся на месте, удалится только история сообщений."
        }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 22; Layout.topMargin: 6
            spacing: 10
            Item { Layout.fillWidth: true }
            TextButton { objectName: "clearCancel"; framed: false; label: "Отмена"; colour: Theme.textSecondary; onTapped: root.answer(false) }
            AccentButton { objectName: "clearConfirm"; label: "Очистить"; onTapped: root.answer(true) }
        }
    }
}
