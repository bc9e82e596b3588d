import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui

// One message: the user's on the right in the accent gradient, the
// developer's on the left on the card surface, its time below.
Item {
    id: root
    property var message: ({})
    property real maxBubbleWidth: 560
    property string openingPath
    readonly property bool own: message.own === true
    readonly property color othersFill: Theme.dark ? Theme.mix(Theme.backgroundBottom, Theme.textPrimary, 0.08) : "#FFFFFF"
    signal attachmentTapped(int message, int attachment)
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: Math.min(root.width - 32, root.maxBubbleWidth)
        x: root.own ? root.width - 16 - width : 16
        spacing: 4
        KitText { visible: !root.own; role: "caption"; styleWeight: 600; colour: Theme.accentColor; text: "Разработчик" }
        Item {
            id: bubble
            objectName: root.own ? "ownBubble" : "replyBubble"
            width: Math.min(column.width, Math.max(content.implicitWidth, 60) + 28)
            height: content.implicitHeight + 20
            x: root.own ? column.width - width : 0
            // The tight corner on the author's side, under the round one.
            Rectangle {
                width: 18; height: 18; radius: 6
                anchors.bottom: parent.bottom
                anchors.right: root.own ? parent.right : undefined
                anchors.left: root.own ? undefined : parent.left
                color: root.own ? "#9A5CF6" : root.othersFill
                border.width: root.own ? 0 : 0.6; border.color: Theme.glassEdge
            }
            Rectangle {
                anchors.fill: parent; radius: 18
                color: root.othersFill
                border.width: root.own ? 0 : 0.6; border.color: Theme.glassEdge
                Rectangle {
                    visible: root.own
                    anchors.fill: parent; radius: 18
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#6457F5" }
                        GradientStop { position: 1; color: "#9A5CF6" }
                    }
                }
            }
            Column {
                id: content
                x: 14; y: 10
                width: bubble.width - 28
                spacing: 6
                KitText {
                    objectName: "bubbleText"
                    visible: text.length > 0
                    width: Math.min(implicitWidth, column.width - 28)
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    colour: root.own ? "white" : Theme.textPrimary
                    text: root.message.body || ""
                }
                Repeater {
                    model: root.message.attachments || []
                    delegate: Item {
                        required property var modelData
                        readonly property bool opening: root.openingPath.length > 0 && root.openingPath === modelData.path
                        objectName: "attachmentRow"
                        width: Math.min(column.width - 28, 24 + 8 + attName.implicitWidth)
                        implicitWidth: 24 + 8 + attName.implicitWidth
                        height: Math.max(24, attName.implicitHeight)
                        Icon {
                            visible: !parent.opening
                            name: modelData.kind === "image" ? "image" : modelData.kind === "log" ? "file-text" : "file"
                            size: 20; colour: root.own ? "white" : Theme.accentColor
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        BusyIndicator { visible: parent.opening; running: visible; width: 22; height: 22; anchors.verticalCenter: parent.verticalCenter }
                        KitText {
                            id: attName
                            x: 32; width: Math.min(implicitWidth, parent.width - 32)
                            anchors.verticalCenter: parent.verticalCenter
                            maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                            textFormat: Text.PlainText
                            colour: root.own ? "white" : Theme.textPrimary
                            text: modelData.name
                        }
                        TapArea {
                            anchors.fill: parent
                            enabled: !parent.opening
                            cursorShape: Qt.PointingHandCursor
                            onActivated: root.attachmentTapped(modelData.message, modelData.index)
                        }
                    }
                }
            }
        }
        KitText {
            objectName: "bubbleTime"
            x: root.own ? column.width - width : 0
            role: "caption"; colour: Theme.textSecondary
            text: root.message.time || ""
        }
    }
}
