import QtQuick
import Tarvolen.Ui
import QtQuick.Controls.Basic
// The kit has an Overlay of its own; the popup overlay is named through C.
import QtQuick.Templates as C

// A new order by dictation: the text goes to the assistant's input.
Popup {
    id: dialog
    signal finished(string text, bool sent)
    property bool answered: false
    objectName: "dictationDialog"
    parent: C.Overlay.overlay
    modal: true
    focus: true
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(560, parent.width - 40)
    padding: 22
    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle { radius: 22; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    onOpened: { answered = false; field.text = ""; field.forceActiveFocus() }
    onClosed: if (!answered) finished("", false)
    function send() { answered = true; const t = field.text; close(); finished(t, true) }
    contentItem: Column {
        objectName: "dictationDialog"
        spacing: 10
        Accessible.role: Accessible.Dialog
        Accessible.name: "Новый заказ"
        KitText { role: "kickerLarge"; colour: "#7B6BFF"; text: "ДИКТОВКА АССИСТЕНТУ" }
        KitText { role: "titleLarge"; text: "Новый заказ" }
        Rectangle {
            width: parent.width; height: 110; radius: 14
            color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge
            TextArea {
                id: field
                objectName: "dictationField"
                anchors.fill: parent; anchors.margins: 6
                wrapMode: TextEdit.Wrap
                color: Theme.textPrimary
                background: null
                font: TextStyles.font("body")
                placeholderText: "Опиши заказ как есть: кто клиент, что делаем, за сколько и к какому сроку…"
                placeholderTextColor: Theme.textSecondary
                Accessible.name: "Описание заказа"
                Accessible.description: placeholderText
                // Tab moves on to the buttons, as in any form: a brief needs no tab characters.
                KeyNavigation.priority: KeyNavigation.BeforeItem
                KeyNavigation.tab: cancelArea
                KeyNavigation.backtab: sendArea
                Keys.onReturnPressed: (event) => { if (event.modifiers & Qt.ShiftModifier) event.accepted = false; else dialog.send() }
            }
        }
        KitText {
            width: parent.width; wrapMode: Text.WordWrap; elide: Text.ElideNone
            role: "caption"; colour: Theme.textSecondary
            text: "Например: «Свадебная съёмка для Ирины, 15 августа, 80 000 ₽, предоплата 30%». Ассистент сам создаст заказ, клиента и напоминания."
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            Rectangle {
                radius: 20; width: cancelText.implicitWidth + 32; height: 40
                color: Theme.glassFill; border.width: 1; border.color: Theme.glassEdge
                KitText { id: cancelText; anchors.centerIn: parent; role: "labelLarge"; text: "Отмена" }
                TapArea { id: cancelArea; objectName: "dictationCancel"; anchors.fill: parent; onActivated: dialog.close() }
            }
            Rectangle {
                objectName: "dictationSend"
                radius: 20; width: sendText.implicitWidth + 32; height: 40
                color: Theme.accentColor
                KitText { id: sendText; anchors.centerIn: parent; role: "labelLarge"; colour: "white"; text: "Отправить ассистенту" }
                TapArea { id: sendArea; objectName: "dictationSendArea"; anchors.fill: parent; onActivated: dialog.send() }
            }
        }
    }
}
