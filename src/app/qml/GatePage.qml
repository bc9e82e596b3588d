import QtQuick
import Tarvolen.Ui

// The frame of the gate's simple pages: a card in the middle of the backdrop.
Item {
    id: page
    default property alias content: column.data
    property string kicker
    property string title
    property string text
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 460)
        height: column.implicitHeight + 56
        radius: 24
        color: Theme.surfaceRaised
        border.width: 1; border.color: Theme.glassEdge
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 56
            spacing: 12
            KitText { role: "kickerLarge"; colour: "#7B6BFF"; text: page.kicker }
            KitText { role: "titleLarge"; text: page.title; width: parent.width; wrapMode: Text.WordWrap; elide: Text.ElideNone }
            KitText { role: "body"; colour: Theme.textSecondary; text: page.text; width: parent.width; wrapMode: Text.WordWrap; elide: Text.ElideNone; visible: text.length > 0 }
        }
    }
}
