import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// A label over a rounded input box whose outline turns accent with focus.
Column {
    id: root
    property string label
    property string hint
    property bool required: false
    property int maxLines: 1
    // The typed text's size and weight; 0 keeps the body style's.
    property real textSize: 0
    property int textWeight: 0
    property alias text: input.text
    property alias cursorPosition: input.cursorPosition
    property int inputMethodHints: maxLines > 1 ? Qt.ImhMultiLine : Qt.ImhNone
    readonly property bool multiLine: maxLines > 1
    property real focusValue: input.activeFocus ? 1 : 0
    Behavior on focusValue { NumberAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.quickEase } }
    bottomPadding: 14
    spacing: 7

    Row {
        // A label longer than the field wraps under itself.
        KitText {
            width: Math.min(implicitWidth, root.width - (star.visible ? star.implicitWidth : 0))
            wrapMode: Text.Wrap
            role: "label"; colour: Theme.textSecondary; text: root.label
        }
        KitText { id: star; visible: root.required; role: "label"; colour: Theme.dangerColor; text: " *" }
    }
    Rectangle {
        id: box
        width: root.width
        readonly property real lineH: TextStyles.lineHeightPx("body")
        height: root.multiLine ? root.maxLines * lineH + 24 : lineH + 30
        radius: 20
        // The light input fill is near white: on a white card or dialog the box would not show.
        color: Theme.dark ? Theme.inputFill : Theme.alpha(Theme.textPrimary, 0.04)
        OutlinePainter { anchors.fill: parent; radius: 20; colour: Theme.mix(Theme.glassEdge, Theme.accentColor, root.focusValue) }
        TextArea {
            id: input
            objectName: "input"
            Accessible.name: root.label
            anchors.fill: parent
            leftPadding: 14; rightPadding: 14
            topPadding: root.multiLine ? 12 : 15; bottomPadding: root.multiLine ? 12 : 15
            wrapMode: root.multiLine ? TextEdit.Wrap : TextEdit.NoWrap
            font: TextStyles.font("body", root.textSize, root.textWeight)
            color: Theme.textPrimary
            placeholderText: root.hint
            placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.55)
            selectionColor: Theme.alpha(Theme.accentColor, 0.4)
            inputMethodHints: root.inputMethodHints
            background: null
            Keys.onReturnPressed: (event) => { event.accepted = !root.multiLine }
            cursorDelegate: Rectangle { width: 1.5; color: Theme.accentColor; visible: input.cursorVisible }
        }
    }
}
