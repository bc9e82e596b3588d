import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Chats

// The menu of one message at the pointer: six reactions and copying its text.
Popup {
    id: root
    objectName: "messageMenu"
    property var message: ({})
    property int hoveredReaction: -1
    property bool copyHovered: false
    signal reactionChosen(double messageId, string emoji)
    function showAt(at, msg) {
        message = msg
        const local = parent.mapFromItem(null, at.x, at.y)
        const p = ChatTexts.popupPlacement(local, Qt.size(parent.width, parent.height))
        x = p.x; y = p.y
        open()
    }
    parent: T.Overlay.overlay
    modal: true
    dim: false
    width: 268
    padding: 8
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 140 } }
    background: DialogPanel { radius: 16 }
    contentItem: Column {
        spacing: 6
        Accessible.role: Accessible.PopupMenu
        Accessible.name: "Меню сообщения"
        Row {
            width: parent.width
            Repeater {
                model: ChatTexts.quickReactions
                Item {
                    required property string modelData
                    required property int index
                    width: parent.width / 6; height: 40
                    Rectangle {
                        objectName: "menuReaction"
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: "Реакция " + ChatTexts.glyph(parent.modelData)
                        Accessible.onPressAction: { const id = root.message.id; root.close(); root.reactionChosen(id, parent.modelData) }
                        anchors.centerIn: parent
                        width: 36; height: 36; radius: 18
                        color: root.hoveredReaction === parent.index ? Theme.alpha(Theme.accentColor, 0.16) : "transparent"
                        Text { anchors.centerIn: parent; text: ChatTexts.glyph(parent.parent.modelData); font.pixelSize: 19; font.family: ChatTexts.emojiFamily; renderType: Text.NativeRendering }
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            onEntered: root.hoveredReaction = parent.parent.index
                            onExited: root.hoveredReaction = -1
                            onClicked: { const id = root.message.id; root.close(); root.reactionChosen(id, parent.parent.modelData) }
                        }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.hairline }
        Rectangle {
            objectName: "menuCopy"
            Accessible.role: Accessible.MenuItem
            Accessible.name: "Копировать текст"
            Accessible.onPressAction: { ChatTexts.copyText(root.message.content || ""); Overlay.showToast("Скопировано"); root.close() }
            width: parent.width; height: 36; radius: 10
            color: root.copyHovered ? Theme.alpha(Theme.accentColor, 0.16) : "transparent"
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 10; spacing: 10
                Icon { name: "copy"; size: 18; colour: Theme.textPrimary }
                KitText { text: "Копировать текст" }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onEntered: root.copyHovered = true
                onExited: root.copyHovered = false
                onClicked: { ChatTexts.copyText(root.message.content || ""); Overlay.showToast("Скопировано"); root.close() }
            }
        }
    }
}
