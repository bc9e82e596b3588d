import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Support

// "Написать разработчику": one short text, sent in one step. As a sheet its
// top corners are round and its bottom square; as a dialog an ordinary card.
Item {
    id: root
    objectName: "feedbackForm"
    property bool asSheet: false
    property bool wideWindow: !asSheet
    property alias state: form
    property alias field: field
    signal closeRequested()
    implicitHeight: card.height

    FeedbackFormState {
        id: form
        objectName: "feedbackState"
        onSent: root.closeRequested()
    }

    Rectangle {
        id: card
        width: parent.width
        height: content.implicitHeight + 44 + (root.asSheet ? 26 : 0)
        radius: 26
        color: Theme.dark ? Theme.mix(Theme.backgroundBottom, Theme.textPrimary, 0.06) : "#FFFFFF"
        border.width: root.asSheet ? 0 : 1; border.color: Theme.glassEdge
        // Square bottom corners of a sheet.
        Rectangle {
            visible: root.asSheet
            anchors.bottom: parent.bottom
            width: parent.width; height: 26
            color: parent.color
        }
        Column {
            id: content
            x: 22; y: 22
            width: parent.width - 44
            spacing: 10
            KitText { role: "kicker"; colour: "#7B6BFF"; text: "ФИДБЭК" }
            KitText { role: "title"; width: parent.width; wrapMode: Text.Wrap; text: "Написать разработчику" }
            KitText {
                width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary
                text: "Идея, проблема или просто мысль — уходит прямо в систему разработки. Версия и платформа приложатся сами."
            }
            Rectangle {
                width: parent.width
                readonly property real line: TextStyles.lineHeightPx("body") > 0 ? TextStyles.lineHeightPx("body") : 20
                height: Math.max(line * 3, Math.min(line * 6, field.contentHeight)) + 24
                radius: 14
                color: Theme.alpha(Theme.textPrimary, Theme.dark ? 0.06 : 0.05)
                ScrollView {
                    anchors.fill: parent
                    TextArea {
                        id: field
                        objectName: "feedbackField"
                        enabled: !form.sending
                        placeholderText: "Что случилось или чего не хватает?"
                        placeholderTextColor: Theme.textSecondary
                        color: Theme.textPrimary
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font: TextStyles.font("body")
                        leftPadding: 14; rightPadding: 14; topPadding: 12; bottomPadding: 12
                        background: null
                        // At most 2000 characters; what is pasted beyond is cut.
                        onTextChanged: if (length > 2000) remove(2000, length)
                    }
                }
            }
            KitText {
                objectName: "feedbackError"
                visible: form.error.length > 0
                width: parent.width; wrapMode: Text.Wrap
                colour: "#FF5A6A"
                text: form.error
            }
            Item {
                width: parent.width
                height: 44
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    TextButton {
                        objectName: "feedbackCancel"
                        label: "Отмена"
                        framed: false
                        enabled: !form.sending
                        anchors.verticalCenter: parent.verticalCenter
                        onTapped: root.closeRequested()
                    }
                    AccentButton {
                        objectName: "feedbackSend"
                        visible: !form.sending
                        icon: "send"; label: "Отправить"
                        anchors.verticalCenter: parent.verticalCenter
                        onTapped: form.send(field.text, root.wideWindow)
                    }
                    BusyIndicator {
                        objectName: "feedbackSpinner"
                        visible: form.sending
                        running: visible
                        width: 28; height: 28
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
