import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// One question of "Доступ и роли": a text and, when `fieldLabel` is set, one
// field. Only the filled button answers yes; any other close answers no.
Popup {
    id: dialog
    property string title
    property string text
    property string fieldLabel
    property string fieldHint
    property string yesLabel
    property color yesColour: Theme.accentColor
    property bool upperCase: false
    property alias fieldText: field.text
    signal answered(bool yes, string text)
    modal: true
    focus: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool confirmed: false
    onOpened: confirmed = false
    onClosed: answered(confirmed, field.text)
    background: Rectangle { radius: 22; color: Theme.surface; border.width: 1; border.color: Theme.glassEdge }
    function accept() { confirmed = true; close() }

    contentItem: Column {
        width: dialog.availableWidth
        spacing: 0
        KitText { objectName: "dialogTitle"; role: "heading"; text: dialog.title; width: parent.width; wrapMode: Text.Wrap }
        Item { width: 1; height: 12 }
        LabeledField {
            id: field
            objectName: "dialogField"
            visible: dialog.fieldLabel.length > 0
            width: parent.width
            label: dialog.fieldLabel
            hint: dialog.fieldHint
            inputMethodHints: dialog.upperCase ? (Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText) : Qt.ImhNone
            // Replacing the text puts the cursor at the start: typing would come out backwards.
            onTextChanged: if (dialog.upperCase && text !== text.toUpperCase()) {
                const at = cursorPosition
                text = text.toUpperCase()
                cursorPosition = Math.min(at, text.length)
            }
        }
        KitText { objectName: "dialogText"; visible: dialog.text.length > 0; role: "body"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: dialog.text }
        Item { width: 1; height: 20 }
        Row {
            anchors.right: parent.right
            spacing: 10
            TextButton { objectName: "noButton"; framed: false; label: "Отмена"; colour: Theme.textSecondary; onTapped: dialog.close() }
            AccentButton { objectName: "yesButton"; label: dialog.yesLabel; colour: dialog.yesColour; onTapped: dialog.accept() }
        }
    }
}
