import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Integrations

// "Все подключения": one tile per connection with its honest state.
Item {
    id: root
    property alias state: screen
    // The page a tile's action opens: "leadInbox" or "accountKey". Whoever
    // hosts the screen pushes it and calls `reload()` when it closes.
    signal openPage(string target)
    function reload() { screen.load() }

    IntegrationsScreenState { id: screen; objectName: "screenState" }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: screen.loading
        running: visible
    }

    Flickable {
        id: flick
        objectName: "scroll"
        visible: !screen.loading
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 28
        clip: true

        Column {
            id: content
            width: flick.width
            readonly property bool twoColumns: width >= 1000

            Column {
                objectName: "liveGroup"
                visible: screen.liveTiles.length > 0
                width: parent.width
                GroupHeader { title: "РАБОТАЕТ"; count: screen.liveTiles.length }
                TileGrid { tiles: screen.liveTiles; twoColumns: content.twoColumns }
                Item { width: 1; height: 22 }
            }
            Column {
                objectName: "otherGroup"
                width: parent.width
                GroupHeader { title: "МОЖНО ПОДКЛЮЧИТЬ"; count: screen.otherTiles.length }
                TileGrid { tiles: screen.otherTiles; twoColumns: content.twoColumns }
            }
        }
    }

    component GroupHeader: Row {
        property string title
        property int count
        leftPadding: 4
        bottomPadding: 10
        spacing: 8
        KitText { role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: parent.title }
        KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: String(parent.count) }
    }

    component TileGrid: GridLayout {
        id: grid
        property var tiles: []
        property bool twoColumns: false
        width: parent.width
        columns: twoColumns ? 2 : 1
        columnSpacing: 12
        rowSpacing: twoColumns ? 12 : 10
        readonly property real tileWidth: twoColumns ? (width - 12) / 2 : width
        Repeater {
            model: grid.tiles.length
            delegate: ConnectionTile {
                required property int index
                tile: grid.tiles[index]
                // Fixed widths keep an odd last tile as wide as the others;
                // tiles of one row stretch to the taller one.
                Layout.preferredWidth: grid.tileWidth
                Layout.fillHeight: true
            }
        }
    }

    component ConnectionTile: Item {
        id: tileItem
        objectName: "tile_" + tile.key
        property var tile
        readonly property color chipColour: tile.tone === "success" ? Theme.successColor
                                          : tile.tone === "warning" ? Theme.warningColor
                                          : Theme.alpha(Theme.textSecondary, 0.55)
        implicitHeight: tileBody.height + 32

        SurfaceCard { anchors.fill: parent; radius: 20 }
        Row {
            id: tileBody
            x: 18; y: 16
            width: parent.width - 36
            spacing: 14
            Rectangle {
                width: 38; height: 38; radius: 14
                color: Theme.inputFill
                border.width: 1; border.color: Theme.glassEdge
                Icon { anchors.centerIn: parent; name: tileItem.tile.icon; size: 18; colour: Theme.textSecondary }
            }
            Column {
                width: parent.width - 38 - 14
                spacing: 5
                Row {
                    width: parent.width
                    spacing: 10
                    KitText {
                        id: titleText
                        width: Math.min(implicitWidth, parent.width - chip.width - 10)
                        role: "label"; colour: Theme.textPrimary
                        wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                        text: tileItem.tile.title
                    }
                    Rectangle {
                        id: chip
                        objectName: "chip"
                        anchors.verticalCenter: titleText.verticalCenter
                        width: chipText.implicitWidth + 18
                        height: chipText.implicitHeight + 6
                        radius: 999
                        color: Theme.alpha(tileItem.chipColour, 0.12)
                        KitText {
                            id: chipText
                            anchors.centerIn: parent
                            role: "caption"; colour: tileItem.chipColour
                            text: tileItem.tile.statusLabel
                        }
                    }
                }
                KitText {
                    width: parent.width; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                    text: tileItem.tile.description
                }
                Item { visible: tileItem.tile.note.length > 0; width: 1; height: 1 }
                KitText {
                    visible: tileItem.tile.note.length > 0
                    width: parent.width; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); wrapMode: Text.Wrap
                    text: tileItem.tile.note
                }
                Item { visible: tileItem.tile.actionLabel.length > 0; width: 1; height: 9 }
                PressScale {
                    objectName: "action"
                    visible: tileItem.tile.actionLabel.length > 0
                    tappable: true
                    width: actionText.implicitWidth + 28
                    height: actionText.implicitHeight + 18
                    onTapped: root.openPage(tileItem.tile.actionTarget)
                    Rectangle { anchors.fill: parent; radius: 999; color: Theme.alpha(Theme.accentColor, 0.12) }
                    KitText {
                        id: actionText
                        anchors.centerIn: parent
                        role: "caption"; colour: Theme.accentColor
                        text: tileItem.tile.actionLabel
                    }
                }
            }
        }
    }
}
