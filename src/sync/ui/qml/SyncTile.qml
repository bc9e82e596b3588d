import QtQuick
import Tarvolen.Ui

// One action tile of the page: icon, title, subtitle, chevron.
PanelCard {
    id: tile
    property string icon
    property string title
    property string subtitle
    property color colour: Theme.accentColor
    signal chosen()
    padding: 0
    opacity: enabled ? 1 : 0.5
    Rectangle {
        width: parent.width; height: row.implicitHeight + 28; radius: 20
        color: area.containsMouse ? Theme.alpha(Theme.textPrimary, 0.04) : "transparent"
        Row {
            id: row
            x: 16; y: 14; width: parent.width - 32
            spacing: 12
            Rectangle {
                width: 38; height: 38; radius: 14; color: Theme.alpha(tile.colour, 0.14)
                anchors.verticalCenter: parent.verticalCenter
                Icon { anchors.centerIn: parent; name: tile.icon; size: 20; colour: tile.colour }
            }
            Column {
                width: parent.width - 38 - 20 - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                KitText { role: "body"; styleWeight: 600; width: parent.width; wrapMode: Text.Wrap; text: tile.title }
                KitText { visible: tile.subtitle.length > 0; role: "caption"; colour: Theme.textSecondary; width: parent.width; wrapMode: Text.Wrap; text: tile.subtitle }
            }
            Icon { name: "chevron-right"; size: 20; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        }
        TapArea { id: area; anchors.fill: parent; hoverEnabled: true; enabled: tile.enabled; cursorShape: Qt.PointingHandCursor; onActivated: tile.chosen() }
    }
}
