import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Clients
import Tarvolen.Shell

// The clients section: tiles, search and filter, the client grid, orders
// without a client, the two rankings and, on a wide window, the pane of the
// selected client.
Item {
    id: root
    property alias state: clients
    readonly property bool dual: width >= 1076 && clients.shown.count > 0
    signal openClient(var client)
    function reload() { clients.reload() }

    ClientsScreenState { id: clients; objectName: "clientsState" }

    function open(clientId) {
        const row = clients.clientRow(clientId)
        if (Object.keys(row).length === 0)
            return
        root.openClient(row)
        Screens.openPage("clientCard", { client: row })
    }
    function askTrash(clientId) {
        confirm.clientId = clientId
        confirm.text = clients.trashQuestion(clientId)
        confirm.open()
    }
    function showMenu(item, clientId, x, y) {
        const entries = clients.menuFor(clientId)
        const items = []
        for (let i = 0; i < entries.length; ++i) {
            const e = entries[i]
            let action
            if (e.action === "open")
                action = () => root.open(clientId)
            else if (e.action === "copy")
                action = () => clients.copyClientField(e.text, e.copyLabel)
            else
                action = () => root.askTrash(clientId)
            items.push({ icon: e.action === "open" ? "external-link" : e.action === "copy" ? "copy" : "trash-2",
                         label: e.label, destructive: e.destructive, action: action })
        }
        const p = item.mapToItem(null, x, y)
        Overlay.showContextMenu(Qt.point(p.x, p.y), items)
    }

    ConfirmDialog {
        id: confirm
        objectName: "trashDialog"
        property double clientId: 0
        title: "Удалить клиента?"
        onAnswered: (yes) => { if (yes) clients.trashWithUndo(clientId) }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: clients.loading
        running: visible
    }

    // The page scrolls as one list: the tiles, the bar and the empty states
    // as its header, the grid's lines as its rows (made as they come into
    // view: a base of thousands of clients must not build a tile for each),
    // the block without a client and the rankings as its footer.
    ListView {
        id: flick
        objectName: "scroll"
        visible: !clients.loading
        // Lines are made as they come into view, none ahead of it.
        cacheBuffer: 0
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: root.dual ? root.width - 476 : root.width
        topMargin: 20; bottomMargin: 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        spacing: 12
        // The cells of a line: as many as fit, but no more than there are
        // clients, so that a few clients share the width between them.
        readonly property int columns: Math.max(1, Math.min(Math.floor((flick.width - 40 + 12) / 292), clients.shown.count))
        model: GridRowsModel { id: gridRows; objectName: "clientGrid"; source: clients.shown; columns: flick.columns }
        header: headBlock
        footer: footBlock
        // Set once the last line is made (lines are made only in view) or
        // there is none: the footer below it is then in view.
        property bool endReached: false
        function checkEnd() {
            if (!endReached && !clients.loading && (count === 0 || itemAtIndex(count - 1) !== null))
                endReached = true
        }
        onCountChanged: checkEnd()
        Connections { target: clients; function onLoadingChanged() { flick.checkEnd() } }
        delegate: Item {
            id: line
            required property var cells
            required property int index
            Component.onCompleted: if (index === flick.count - 1 && !clients.loading) flick.endReached = true
            width: flick.width
            implicitHeight: lineTiles.childrenRect.height
            // The cells share the width as a fill layout would, at whole
            // pixels, so each tile has its width when it is made.
            readonly property real room: flick.width - 40
            readonly property real step: (room - (flick.columns - 1) * 12) / flick.columns + 12
            Item {
                id: lineTiles
                x: 20
                Repeater {
                    model: line.cells.length
                    delegate: ClientTile {
                        required property int index
                        readonly property var cell: line.cells[index]
                        recordId: cell.recordId; view: cell.view
                        x: Math.round(index * line.step)
                        width: Math.round(line.room - (flick.columns - 1 - index) * line.step) - x
                    }
                }
            }
        }
    }

    Component {
        id: headBlock
        Item {
            width: flick.width
            implicitHeight: body.implicitHeight + (clients.shown.count > 0 ? 16 : 0)
            ColumnLayout {
                id: body
                x: 20
                width: parent.width - 40
                spacing: 16

                // Summary tiles
                GridLayout {
                    id: tileGrid
                    Layout.fillWidth: true
                    columns: body.width >= 720 ? 4 : 2
                    columnSpacing: 12; rowSpacing: 12
                    // By count: new figures reach the tiles made instead of making them again.
                    Repeater {
                        model: clients.tiles.length
                        delegate: SectionCard {
                            required property int index
                            readonly property var modelData: clients.tiles[index]
                            Layout.fillWidth: true; Layout.preferredWidth: 1
                            Layout.preferredHeight: 92
                            padding: 14
                            // The card's own measure follows what its children fill, which
                            // follows the card: the tile measures by its row instead.
                            implicitWidth: tileRow.implicitWidth + 2 * padding
                            RowLayout {
                                id: tileRow
                                width: parent.width
                                spacing: 12
                                Rectangle {
                                    width: 38; height: 38; radius: 11
                                    color: Theme.alpha(modelData.colour, 0.16)
                                    Icon { anchors.centerIn: parent; name: modelData.icon; size: 18; colour: modelData.colour }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: modelData.label; wrapMode: Text.Wrap; maximumLineCount: 2 }
                                    // The room beside the icon, taken from the grid rather than
                                    // the tile so that the tile's measure does not follow it:
                                    // a large amount shrinks to it whole.
                                    Figure {
                                        objectName: "tileValue"
                                        text: modelData.value; size: 20
                                        maxWidth: (tileGrid.width - (tileGrid.columns - 1) * tileGrid.columnSpacing) / tileGrid.columns - 2 * 14 - 38 - 12
                                    }
                                }
                            }
                        }
                    }
                }

                // Search and filter
                GridLayout {
                    Layout.fillWidth: true
                    columns: body.width < 640 ? 1 : 2
                    columnSpacing: 14; rowSpacing: 12
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 46
                        radius: 14
                        color: Theme.inputFill
                        border.width: 1; border.color: search.activeFocus ? Theme.alpha(Theme.accentBright, 0.5) : Theme.glassEdge
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 14; anchors.rightMargin: 10
                            spacing: 10
                            Icon { name: "search"; size: 18; colour: Theme.textSecondary }
                            TextField {
                                id: search
                                objectName: "searchField"
                                Accessible.name: placeholderText
                                Layout.fillWidth: true
                                placeholderText: "Поиск по имени, компании, телефону…"
                                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                                color: Theme.textPrimary
                                font: TextStyles.font("body", 0, 0)
                                background: null
                                text: clients.query
                                onTextEdited: clients.query = text
                            }
                            RoundIconButton {
                                objectName: "clearSearch"
                                visible: clients.query !== ""
                                icon: "x"; diameter: 28
                                onTapped: { search.text = ""; clients.query = "" }
                            }
                        }
                    }
                    SegmentedSwitch {
                        id: filterSwitch
                        objectName: "filterSwitch"
                        Layout.fillWidth: body.width < 640
                        Layout.preferredWidth: 360
                        Layout.preferredHeight: 46
                        value: clients.filter
                        options: [ { value: 0, label: "Все" }, { value: 1, label: "С заказами" }, { value: 2, label: "Нужны данные" } ]
                        onChanged: (v) => clients.filter = v
                    }
                }

                // Empty states
                ColumnLayout {
                    objectName: "emptyState"
                    visible: !clients.hasClients
                    Layout.fillWidth: true
                    Layout.topMargin: 40
                    spacing: 10
                    Icon { Layout.alignment: Qt.AlignHCenter; name: "users"; size: 56; colour: Theme.alpha(Theme.textSecondary, 0.6) }
                    KitText { Layout.alignment: Qt.AlignHCenter; role: "heading"; text: "Клиентов пока нет" }
                    KitText {
                        Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                        role: "body"; colour: Theme.textSecondary
                        text: "Заведите через ассистента: «заказ для Ивана 50000, дизайн сайта» —\nклиент и заказ создадутся сами."
                    }
                }
                ColumnLayout {
                    objectName: "nothingFound"
                    visible: clients.hasClients && clients.shown.count === 0
                    Layout.fillWidth: true
                    Layout.topMargin: 30
                    spacing: 6
                    KitText { Layout.alignment: Qt.AlignHCenter; role: "heading"; text: "Ничего не найдено" }
                    KitText { Layout.alignment: Qt.AlignHCenter; role: "body"; colour: Theme.textSecondary; text: "Измените запрос или фильтр" }
                }

            }
        }
    }

    Component {
        id: footBlock
        Item {
            id: footRoot
            width: flick.width
            // Made once the list's last line is: below thousands of clients it
            // is far away, and a visit need not build the rankings nobody sees.
            // The gap above the first block shown, as between the page's blocks.
            implicitHeight: footLoader.item ? footLoader.item.implicitHeight + (footLoader.item.visibleChildren.length > 0 ? 16 : 0) : 0
            Loader {
                id: footLoader
                x: 20; y: 16
                width: parent.width - 40
                active: flick.endReached
                sourceComponent: footContent
            }
        }
    }

    Component {
        id: footContent
        ColumnLayout {
            id: foot
            spacing: 16

            // Orders without a client
            SectionCard {
                objectName: "unassignedCard"
                visible: clients.unassigned.visible === true
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        KitText { role: "kicker"; colour: Theme.warningColor; text: "БЕЗ КЛИЕНТА" }
                        KitText { Layout.fillWidth: true; role: "body"; wrapMode: Text.Wrap; text: clients.unassigned.text || "" }
                        KitText {
                            Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary
                            visible: text !== ""; wrapMode: Text.Wrap; maximumLineCount: 2; text: clients.unassigned.titles || ""
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        Figure { Layout.alignment: Qt.AlignRight; text: clients.unassigned.incomeText || ""; size: 17 }
                        KitText { Layout.alignment: Qt.AlignRight; role: "caption"; colour: Theme.textSecondary; text: "доход" }
                        Figure { Layout.alignment: Qt.AlignRight; visible: (clients.unassigned.owesText || "") !== ""; text: clients.unassigned.owesText || ""; size: 15; colour: Theme.warningColor }
                        KitText { Layout.alignment: Qt.AlignRight; visible: (clients.unassigned.owesText || "") !== ""; role: "caption"; colour: Theme.textSecondary; text: "должны" }
                    }
                }
            }

            // The two rankings
            GridLayout {
                visible: clients.shown.count > 0
                Layout.fillWidth: true
                columns: foot.width >= 720 ? 2 : 1
                columnSpacing: 12; rowSpacing: 12
                Ranking { title: "ЖДЁМ ОТ КЛИЕНТОВ"; data_: clients.debts; valueColour: Theme.warningColor; objectName: "debtsRanking" }
                Ranking { title: "КТО ПРИНОСИТ ДОХОД"; data_: clients.earners; valueColour: Theme.accentBright; objectName: "earnersRanking" }
            }
        }
    }

    // Made only side by side: a narrower window opens the client card instead.
    Loader {
        active: root.dual
        visible: !clients.loading
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom; margins: 20 }
        width: 436
        sourceComponent: ClientDetailPane {
            objectName: "detailPane"
            pane: clients.pane
            onOpen: root.open(clients.pane.recordId)
        }
    }

    component Ranking: SectionCard {
        property string title
        property var data_: ({})
        property color valueColour
        Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.alignment: Qt.AlignTop
        ColumnLayout {
            width: parent.width
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                KitText { role: "kicker"; colour: Theme.textSecondary; text: title; Layout.fillWidth: true }
                KitText { visible: (data_.totalText || "") !== ""; role: "label"; colour: Theme.warningColor; text: data_.totalText || "" }
            }
            KitText {
                visible: (data_.emptyText || "") !== ""
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "body"; colour: Theme.textSecondary; text: data_.emptyText || ""
            }
            Repeater {
                model: data_.rows || []
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 3
                    RowLayout {
                        Layout.fillWidth: true
                        KitText { Layout.fillWidth: true; role: "label"; text: modelData.label }
                        KitText { role: "label"; colour: valueColour; text: modelData.valueText }
                    }
                    Rectangle {
                        Layout.fillWidth: true; height: 5; radius: 2.5; color: Theme.alpha(Theme.textSecondary, 0.12)
                        Rectangle { height: parent.height; radius: 2.5; width: parent.width * Math.max(0, Math.min(1, modelData.fraction)); color: valueColour }
                    }
                    KitText { visible: modelData.note !== ""; role: "caption"; colour: Theme.textSecondary; text: modelData.note }
                }
            }
        }
    }

    // The tiles' text styles and inks, worked out once for the screen
    // rather than in each text of each tile.
    QtObject {
        id: tileText
        readonly property font label: TextStyles.font("label")
        readonly property font strong: TextStyles.font("label", 0, 700)
        readonly property font caption: TextStyles.font("caption")
        readonly property real labelLine: TextStyles.lineHeightPx("label")
        readonly property real captionLine: TextStyles.lineHeightPx("caption")
        readonly property color primary: Theme.dark ? Theme.textPrimary : Theme.ink(Theme.textPrimary)
        readonly property color secondary: Theme.dark ? Theme.textSecondary : Theme.ink(Theme.textSecondary)
        readonly property color accent: Theme.dark ? Theme.accentBright : Theme.ink(Theme.accentBright)
        readonly property color warning: Theme.dark ? Theme.warningColor : Theme.ink(Theme.warningColor)
    }
    // A KitText's look with the style given, and a whole-pixel height as a layout gives it.
    component TileText: Text {
        height: Math.ceil(implicitHeight)
        lineHeightMode: Text.FixedHeight
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    // Placed by hand at the whole pixels the layouts had: a screenful of
    // tiles is made at each visit, and their texts are laid out once.
    component ClientTile: SectionCard {
        id: tile
        required property double recordId
        required property var view
        objectName: "client_" + recordId
        highlighted: root.dual && clients.pane.recordId === recordId
        tappable: true
        // What the card's walk over its texts reads, from the client's view
        // at once: the walk runs again as each of its items is made.
        accessibleName: {
            const v = tile.view
            const parts = [Kit.initials(v.name === "Без имени" ? "?" : v.name), v.name, v.code, v.contact, v.ordersText]
            if (v.rightKind === "money" || v.rightKind === "chip" || v.rightKind === "muted")
                parts.push(v.right)
            if (v.rightKind === "money")
                parts.push(v.owesText)
            return parts.map(t => String(t).trim()).filter(t => t !== "").join(" ")
        }
        scale: tap.pressed ? 0.97 : 1
        Behavior on scale { NumberAnimation { duration: 120 } }
        TapHandler {
            id: tap
            acceptedButtons: Qt.LeftButton
            onSingleTapped: { if (root.dual) clients.selectedClientId = tile.recordId; else root.open(tile.recordId) }
            onDoubleTapped: if (root.dual) root.open(tile.recordId)
            onLongPressed: root.askTrash(tile.recordId)
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => root.showMenu(tile, tile.recordId, point.position.x, point.position.y)
        }
        readonly property real inner: width - 2 * padding
        readonly property real headText: nameText.height + 2 + codeText.height
        readonly property real head: Math.max(46, headText)
        readonly property real contactY: head + 10
        readonly property real contactH: Math.max(contactIcon.visible ? 15 : 0, contactText.height)
        readonly property real footY: contactY + contactH + 21
        readonly property real footH: Math.max(24, right.height)

        LetterAvatar { y: Math.round((tile.head - 46) / 2); name: tile.view.name === "Без имени" ? "?" : tile.view.name; size: 46 }
        TileText {
            id: nameText
            objectName: "name"
            x: 58; y: Math.round((tile.head - tile.headText) / 2); width: tile.inner - 79
            font: tileText.label; lineHeight: tileText.labelLine; color: tileText.primary
            wrapMode: Text.Wrap; maximumLineCount: 4; text: tile.view.name
        }
        TileText {
            id: codeText
            x: 58; y: nameText.y + nameText.height + 2; width: tile.inner - 79
            font: tileText.caption; lineHeight: tileText.captionLine; color: tileText.secondary
            wrapMode: Text.Wrap; maximumLineCount: 2; text: tile.view.code
        }
        Rectangle { x: tile.inner - 9; width: 9; height: 9; radius: 4.5; color: tile.view.complete ? Theme.successInk : Theme.warningInk }
        Icon {
            id: contactIcon
            y: tile.contactY + Math.round((tile.contactH - 15) / 2)
            name: tile.view.contactKind === "company" ? "building-2" : "phone"; size: 15; colour: Theme.textSecondary; visible: tile.view.contactKind !== ""
        }
        TileText {
            id: contactText
            x: contactIcon.visible ? 23 : 0; y: tile.contactY + Math.round((tile.contactH - height) / 2); width: tile.inner - x
            font: tileText.caption; lineHeight: tileText.captionLine; color: tileText.secondary
            text: tile.view.contact
        }
        Rectangle { y: tile.footY - 11; width: tile.inner; height: 1; color: Theme.hairline }
        Rectangle {
            y: tile.footY + Math.round((tile.footH - 24) / 2)
            radius: 10; height: 24; width: orders.implicitWidth + 38
            color: Theme.alpha(Theme.accentBright, 0.12)
            Row {
                anchors.centerIn: parent; spacing: 6
                Icon { name: "briefcase"; size: 13; colour: Theme.accentBright; anchors.verticalCenter: parent.verticalCenter }
                TileText {
                    id: orders
                    height: implicitHeight
                    font: tileText.caption; lineHeight: tileText.captionLine; color: tileText.accent
                    text: tile.view.ordersText
                }
            }
        }
        // Only the kind of figure the client has is made: a screenful of tiles is built at each visit.
        Loader {
            id: right
            x: tile.inner - width; y: tile.footY + Math.round((tile.footH - height) / 2)
            width: Math.ceil(implicitWidth); height: Math.ceil(implicitHeight)
            sourceComponent: tile.view.rightKind === "money" ? moneyRight
                           : tile.view.rightKind === "chip" ? chipRight
                           : tile.view.rightKind === "muted" ? mutedRight : null
        }
        Component {
            id: moneyRight
            Item {
                implicitWidth: Math.max(amount.width, owes.visible ? owes.width : 0)
                implicitHeight: amount.height + (owes.visible ? owes.height : 0)
                TileText {
                    id: amount
                    x: parent.width - width; width: Math.ceil(implicitWidth)
                    font: tileText.strong; lineHeight: tileText.labelLine; color: tileText.primary
                    text: tile.view.right
                }
                TileText {
                    id: owes
                    x: parent.width - width; y: amount.height; width: Math.ceil(implicitWidth)
                    visible: tile.view.owesText !== ""
                    font: tileText.caption; lineHeight: tileText.captionLine
                    color: tile.view.owesLate ? tileText.warning : tileText.secondary
                    text: tile.view.owesText
                }
            }
        }
        Component { id: chipRight; ColorTag { text: tile.view.right; colour: Theme.warningColor } }
        Component {
            id: mutedRight
            TileText { font: tileText.caption; lineHeight: tileText.captionLine; color: tileText.secondary; text: tile.view.right }
        }
    }
}
