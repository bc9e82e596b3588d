import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Settings

// Asks for the typed word before the wipe; can save a copy first.
Popup {
    id: dialog
    objectName: "wipeDialog"
    required property var zone
    signal answered(bool yes)
    modal: true
    focus: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 32 : 480)
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property bool confirmed: false
    onOpened: { confirmed = false; word.text = "" ; word.forceActiveFocus() }
    onClosed: answered(confirmed)
    background: Rectangle { radius: 22; color: Theme.surface; border.width: 1; border.color: Theme.glassEdge }

    function accept() { confirmed = true; close() }

    contentItem: Column {
        spacing: 0
        KitText { role: "heading"; text: "Стереть все данные дела?"; width: parent.width; wrapMode: Text.Wrap }
        Item { width: 1; height: 12 }
        KitText {
            role: "body"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap
            text: "Это необратимо. Удаление разойдётся по всем вашим устройствам и в облако — вернуть будет неоткуда, кроме резервной копии."
        }
        Item { width: 1; height: 12 }
        TextButton {
            objectName: "saveCopyButton"
            framed: false
            enabled: !dialog.zone.busy
            icon: "save"; label: "Сначала сохранить копию"; colour: Theme.accentColor
            onTapped: dialog.zone.saveCopy()
        }
        Item { width: 1; height: 8 }
        KitText { role: "caption"; colour: Theme.textSecondary; text: "Наберите слово СТЕРЕТЬ, чтобы подтвердить:" }
        Item { width: 1; height: 6 }
        TextField {
            id: word
            objectName: "confirmField"
            width: parent.width
            placeholderText: "СТЕРЕТЬ"
            placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.6)
            inputMethodHints: Qt.ImhUppercaseOnly
            color: Theme.textPrimary
            font: TextStyles.font("body")
            background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: word.activeFocus ? Theme.dangerColor : Theme.glassEdge }
        }
        Item { width: 1; height: 20 }
        Row {
            anchors.right: parent.right
            spacing: 10
            TextButton {
                objectName: "cancelButton"
                framed: false
                label: "Отмена"; colour: Theme.textSecondary
                onTapped: dialog.close()
            }
            AccentButton {
                objectName: "wipeButton"
                enabled: dialog.zone.canWipe(word.text)
                label: "Стереть"; colour: Theme.dangerInk
                onTapped: dialog.accept()
            }
        }
    }

    Connections {
        target: dialog.zone
        function onSaveCopyFinished(snack) { Overlay.showUndoSnackBar(snack, null, 4000, "") }
    }
}
