import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tarvolen.Ui

// Makes an unlocked achievement the profile's status, or takes it away.
Popup {
    id: root
    property var tile: ({})
    readonly property bool current: tile.isStatus === true
    signal decided(string id, string result)
    function openFor(t) { tile = t; open() }
    modal: true
    parent: T.Overlay.overlay
    width: parent ? Math.min(parent.width, 520) : 420
    x: parent ? (parent.width - width) / 2 : 0
    // By its implicit height: placed by its height, the sheet was fitted to where
    // its first, lower layout put it and cut its button off.
    y: parent ? parent.height - implicitHeight : 0
    padding: 20
    background: Rectangle {
        color: Theme.surface
        radius: 26
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 26; color: parent.color }
    }
    contentItem: Column {
        spacing: 0
        Row {
            width: parent.width
            spacing: 14
            Rectangle {
                width: 46; height: 46; radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
                Icon { anchors.centerIn: parent; name: root.tile.icon || ""; size: 22; colour: "white" }
            }
            Column {
                width: parent.width - 60
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KitText { width: parent.width; role: "heading"; text: root.tile.realTitle || ""; maximumLineCount: 1 }
                KitText { width: parent.width; role: "caption"; colour: Theme.textSecondary; text: root.tile.realDescription || ""; wrapMode: Text.Wrap; maximumLineCount: 2 }
            }
        }
        Item { width: 1; height: 16 }
        AccentButton {
            objectName: "statusButton"
            anchors.horizontalCenter: parent.horizontalCenter
            icon: root.current ? "circle-x" : "star"
            label: root.current ? "Убрать статус из профиля" : "Сделать статусом в профиле"
            onTapped: {
                const id = root.tile.id
                const result = root.current ? "clear" : "set"
                root.close()
                root.decided(id, result)
            }
        }
        Item { width: 1; height: 10 }
        KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "Статус виден в шапке вашего Профиля." }
    }
}
