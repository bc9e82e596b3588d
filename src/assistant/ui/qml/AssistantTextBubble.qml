import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Assistant

// One message as a bubble: the user's on the accent at the right, the
// assistant's on the card surface at the left. Its text can be selected.
Item {
    id: root
    property string text
    property bool fromUser: false
    // A message the user is reading: the cat keeps off the bubble.
    property bool beingRead: false
    // The width of the list it sits in; the bubble keeps to 80 % of it and 760 px.
    property real listWidth: 400
    readonly property real maxBubble: Math.min(listWidth * 0.8, 760)
    width: listWidth
    implicitHeight: bubble.height + 8

    Item {
        id: bubble
        objectName: "bubble"
        readonly property bool mascotKeepsOff: root.beingRead
        y: 4
        x: root.fromUser ? root.width - width : 0
        width: Math.min(root.maxBubble, Math.ceil(AssistantKit.naturalWidth(root.text, body.font)) + 30 + 1)
        height: body.implicitHeight + 22

        SoftShadow {
            visible: root.fromUser
            colour: Theme.alpha("#6457F5", 0.30); offsetY: 6; blur: 16; spreadPx: -6; radius: 20
        }
        BubbleFace {
            anchors.fill: parent
            fromUser: root.fromUser
            radius: 20; tail: 7
            borderWidth: root.fromUser ? 0 : 0.6
            borderColor: root.fromUser ? "transparent" : Theme.hairline
            startColor: root.fromUser ? "#6457F5" : (Theme.dark ? "#1E1E2A" : Theme.surfaceRaised)
            endColor: root.fromUser ? "#9A5CF6" : (Theme.dark ? "#14141D" : Theme.surface)
        }
        TextEdit {
            id: body
            objectName: "bubbleText"
            x: 15; y: 11
            width: bubble.width - 30
            readonly property string withIcons: AssistantKit.signsAsIcons(root.text, IconFont.family)
            text: withIcons.length > 0 ? withIcons : root.text
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: withIcons.length > 0 ? TextEdit.RichText : TextEdit.PlainText
            font: TextStyles.font("body")
            color: root.fromUser ? "white" : Theme.textPrimary
            selectionColor: Theme.alpha(Theme.accentColor, 0.45)
            selectedTextColor: "white"
        }
    }
}
