import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// A yes/no question of the page; closing it any other way answers no.
Popup {
    id: dialog
    property string title
    property string text
    property string yesLabel
    signal answered(bool yes)
    modal: true
    focus: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool confirmed: false
    onOpened: confirmed = false
    onClosed: answered(confirmed)
    background: Rectangle { radius: 22; color: Theme.surface; border.width: 1; border.color: Theme.glassEdge }
    function accept() { confirmed = true; close() }

    contentItem: Column {
        width: dialog.availableWidth
        spacing: 0
        KitText { objectName: "dialogTitle"; role: "heading"; text: dialog.title; width: parent.width; wrapMode: Text.Wrap }
        Item { width: 1; height: 12 }
        KitText { objectName: "dialogText"; role: "body"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: dialog.text }
        Item { width: 1; height: 20 }
        Row {
            anchors.right: parent.right
            spacing: 10
            TextButton { objectName: "noButton"; framed: false; label: "Отмена"; colour: Theme.textSecondary; onTapped: dialog.close() }
            AccentButton { objectName: "yesButton"; label: dialog.yesLabel; onTapped: dialog.accept() }
        }
    }
}
