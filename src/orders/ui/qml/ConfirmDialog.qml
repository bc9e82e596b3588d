import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// A modal question with "Отмена" and a red confirming button; answers through `answered`.
Popup {
    id: root
    property string title
    property string text
    property string confirmLabel: "Удалить"
    signal answered(bool yes)
    modal: true
    dim: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(420, parent ? parent.width - 40 : 420)
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: if (!decided) answered(false)
    property bool decided: false
    onAboutToShow: decided = false
    function answer(yes) { decided = true; close(); answered(yes) }
    background: DialogPanel { }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { Layout.fillWidth: true; Layout.margins: 22; Layout.bottomMargin: 0; role: "heading"; text: root.title; wrapMode: Text.Wrap }
        KitText { Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22; role: "body"; colour: Theme.textSecondary; text: root.text; wrapMode: Text.Wrap }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 22; Layout.topMargin: 6
            spacing: 10
            Item { Layout.fillWidth: true }
            TextButton {
                objectName: "cancelButton"
                label: "Отмена"; colour: Theme.textSecondary
                onTapped: root.answer(false)
            }
            AccentButton {
                objectName: "confirmButton"
                label: root.confirmLabel
                colour: Theme.dangerInk
                onTapped: root.answer(true)
            }
        }
    }
}
