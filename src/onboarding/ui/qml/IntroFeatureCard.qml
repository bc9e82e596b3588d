import QtQuick
import Tarvolen.Ui

Rectangle {
    id: card
    property string icon
    property string title
    property string text
    width: 205
    height: column.implicitHeight + 32
    radius: 18
    color: Qt.rgba(1, 1, 1, 0.045)
    border.width: 0.5
    border.color: Theme.glassEdge
    Column {
        id: column
        x: 16; y: 16
        width: parent.width - 32
        Rectangle {
            width: 34; height: 34; radius: 11
            color: Qt.rgba(0.431, 0.349, 0.941, 0.16)
            border.width: 0.5; border.color: Qt.rgba(0.482, 0.42, 1, 0.4)
            Icon { anchors.centerIn: parent; name: card.icon; size: 17; colour: "#7B6BFF" }
        }
        Item { width: 1; height: 12 }
        KitText { width: parent.width; role: "label"; styleSize: 14.5; styleWeight: 600; colour: "#F2F2F7"; text: card.title; wrapMode: Text.Wrap }
        Item { width: 1; height: 5 }
        KitText { width: parent.width; role: "caption"; colour: "#A8A8B8"; text: card.text; wrapMode: Text.Wrap; lineHeightMode: Text.ProportionalHeight; lineHeight: 1.2 }
    }
}
