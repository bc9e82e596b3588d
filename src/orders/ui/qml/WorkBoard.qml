import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Shell

// The wide work board: four summary tiles over the four status columns.
// Cards are moved by dragging them to a column or from their context menu.
Item {
    id: root
    property alias state: board
    // Asks the host to open an order's card with its row.
    signal openOrder(var order)
    function reload() { board.reload() }

    WorkBoardState { id: board; objectName: "boardState" }

    function openCard(orderId) {
        const row = board.orderRow(orderId)
        if (Object.keys(row).length === 0)
            return
        root.openOrder(row)
        Screens.openPage("orderCard", { order: row })
    }

    function showMenu(card, orderId, title, x, y) {
        const items = [{ icon: "external-link", label: "Открыть заказ", action: () => root.openCard(orderId) }]
        const targets = board.moveTargets(orderId)
        for (let i = 0; i < targets.length; ++i) {
            const s = targets[i]
            items.push({ icon: "arrow-right", label: "В «" + s + "»", action: () => board.moveOrder(orderId, s) })
        }
        items.push({ icon: "copy", label: "Скопировать название", action: () => board.copyOrderTitle(title) })
        const p = card.mapToItem(null, x, y)
        Overlay.showContextMenu(Qt.point(p.x, p.y), items)
    }

    // The column under a point of the root, or -1.
    function columnAt(x, y) {
        const p = columnsRow.mapFromItem(root, x, y)
        if (p.y < 0 || p.y > columnsRow.height || p.x < 0 || p.x > columnsRow.width)
            return -1
        const w = (columnsRow.width - columnsRow.spacing * 3) / 4
        const i = Math.floor(p.x / (w + columnsRow.spacing))
        return i >= 0 && i < 4 ? i : -1
    }

    // The drag in flight: its order, title and the column it hovers.
    property double dragOrderId: 0
    property var dragView: ({})
    property int hoverColumn: -1
    property point dragPoint: Qt.point(0, 0)

    function dropAt(x, y) {
        const c = columnAt(x, y)
        const id = dragOrderId
        dragOrderId = 0
        hoverColumn = -1
        if (c >= 0 && id !== 0)
            board.moveOrder(id, board.columns[c].status)
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: board.loading
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16
        visible: !board.loading

        RowLayout {
            objectName: "summaryRow"
            Layout.fillWidth: true
            // The tiles stretch to the tallest one, never further.
            Layout.maximumHeight: implicitHeight
            spacing: 14
            SummaryTile { label: "В РАБОТЕ"; value: String(board.activeCount); caption: board.boardCaption; valueColour: Theme.accentBright; objectName: "tileActive" }
            SummaryTile { label: "ДЕНЕГ В РАБОТЕ"; value: board.moneyInWorkText; caption: "наш гонорар по незавершённым"; valueColour: Theme.accentBright }
            SummaryTile { label: "ЖДЁМ ОПЛАТЫ"; value: board.awaitingText; caption: "долг клиентов по всем заказам"; valueColour: Theme.warningColor; objectName: "tileAwaiting" }
            SummaryTile {
                label: "ПРОСРОЧЕНА СДАЧА"; value: String(board.overdueCount); caption: board.overdueCaption
                valueColour: board.overdueCount > 0 ? Theme.dangerColor : Theme.successColor
            }
        }

        RowLayout {
            id: columnsRow
            objectName: "columns"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14
            Repeater {
                model: board.columns
                delegate: BoardColumnView {
                    required property var modelData
                    required property int index
                    column: modelData
                    columnIndex: index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                }
            }
        }
    }

    // The copy that follows the pointer while a card is dragged.
    Rectangle {
        id: ghost
        objectName: "dragGhost"
        visible: root.dragOrderId !== 0
        width: 280
        height: ghostText.implicitHeight + 28
        x: root.dragPoint.x - 140
        y: root.dragPoint.y - 30
        radius: 14
        opacity: 0.92
        color: Theme.surfaceRaised
        border.width: 1.5
        border.color: Theme.alpha(Theme.accentColor, 0.5)
        SoftShadow { colour: Theme.alpha("black", 0.35); radius: 14; z: -1 }
        KitText {
            id: ghostText
            anchors.fill: parent; anchors.margins: 14
            role: "label"; wrapMode: Text.Wrap; maximumLineCount: 4
            text: root.dragView.title !== undefined ? root.dragView.title : ""
        }
    }

    // The row's tiles share the height of the tallest, at least 118.
    component SummaryTile: SectionCard {
        id: tile
        property string label
        property string value
        property string caption
        property color valueColour: Theme.textPrimary
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        Layout.minimumHeight: 118
        Layout.preferredHeight: Math.max(118, tileColumn.implicitHeight + 2 * padding)
        padding: 16
        ColumnLayout {
            id: tileColumn
            width: parent.width
            spacing: 4
            KitText {
                objectName: "label"
                role: "kicker"; colour: Theme.textSecondary; text: label
                Layout.fillWidth: true; wrapMode: Text.Wrap; maximumLineCount: 2
            }
            // A large amount shrinks as a whole to the tile's width.
            Figure { objectName: "value"; text: value; size: 26; maxWidth: tileColumn.width; colour: valueColour }
            KitText {
                objectName: "caption"
                role: "caption"; colour: Theme.textSecondary; text: caption
                Layout.fillWidth: true; wrapMode: Text.Wrap; maximumLineCount: 2
            }
        }
    }

    component BoardColumnView: Rectangle {
        id: col
        property var column
        property int columnIndex
        readonly property bool hovered: root.dragOrderId !== 0 && root.hoverColumn === columnIndex
        objectName: "column_" + columnIndex
        radius: 18
        color: hovered ? Theme.alpha(Theme.accentColor, 0.08) : Theme.alpha(Theme.surface, Theme.dark ? 0.55 : 0.7)
        border.width: 1
        border.color: hovered ? Theme.alpha(Theme.accentColor, 0.4) : Theme.glassEdge
        Behavior on color { ColorAnimation { duration: 140 } }
        Behavior on border.color { ColorAnimation { duration: 140 } }

        // The head: dot, status, total and the card count. A total that does
        // not fit beside the status takes a line of its own under it, whole.
        Item {
            id: head
            objectName: "columnHead"
            readonly property bool hasTotal: col.column.totalText !== ""
            readonly property bool totalInline: hasTotal
                && dot.width + headTitle.implicitWidth + inlineTotal.implicitWidth + countBadge.width + 3 * headRow.spacing <= width
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            implicitHeight: headRow.implicitHeight + (hasTotal && !totalInline ? ownLineTotal.implicitHeight + 2 : 0)
            RowLayout {
                id: headRow
                width: parent.width
                spacing: 8
                Rectangle { id: dot; width: 9; height: 9; radius: 4.5; color: col.column.colour }
                // A status too long for a narrow column wraps at its space, whole.
                KitText {
                    id: headTitle
                    objectName: "columnTitle"
                    role: "kicker"; text: col.column.title; colour: Theme.textPrimary
                    wrapMode: Text.Wrap; maximumLineCount: 2
                    Layout.fillWidth: !head.totalInline; Layout.minimumWidth: 0
                }
                KitText {
                    id: inlineTotal
                    objectName: "total"
                    visible: head.totalInline
                    role: "caption"; colour: Theme.textSecondary; text: col.column.totalText
                    elide: Text.ElideNone
                    Layout.fillWidth: true
                }
                Rectangle {
                    id: countBadge
                    objectName: "countBadge"
                    radius: 9; height: 20; width: Math.max(24, countText.implicitWidth + 12)
                    color: Theme.alpha(col.column.colour, 0.16)
                    KitText { id: countText; objectName: "count"; anchors.centerIn: parent; role: "caption"; text: String(col.column.count); colour: Theme.textPrimary }
                }
            }
            KitText {
                id: ownLineTotal
                objectName: "totalOwnLine"
                visible: head.hasTotal && !head.totalInline
                anchors { left: parent.left; leftMargin: dot.width + headRow.spacing; top: headRow.bottom; topMargin: 2 }
                role: "caption"; colour: Theme.textSecondary; text: col.column.totalText
                elide: Text.ElideNone
            }
        }

        Column {
            objectName: "placeholder"
            visible: col.column.count === 0
            anchors { left: parent.left; right: parent.right; top: head.bottom; margins: 14; topMargin: 28 }
            spacing: 6
            KitText {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "label"
                text: col.hovered ? "Отпусти сюда" : "Пока пусто"
                colour: col.hovered ? Theme.accentBright : Theme.textSecondary
            }
            KitText {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "caption"
                wrapMode: Text.Wrap; colour: Theme.alpha(Theme.textSecondary, 0.8); text: col.column.hint
            }
        }

        ListView {
            id: list
            objectName: "cards"
            anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 10; topMargin: 12 }
            clip: true
            spacing: 10
            model: col.column.cards
            interactive: root.dragOrderId === 0
            // Cards are made as they scroll in: a column of thousands opens
            // with only the ones in view.
            cacheBuffer: 0
            boundsBehavior: Flickable.StopAtBounds
            delegate: BoardCard {
                width: list.width
            }
        }
    }

    component BoardCard: Rectangle {
        id: card
        required property double recordId
        required property var view
        objectName: "card_" + recordId
        property bool dragging: root.dragOrderId === recordId
        opacity: dragging ? 0.35 : 1
        implicitHeight: body.implicitHeight + 24
        radius: 14
        color: hover.hovered ? Theme.surfaceRaised : Theme.surface
        border.width: 1
        border.color: hover.hovered ? Theme.alpha(Theme.accentBright, 0.3) : Theme.glassEdge

        // Tab, Space or Enter and a screen reader open it as the tap does.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: card.view.title
        Accessible.onPressAction: root.openCard(card.recordId)
        Keys.onSpacePressed: root.openCard(card.recordId)
        Keys.onReturnPressed: root.openCard(card.recordId)
        FocusRing { outset: 0 }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        // One handler for both buttons: a board shows many cards at once.
        TapHandler {
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onTapped: (point, button) => {
                if (button === Qt.RightButton)
                    root.showMenu(card, card.recordId, card.view.title, point.position.x, point.position.y)
                else
                    root.openCard(card.recordId)
            }
        }
        DragHandler {
            id: drag
            target: null
            dragThreshold: 4
            onActiveChanged: {
                if (active) {
                    root.dragView = card.view
                    root.dragOrderId = card.recordId
                } else if (root.dragOrderId === card.recordId) {
                    const p = card.mapToItem(root, centroid.position.x, centroid.position.y)
                    root.dropAt(p.x, p.y)
                }
            }
            onCentroidChanged: {
                if (!active)
                    return
                const p = card.mapToItem(root, centroid.position.x, centroid.position.y)
                root.dragPoint = p
                root.hoverColumn = root.columnAt(p.x, p.y)
            }
        }

        // A column, not a layout: each card is made as it scrolls in.
        Column {
            id: body
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 6
            KitText {
                objectName: "title"
                width: parent.width; role: "label"; wrapMode: Text.Wrap; maximumLineCount: 4
                text: card.view.title
            }
            KitText {
                visible: card.view.clientName !== ""
                width: parent.width; role: "caption"; colour: Theme.textSecondary
                wrapMode: Text.Wrap; maximumLineCount: 2; text: card.view.clientName
            }
            Flow {
                objectName: "pills"
                visible: card.view.incomeText !== "" || card.view.dueText !== ""
                width: parent.width
                spacing: 6
                Rectangle {
                    visible: card.view.incomeText !== ""
                    radius: 9; height: 22; width: pill.implicitWidth + 16
                    color: Theme.alpha(Theme.accentBright, 0.16)
                    KitText { id: pill; objectName: "income"; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: Theme.accentBright; text: card.view.incomeText }
                }
                Rectangle {
                    visible: card.view.dueText !== ""
                    radius: 9; height: 22; width: due.implicitWidth + 14
                    color: Theme.alpha(card.view.dueColour, 0.15)
                    KitText { id: due; objectName: "due"; anchors.centerIn: parent; styleSize: 11; styleWeight: 700; role: "caption"; colour: card.view.dueColour; text: card.view.dueText }
                }
            }
            KitText {
                visible: card.view.withoutFee
                role: "caption"; opacity: 0.6; colour: Theme.textSecondary; text: "сумма клиента"
            }
            Rectangle {
                visible: card.view.hasProgress
                width: parent.width; height: 4; radius: 2
                color: Theme.alpha(Theme.textSecondary, 0.18)
                Rectangle {
                    width: parent.width * card.view.progress; height: parent.height; radius: 2
                    color: card.view.paidInFull ? Theme.successInk : Theme.accentBright
                }
            }
            KitText {
                objectName: "progressText"
                visible: card.view.hasProgress
                // Amounts are joined by no-break spaces, so a wrap never splits one.
                width: parent.width; role: "caption"; wrapMode: Text.Wrap; maximumLineCount: 3
                colour: card.view.paidInFull ? Theme.successColor : Theme.textSecondary
                text: card.view.progressText
            }
        }
    }
}
