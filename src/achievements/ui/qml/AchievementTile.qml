import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// One achievement: its glyph, title, description and progress; an unlocked
// one can be chosen as the profile's status.
PanelCard {
    id: root
    property var tile: ({})
    signal chosen()
    readonly property bool unlocked: tile.unlocked === true
    readonly property bool lockedHidden: tile.lockedHidden === true
    tappable: tile.tappable === true
    onTapped: root.chosen()
    implicitHeight: row.implicitHeight + 32
    RowLayout {
        id: row
        width: root.width - 32
        spacing: 14
        Item {
            Layout.preferredWidth: 46; Layout.preferredHeight: 46
            Layout.alignment: Qt.AlignTop
            SoftShadow { visible: root.unlocked; colour: Theme.alpha("#6E59F0", 0.4); offsetY: 2; blur: 8; spreadPx: -1; radius: 14 }
            Rectangle {
                anchors.fill: parent; radius: 14
                visible: root.unlocked
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6457F5" }
                    GradientStop { position: 1; color: "#9A5CF6" }
                }
            }
            Rectangle {
                anchors.fill: parent; radius: 14
                visible: !root.unlocked
                color: Theme.surfaceRaised
                border.width: 0.8; border.color: Theme.glassEdge
            }
            Icon { anchors.centerIn: parent; name: root.tile.icon || ""; size: 22; colour: root.unlocked ? "white" : Theme.alpha(Theme.textSecondary, 0.7) }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Row {
                width: parent.width
                spacing: 6
                Text {
                    objectName: "tileTitle"
                    width: Math.min(implicitWidth, parent.width - (statusMark.visible ? 22 : 0))
                    text: root.tile.title || ""
                    color: Theme.alpha(Theme.textPrimary, root.unlocked ? 1 : 0.85)
                    font.family: "Inter"; font.pixelSize: 15; font.weight: 800
                    elide: Text.ElideRight; maximumLineCount: 1
                }
                Icon { id: statusMark; objectName: "statusMark"; visible: root.tile.isStatus === true; name: "star"; size: 16; colour: "#F5A623"; anchors.verticalCenter: parent.verticalCenter }
            }
            KitText {
                width: parent.width
                role: "caption"; colour: Theme.textSecondary
                wrapMode: Text.Wrap; maximumLineCount: 2
                text: root.tile.description || ""
            }
            Item { width: 1; height: 8 }
            Row {
                visible: root.unlocked
                spacing: 6
                Icon { name: "circle-check"; size: 14; colour: "#23C98C"; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "caption"; styleWeight: 700; colour: "#23C98C"; text: "Разблокировано" }
            }
            KitText { visible: root.lockedHidden; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "Откроется неожиданно" }
            Column {
                visible: !root.unlocked && !root.lockedHidden
                width: parent.width
                spacing: 6
                Rectangle {
                    width: parent.width; height: 6; radius: 3
                    color: Theme.surfaceRaised
                    Rectangle { height: parent.height; radius: 3; color: "#6E59F0"; width: parent.width * (root.tile.fraction || 0) }
                }
                KitText { objectName: "progressText"; role: "caption"; colour: Theme.textSecondary; text: root.tile.progressText || "" }
            }
        }
    }
}
