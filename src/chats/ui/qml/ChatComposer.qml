import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// The stickers button, the assistant button, the growing field and the send button.
Item {
    id: root
    property var room
    property alias field: field
    signal stickersRequested()
    implicitHeight: Math.max(44, box.height) + 16

    Row {
        id: row
        anchors.left: parent.left; anchors.right: parent.right
        anchors.bottom: parent.bottom; anchors.bottomMargin: 8
        spacing: 8
        RoundIconButton { objectName: "stickersButton"; diameter: 42; icon: "sticker"; tooltip: "Стикеры"; onTapped: root.stickersRequested() }
        RoundIconButton {
            objectName: "mentionButton"
            diameter: 42; icon: "sparkles"; tooltip: "Позвать ассистента"
            onTapped: {
                field.text = root.room.mentionedText(field.text)
                field.cursorPosition = field.length
                field.forceActiveFocus()
            }
        }
        Rectangle {
            id: box
            width: Math.max(80, row.width - 42 * 2 - 44 - 3 * 8)
            height: Math.max(44, Math.min(field.implicitHeight, field.lineHeight * 5 + 22))
            radius: 22
            color: Theme.glassFill
            border.width: 1; border.color: Theme.glassEdge
            readonly property real fieldHeight: height
            Flickable {
                id: flick
                anchors.fill: parent
                contentHeight: field.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextArea.flickable: TextArea {
                    id: field
                    objectName: "composerField"
                    Accessible.name: placeholderText
                    readonly property real lineHeight: TextStyles.lineHeightPx("body") > 0 ? TextStyles.lineHeightPx("body") : 20
                    placeholderText: "Сообщение…"
                    placeholderTextColor: Theme.textSecondary
                    color: Theme.textPrimary
                    wrapMode: TextEdit.Wrap
                    font: TextStyles.font("body")
                    leftPadding: 16; rightPadding: 16; topPadding: 11; bottomPadding: 11
                    background: null
                    Keys.onPressed: (event) => {
                        if (root.room.sendsOnKey(event.key, event.modifiers)) {
                            event.accepted = true
                            root.room.sendComposerText(field.text)
                        }
                    }
                }
            }
        }
        PressScale {
            objectName: "sendButton"
            accessibleName: "Отправить"
            tappable: true
            width: 44; height: 44
            onTapped: root.room.sendComposerText(field.text)
            Rectangle {
                anchors.fill: parent; radius: 22
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
                Icon { anchors.centerIn: parent; name: "send"; size: 20; colour: "white" }
            }
        }
    }
    Connections {
        target: root.room
        function onComposerSent() { field.clear() }
    }
}
