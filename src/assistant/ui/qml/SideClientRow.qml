import QtQuick
import Tarvolen.Ui

// One of the latest clients: avatar, name, company or phone.
PressScale {
    id: root
    property var client: ({})
    tappable: true
    implicitHeight: Math.max(34, col.implicitHeight) + 20
    Rectangle { anchors.fill: parent; radius: 14; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
    LetterAvatar { id: avatar; x: 12; anchors.verticalCenter: parent.verticalCenter; size: 34; name: root.client.name || "" }
    Column {
        id: col
        x: avatar.x + avatar.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x - 36
        spacing: 2
        KitText { width: parent.width; role: "labelLarge"; text: root.client.name || ""; maximumLineCount: 1 }
        KitText { visible: text !== ""; width: parent.width; role: "captionLarge"; colour: Theme.textSecondary; text: root.client.sub || ""; maximumLineCount: 1 }
    }
    Icon { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 16; colour: Theme.textSecondary }
}
