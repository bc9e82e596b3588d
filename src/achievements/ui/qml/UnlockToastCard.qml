import QtQuick
import Tarvolen.Ui

// The card inside an unlock toast, drawn from the toast's values.
Item {
    id: root
    property var achievement: ({})
    property real glow: 0
    property real shine: -1
    property real entrance: 1
    property real iconScale: 1
    property real line1: 1
    property real line2: 1
    property real line3: 1
    property real maxWidth: 420
    readonly property color amber: "#F5A623"
    width: Math.min(Math.max(col.implicitWidth + 56, 300), maxWidth, 440)
    height: col.implicitHeight + 56

    SoftShadow { colour: Theme.alpha("#6E59F0", 0.45); offsetY: 10; blur: 40; spreadPx: -6; radius: 26 }
    SoftShadow { colour: Theme.alpha(root.amber, 0.18 * root.glow); offsetY: 0; blur: 28; spreadPx: 1; radius: 26 }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 26
        clip: true
        gradient: Gradient {
            GradientStop { position: 0; color: "#211E33" }
            GradientStop { position: 1; color: "#141320" }
        }
        border.width: 1.3
        border.color: Theme.alpha(root.amber, 0.45 + 0.4 * root.glow)
        Rectangle {
            objectName: "shineBand"
            visible: root.shine >= 0
            width: face.width / 2
            height: face.height * 2
            y: -face.height / 2
            x: face.width / 2 + (-1.6 + 3.2 * Math.max(0, root.shine)) * face.width / 2 - width / 2
            rotation: 20
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, (1 - Math.abs(root.shine - 0.5) * 2) * 0.14) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
    Column {
        id: col
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.maxWidth - 56)
        spacing: 0
        Item {
            width: 66; height: 66
            anchors.horizontalCenter: parent.horizontalCenter
            scale: root.iconScale
            SoftShadow { colour: Theme.alpha("#6E59F0", 0.5); offsetY: 6; blur: 18; spreadPx: -3; radius: 20 }
            Rectangle {
                anchors.fill: parent; radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
            }
            Icon { anchors.centerIn: parent; name: root.achievement.icon || ""; size: 32; colour: "white" }
        }
        Item { width: 1; height: 14 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: root.line1; transform: Translate { y: (1 - root.line1) * 8 }
            text: "ДОСТИЖЕНИЕ РАЗБЛОКИРОВАНО"
            color: root.amber
            font: TextStyles.font("kicker", 0, 0, NaN)
        }
        Item { width: 1; height: 6 }
        Text {
            objectName: "toastTitle"
            width: Math.min(implicitWidth, root.maxWidth - 56)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            opacity: root.line2; transform: Translate { y: (1 - root.line2) * 8 }
            text: root.achievement.title || ""
            color: "white"
            font: TextStyles.font("title", 0, 0, NaN)
        }
        Item { width: 1; height: 4 }
        Text {
            width: Math.min(implicitWidth, root.maxWidth - 56)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            opacity: root.line3; transform: Translate { y: (1 - root.line3) * 8 }
            text: root.achievement.description || ""
            color: Qt.rgba(1, 1, 1, 0.72)
            font: TextStyles.font("body", 0, 0, NaN)
        }
        // Unlocks reached together share the toast: the rest are counted.
        Item { width: 1; height: 8; visible: more.visible }
        Text {
            id: more
            objectName: "toastMore"
            visible: text.length > 0
            width: Math.min(implicitWidth, root.maxWidth - 56)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            opacity: root.line3; transform: Translate { y: (1 - root.line3) * 8 }
            text: root.achievement.moreText || ""
            color: root.amber
            font: TextStyles.font("label", 0, 0, NaN)
        }
    }
}
