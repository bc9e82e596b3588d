import QtQuick
import Tarvolen.Ui

Rectangle {
    id: card
    property string icon
    property string title
    property string text
    // A narrow window lays the card across its width: the icon beside the texts.
    property bool across: false
    width: 205
    height: (across ? Math.max(34, texts.implicitHeight) : 34 + 12 + texts.implicitHeight) + 32
    radius: 18
    color: Qt.rgba(1, 1, 1, 0.045)
    border.width: 0.5
    border.color: Theme.glassEdge
    Rectangle {
        x: 16; y: 16
        width: 34; height: 34; radius: 11
        color: Qt.rgba(0.431, 0.349, 0.941, 0.16)
        border.width: 0.5; border.color: Qt.rgba(0.482, 0.42, 1, 0.4)
        Icon { anchors.centerIn: parent; name: card.icon; size: 17; colour: "#7B6BFF" }
    }
    Column {
        id: texts
        x: card.across ? 16 + 34 + 12 : 16
        y: card.across ? 16 : 16 + 34 + 12
        width: card.width - 32 - (card.across ? 34 + 12 : 0)
        spacing: 5
        KitText { width: parent.width; role: "label"; styleSize: 14.5; styleWeight: 600; colour: "#F2F2F7"; text: card.title; wrapMode: Text.Wrap }
        KitText { width: parent.width; role: "caption"; colour: "#A8A8B8"; text: card.text; wrapMode: Text.Wrap; lineHeightMode: Text.ProportionalHeight; lineHeight: 1.2 }
    }
}
