import QtQuick
import Tarvolen.Ui

// A chat's avatar: the person's letters for a direct chat, else a round badge
// with the project or group icon.
Item {
    id: root
    property string type
    property string title
    property real size: 38
    // The narrow list draws the rounded dark square instead of the round badge.
    property bool square: false
    width: size; height: size
    LetterAvatar { visible: root.type === "dm" && !root.square; anchors.fill: parent; name: root.title; size: root.size }
    InitialsAvatar { visible: root.type === "dm" && root.square; anchors.fill: parent; name: root.title; size: root.size }
    Rectangle {
        visible: root.type !== "dm"
        anchors.fill: parent
        radius: root.square ? root.size * 0.3 : root.size / 2
        border.width: root.square ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.08)
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: root.square ? "#2C2652" : "#6457F5" }
            GradientStop { position: 1; color: root.square ? "#191634" : "#9A5CF6" }
        }
        Icon {
            anchors.centerIn: parent
            name: root.type === "project" ? "folder-kanban" : "users"
            size: root.size * 0.48
            colour: root.square ? "#E8E6F5" : "white"
        }
    }
}
