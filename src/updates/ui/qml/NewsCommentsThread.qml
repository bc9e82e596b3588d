import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Updates

// The discussion at the bottom of a news card: nothing without the cloud.
Column {
    id: root
    property alias newsId: thread.newsId
    property alias state: thread
    NewsCommentsState { id: thread }
    visible: thread.available
    spacing: 10

    Item {
        objectName: "threadHeader"
        width: root.width; height: 28
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Icon { name: "message-square"; size: 16; colour: "#6E59F0"; anchors.verticalCenter: parent.verticalCenter }
            KitText { objectName: "threadHeaderText"; role: "labelLarge"; colour: "#6E59F0"; text: thread.headerText; anchors.verticalCenter: parent.verticalCenter }
        }
        Icon {
            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"; size: 16; colour: "#6E59F0"
            rotation: thread.expanded ? 180 : 0
            Behavior on rotation { enabled: !Motion.reducedMotion; NumberAnimation { duration: 160 } }
        }
        TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: thread.toggle() }
    }

    Column {
        visible: thread.expanded
        width: root.width
        spacing: 10
        BusyIndicator { visible: thread.loading; running: visible; width: 24; height: 24 }
        KitText {
            objectName: "threadEmpty"
            visible: !thread.loading && thread.comments.length === 0
            width: parent.width
            text: "Пока никто не написал. Будьте первым."
            colour: Theme.textSecondary
        }
        Repeater {
            model: thread.loading ? [] : thread.comments
            delegate: Column {
                required property var modelData
                width: root.width
                spacing: 2
                Item {
                    width: parent.width; height: authorRow.implicitHeight
                    Row {
                        id: authorRow
                        spacing: 8
                        KitText { role: "labelLarge"; text: modelData.author; colour: modelData.own ? "#7B6BFF" : Theme.textPrimary }
                        KitText { role: "caption"; text: modelData.age; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                    }
                    RoundIconButton {
                        visible: modelData.own
                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                        diameter: 26; icon: "trash-2"; tooltip: "Удалить"
                        onTapped: { confirm.commentId = modelData.id; confirm.open() }
                    }
                }
                KitText {
                    width: parent.width
                    text: modelData.body
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
        }
        Row {
            width: root.width
            spacing: 8
            TextArea {
                id: field
                objectName: "commentField"
                width: parent.width - 52
                placeholderText: "Написать под этой новостью"
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: Theme.textPrimary
                placeholderTextColor: Theme.textSecondary
                font.family: "Inter"; font.pixelSize: 14
                height: Math.min(Math.max(implicitHeight, 44), 4 * 20 + 24)
                background: Rectangle { radius: 12; color: Theme.inputFill }
                onTextChanged: if (length > 2000) remove(2000, length)
                Keys.onPressed: (event) => {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !(event.modifiers & Qt.ShiftModifier)) {
                        event.accepted = true
                        thread.send(text)
                    }
                }
            }
            Item {
                width: 44; height: 44
                objectName: "sendButton"
                RoundIconButton {
                    anchors.centerIn: parent
                    visible: !thread.sending
                    diameter: 44; icon: "send"; tooltip: "Отправить"
                    onTapped: thread.send(field.text)
                }
                BusyIndicator { anchors.centerIn: parent; visible: thread.sending; running: visible; width: 16; height: 16 }
            }
        }
        KitText {
            objectName: "threadError"
            visible: thread.error.length > 0
            width: root.width
            text: thread.error
            colour: "#FF5A6A"
            wrapMode: Text.Wrap
        }
    }

    Connections {
        target: thread
        function onSent() { field.text = "" }
    }

    Dialog {
        id: confirm
        property var commentId: -1
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Удалить комментарий?"
        width: 340
        background: Rectangle { radius: 18; color: Theme.surfaceRaised; border.color: Theme.glassEdge }
        contentItem: KitText { text: "Он пропадёт у всех читателей."; wrapMode: Text.Wrap }
        footer: Row {
            spacing: 8
            padding: 12
            layoutDirection: Qt.RightToLeft
            AccentButton { label: "Удалить"; colour: Theme.dangerInk; onTapped: { confirm.close(); thread.remove(confirm.commentId) } }
            TextButton { label: "Оставить"; onTapped: confirm.close() }
        }
    }
}
