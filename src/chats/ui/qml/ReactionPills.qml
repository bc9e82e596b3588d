import QtQuick
import Tarvolen.Ui
import Tarvolen.Chats

// The reactions under a message, in their stored order; the user's own are highlighted.
Flow {
    id: root
    property var pills: []
    signal toggled(string emoji)
    spacing: 4
    visible: pills.length > 0
    Repeater {
        model: root.pills
        PressScale {
            id: pill
            required property var modelData
            objectName: "reactionLabel"
            // The pill's label as one text: the emoji, with the count when more than one gave it.
            readonly property string text: modelData.label
            tappable: true
            width: label.implicitWidth + 16; height: 26
            onTapped: root.toggled(modelData.emoji)
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: pill.modelData.mine ? Theme.alpha(Theme.accentColor, 0.18) : Theme.glassFill
                border.width: 1
                border.color: pill.modelData.mine ? Theme.alpha(Theme.accentColor, 0.55) : Theme.glassEdge
            }
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 3
                Text { text: pill.modelData.glyph; font.pixelSize: 13; font.family: ChatTexts.emojiFamily; renderType: Text.NativeRendering }
                KitText { visible: pill.modelData.count > 1; role: "caption"; styleWeight: 700; text: String(pill.modelData.count) }
            }
        }
    }
}
