import QtQuick
import Tarvolen.Ui

// A row card of the section's columns: the status dot and the row's lines,
// with a text at the right of the first line.
PressScale {
    id: root
    property var item: ({})
    readonly property color dimmed: Theme.alpha(Theme.textSecondary, 0.55)
    tappable: true
    implicitHeight: lines.implicitHeight + 24
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.02) : Qt.rgba(0, 0, 0, 0.015)
        border.width: 1; border.color: Theme.glassEdge
    }
    StatusDot {
        id: dot
        x: 14; y: 12 + 4 + 2
        colour: root.item.colour || "#F5A623"
        filled: root.item.urgent === true
    }
    Column {
        id: lines
        anchors { left: dot.right; leftMargin: 12; right: parent.right; rightMargin: 14; top: parent.top; topMargin: 12 }
        spacing: 3
        Item {
            width: parent.width
            implicitHeight: Math.max(firstText.implicitHeight, rightText.implicitHeight)
            KitText {
                id: firstText
                objectName: "rowFirst"
                // Only the first line makes room for the text at the right;
                // a second line runs the full width.
                anchors { left: parent.left; right: parent.right }
                onLineLaidOut: (line) => { if (line.number === 0 && rightText.text !== "") line.width = width - rightText.implicitWidth - 10 }
                maximumLineCount: root.item.firstLines || 1
                wrapMode: Text.Wrap; elide: Text.ElideRight
                role: "labelLarge"; styleWeight: root.item.firstWeight || 600
                text: root.item.first || ""
            }
            KitText {
                id: rightText
                objectName: "rowRight"
                anchors.right: parent.right
                role: "captionLarge"; styleWeight: root.item.rightWeight || 400
                colour: (root.item.rightColour || "") !== "" ? root.item.rightColour : root.dimmed
                text: root.item.right || ""
            }
        }
        KitText {
            visible: (root.item.second || "") !== ""
            width: parent.width; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
            role: "captionLarge"; colour: Theme.textSecondary; text: root.item.second || ""
        }
    }
}
