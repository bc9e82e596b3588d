import QtQuick
import Tarvolen.Ui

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
            objectName: "reactionPill"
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
            Text {
                id: label
                objectName: "reactionLabel"
                anchors.centerIn: parent
                text: pill.modelData.label
                font.pixelSize: 13
                color: Theme.textPrimary
                renderType: Text.NativeRendering
            }
        }
    }
}
