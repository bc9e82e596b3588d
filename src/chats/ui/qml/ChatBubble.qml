import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Chats

// One message with the day separator above it: a centred caption for a
// service message, the bare emoji for a sticker, else a bubble.
Item {
    id: root
    required property int index
    required property string kind
    required property string text
    required property bool mine
    required property string senderLine
    required property string timeText
    required property string separator
    required property var reactions
    property real maxBubbleWidth: 560
    readonly property color othersFill: Qt.tint(Theme.dark ? "#15151F" : "#FFFFFF", Theme.glassFill)
    signal reactionToggled(int row, string emoji)
    signal longPressed(int row)
    signal menuRequested(int row, point screenPos)
    // The menu key, Shift+F10, Space or Enter on the bubble, or a screen reader's press.
    signal keyMenuRequested(int row, point screenPos)

    width: ListView.view ? ListView.view.width : 400
    implicitHeight: col.implicitHeight + 6

    Column {
        id: col
        width: parent.width
        spacing: 4
        Item {
            visible: root.separator !== ""
            width: parent.width; height: visible ? 30 : 0
            Rectangle {
                objectName: "daySeparator"
                anchors.centerIn: parent
                width: sepText.implicitWidth + 20; height: 22; radius: 11
                color: Theme.glassFill; border.width: 1; border.color: Theme.glassEdge
                KitText { id: sepText; anchors.centerIn: parent; role: "caption"; colour: Theme.textSecondary; text: root.separator }
            }
        }
        KitText {
            objectName: "systemLine"
            visible: root.kind === "system"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 560)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            role: "caption"
            colour: Theme.textSecondary
            text: root.kind === "system" ? root.text : ""
        }
        Column {
            id: message
            visible: root.kind !== "system"
            spacing: 3
            anchors.right: root.mine ? parent.right : undefined
            anchors.left: root.mine ? undefined : parent.left
            width: Math.min(parent.width, Math.max(body.width, reactionsRow.implicitWidth, timeLine.implicitWidth, senderText.implicitWidth))
            KitText {
                id: senderText
                objectName: "senderName"
                visible: root.senderLine !== ""
                role: "caption"; styleWeight: 600
                colour: Theme.accentBright
                text: root.senderLine
            }
            Item {
                id: body
                objectName: "bubbleBody"
                anchors.right: root.mine ? parent.right : undefined
                width: root.kind === "sticker" ? sticker.implicitWidth : Math.min(root.maxBubbleWidth, textItem.implicitWidth + 28)
                height: root.kind === "sticker" ? sticker.implicitHeight : textItem.height + 20
                // Right click and holding need a pointer: the keyboard and a screen reader open the menu here.
                function openMenuFromKeys() { root.keyMenuRequested(root.index, mapToItem(null, width / 2, height / 2)) }
                activeFocusOnTab: true
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: root.kind === "sticker" ? sticker.text : root.text
                Accessible.description: root.timeText
                Accessible.focusable: true
                Accessible.onPressAction: openMenuFromKeys()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
                            || event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        openMenuFromKeys()
                    }
                }
                FocusRing { cornerRadius: root.kind === "sticker" ? 10 : 18; outset: 2 }
                Text {
                    id: sticker
                    objectName: "stickerText"
                    visible: root.kind === "sticker"
                    text: root.kind === "sticker" ? ChatTexts.glyph(root.text) : ""
                    font.pixelSize: 52
                    font.family: ChatTexts.emojiFamily
                    renderType: Text.NativeRendering
                }
                // Fills are opaque so the tight corner's square does not show through.
                Rectangle {
                    id: tightCorner
                    visible: root.kind !== "sticker"
                    width: 18; height: 18
                    anchors.bottom: parent.bottom
                    anchors.right: root.mine ? parent.right : undefined
                    anchors.left: root.mine ? undefined : parent.left
                    radius: 6
                    color: root.mine ? "#9A5CF6" : root.othersFill
                    border.width: root.mine ? 0 : 0.6
                    border.color: Theme.glassEdge
                }
                Rectangle {
                    visible: root.kind !== "sticker"
                    anchors.fill: parent
                    radius: 18
                    color: root.othersFill
                    border.width: root.mine ? 0 : 0.6
                    border.color: Theme.glassEdge
                    Rectangle {
                        visible: root.mine
                        anchors.fill: parent
                        radius: 18
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#6457F5" }
                            GradientStop { position: 1; color: "#9A5CF6" }
                        }
                    }
                }
                KitText {
                    id: textItem
                    objectName: "bubbleText"
                    visible: root.kind !== "sticker"
                    x: 14; y: 10
                    width: Math.min(implicitWidth, root.maxBubbleWidth - 28)
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    role: "body"
                    colour: root.mine ? "white" : Theme.textPrimary
                    text: root.kind !== "sticker" ? root.text : ""
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressAndHold: root.longPressed(root.index)
                    onClicked: (mouse) => {
                        if (mouse.button === Qt.RightButton)
                            root.menuRequested(root.index, mapToItem(null, mouse.x, mouse.y))
                    }
                }
            }
            ReactionPills {
                id: reactionsRow
                anchors.right: root.mine ? parent.right : undefined
                width: Math.min(root.maxBubbleWidth, parent.width)
                layoutDirection: root.mine ? Qt.RightToLeft : Qt.LeftToRight
                pills: root.reactions
                onToggled: (emoji) => root.reactionToggled(root.index, emoji)
            }
            KitText {
                id: timeLine
                objectName: "timeText"
                anchors.right: root.mine ? parent.right : undefined
                role: "caption"
                colour: Theme.textSecondary
                text: root.timeText
            }
        }
    }
}
