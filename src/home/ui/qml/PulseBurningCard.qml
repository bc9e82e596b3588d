import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// "Что горит": the agenda's items due now, this week and later, and the
// advisor's discrepancies in one line.
SectionCard {
    id: root
    property var vm
    readonly property var b: vm.burning
    readonly property color dim: Theme.alpha(Theme.textSecondary, 0.55)

    component AgendaLine: HoverRow {
        id: line
        property var modelData
        tappable: true
        onTapped: root.vm.openOrder(modelData.orderId)
        RowLayout {
            anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
            spacing: 10
            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(line.modelData.tone) }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                KitText { Layout.fillWidth: true; role: "label"; text: line.modelData.label; maximumLineCount: 1 }
                KitText { visible: text.length > 0; Layout.fillWidth: true; role: "caption"; colour: root.dim; text: line.modelData.orderTitle; maximumLineCount: 1 }
            }
            KitText { role: "caption"; styleWeight: 700; colour: Tones.of(line.modelData.tone); text: line.modelData.dueShort }
        }
    }

    // A row due now: the meta line, the sum awaited, and "Открыть" on hover.
    component NowLine: HoverRow {
        id: nowRow
        objectName: "burningNowLine"
        property var modelData
        tappable: true
        onTapped: root.vm.openOrder(modelData.orderId)
        RowLayout {
            anchors.fill: parent; anchors.leftMargin: 6
            anchors.rightMargin: 6 + nowDue.width + 10 + (openPill.visible ? openPill.width + 10 : 0)
            spacing: 10
            Rectangle { width: 7; height: 7; radius: 3.5; color: Tones.of(nowRow.modelData.tone) }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                KitText { Layout.fillWidth: true; role: "label"; text: nowRow.modelData.label; maximumLineCount: 1 }
                RowLayout {
                    visible: nowRow.modelData.meta.length > 0 || nowRow.modelData.await.length > 0
                    Layout.fillWidth: true
                    spacing: 0
                    KitText { objectName: "nowMeta"; Layout.fillWidth: nowRow.modelData.await.length === 0; Layout.maximumWidth: implicitWidth + 1
                              role: "caption"; colour: root.dim; text: nowRow.modelData.meta; maximumLineCount: 1 }
                    KitText { objectName: "nowAwait"; visible: text.length > 0; Layout.fillWidth: true
                              role: "caption"; colour: "#F5A623"; text: nowRow.modelData.await; maximumLineCount: 1 }
                }
            }
        }
        // Takes its room only while shown, so the label keeps the width.
        HoverPillButton {
            id: openPill
            anchors.right: nowDue.left; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
            label: "Открыть"
            visible: opacity > 0
            opacity: nowRow.hovered ? 1 : 0
            active: nowRow.hovered
            Behavior on opacity { NumberAnimation { duration: 140 } }
            onTapped: root.vm.openOrder(nowRow.modelData.orderId)
        }
        KitText { id: nowDue; anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
                  role: "caption"; styleWeight: 700; colour: Tones.of(nowRow.modelData.tone); text: nowRow.modelData.due; elide: Text.ElideNone }
    }

    // A week or later row: its place always, its content only near the view.
    component AgendaSlot: Item {
        id: slot
        required property var item
        required property int index
        height: 40
        Loader {
            anchors.fill: parent
            active: root.nearView(slot, slot.index)
            sourceComponent: AgendaLine { modelData: slot.item }
        }
    }
    // Whether a row of the list lies in what it shows: a row scrolled in is
    // made before the frame that draws it. A row not placed yet sits at 0:
    // its index in its group is its least offset. The room is the card's, not
    // the list's, which its rows set; a hidden card, not laid out yet, shows none.
    function nearView(row, index) {
        const room = burningArea.height
        return burningFlick.visible && row.y + row.height >= burningFlick.contentY
            && Math.max(row.y, index * (row.height + groups.spacing)) <= burningFlick.contentY + room
    }

    // The rows as the list placed them last, [{bottom, counted}]: read once a
    // placing is done, not at each row's move, so the list's height and the
    // line below it are worked out once, not once per row.
    property var placedRows: []
    function placedOf(column, names) {
        const out = []
        for (let i = 0; i < column.children.length; ++i) {
            const c = column.children[i]
            if (c.visible && c.height > 0)
                out.push({ bottom: c.y + c.height, counted: names.indexOf(c.objectName) >= 0 })
        }
        return out
    }
    // The height of the leading rows that fit in `room` whole: a list that
    // scrolls ends at a row's edge, not mid-line.
    function wholeRows(rows, room) {
        let h = 0
        for (let i = 0; i < rows.length; ++i)
            if (rows[i].bottom <= room + 0.5)
                h = Math.max(h, rows[i].bottom)
        return h > 0 ? h : room
    }
    // How many counted rows end below what `flick` shows: the list never
    // hides a row without saying so.
    function rowsBelow(rows, flick) {
        let n = 0
        const bottom = flick.contentY + flick.height + 0.5
        for (let i = 0; i < rows.length; ++i)
            if (rows[i].counted && rows[i].bottom > bottom)
                ++n
        return n
    }
    // The least height its content needs: the screen's layout never gives it less.
    readonly property real leastHeight: content.implicitHeight + 2 * padding
    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 10
        // Placed by anchors, not a RowLayout: a row whose items turn visible
        // while the page is hidden was left unarranged on Qt 6.4, its texts
        // piled at 0,0.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(burningTitle.implicitHeight, nowPill.height, burningRest.implicitHeight)
            KitText { id: burningTitle; anchors.verticalCenter: parent.verticalCenter; role: "heading"; text: "Что горит" }
            Rectangle {
                id: nowPill
                objectName: "burningNowPill"
                visible: (root.b.nowPill || "").length > 0
                anchors { left: burningTitle.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
                width: pill.implicitWidth + 14; height: pill.implicitHeight + 4
                radius: height / 2
                color: Theme.alpha("#FF5A6A", 0.16); border.width: 1; border.color: Theme.alpha("#FF5A6A", 0.34)
                KitText { id: pill; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: "#FF5A6A"; text: root.b.nowPill || "" }
            }
            KitText {
                id: burningRest
                objectName: "burningRest"
                visible: text.length > 0
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: Math.max(0, Math.min(implicitWidth, parent.width - (nowPill.visible ? nowPill.x + nowPill.width : burningTitle.width) - 10))
                horizontalAlignment: Text.AlignRight
                role: "caption"; colour: root.dim; text: root.b.restText || ""
            }
        }
        Item {
          id: burningArea
          visible: !root.b.empty
          Layout.fillWidth: true; Layout.fillHeight: true
          // At least two whole rows and, when more are below, the line saying so; the rest scrolls.
          readonly property real moreRoom: burningMore.implicitHeight + 4
          readonly property bool overflows: groups.implicitHeight > height + 0.5
          Layout.minimumHeight: groups.implicitHeight > 102 ? 102 + moreRoom : groups.implicitHeight
          Flickable {
            id: burningFlick
            objectName: "burningList"
            width: parent.width; height: root.wholeRows(root.placedRows, parent.height - (burningArea.overflows ? burningArea.moreRoom : 0))
            contentHeight: groups.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: groups
                width: parent.width
                spacing: 2
                function place() { root.placedRows = root.placedOf(groups, ["burningNowRow", "burningWeekRow", "burningLaterRow"]) }
                onPositioningComplete: place()
                // Rows hidden with the card count as none; shown again, they count.
                onVisibleChanged: place()
                Repeater {
                    model: root.vm.burningNow
                    // Its place always, its content only near the view.
                    Item {
                        id: nowSlot
                        objectName: "burningNowRow"
                        required property var item
                        required property int index
                        width: groups.width; height: 50
                        Loader {
                            anchors.fill: parent
                            active: root.nearView(nowSlot, nowSlot.index)
                            sourceComponent: NowLine { modelData: nowSlot.item }
                        }
                    }
                }
                Row {
                    objectName: "burningCalm"
                    visible: root.vm.burningNow.count === 0
                    spacing: 8
                    height: 34
                    Icon { name: "circle-check"; size: 16; colour: "#23C98C"; anchors.verticalCenter: parent.verticalCenter }
                    KitText { role: "body"; colour: Theme.textSecondary; text: "Сегодня ничего не горит"; anchors.verticalCenter: parent.verticalCenter }
                }
                RowLayout {
                    visible: root.vm.burningWeek.count > 0
                    width: groups.width; height: 28
                    spacing: 10
                    KitText { role: "kicker"; colour: root.dim; text: root.b.weekHeader || "" }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
                }
                Repeater {
                    model: root.vm.burningWeek
                    AgendaSlot { objectName: "burningWeekRow"; width: groups.width }
                }
                HoverRow {
                    objectName: "laterHeader"
                    visible: root.vm.burningLater.count > 0
                    width: groups.width; height: 30
                    tappable: true
                    onTapped: root.vm.toggleLaterDeadlines()
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 2
                        spacing: 8
                        KitText { role: "kicker"; colour: root.dim; text: root.b.laterHeader || "" }
                        Icon { name: root.vm.showLaterDeadlines ? "chevron-up" : "chevron-down"; size: 14; colour: root.dim }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
                    }
                }
                Repeater {
                    model: root.vm.showLaterDeadlines ? root.vm.burningLater : null
                    AgendaSlot { objectName: "burningLaterRow"; width: groups.width }
                }
            }
          }
          KitText {
            id: burningMore
            objectName: "burningMore"
            visible: burningArea.overflows && text.length > 0
            y: burningFlick.height + 4
            width: parent.width
            role: "caption"; colour: root.dim; maximumLineCount: 1
            text: root.vm.moreBelowText(root.rowsBelow(root.placedRows, burningFlick))
          }
        }
        KitText {
            objectName: "burningEmpty"
            visible: root.b.empty === true
            Layout.fillWidth: true
            role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap; text: "Ближайших дедлайнов нет — чисто"
        }
        Item { visible: root.b.empty === true; Layout.fillHeight: true }
        Rectangle { visible: findings.visible; Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
        HoverRow {
            id: findings
            objectName: "findingsLine"
            visible: (root.b.findings || "").length > 0
            Layout.fillWidth: true
            implicitHeight: findingRow.implicitHeight + 8
            tappable: true
            onTapped: root.vm.openFinance()
            RowLayout {
                id: findingRow
                anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Icon { name: "sparkles"; size: 16; colour: "#7B6BFF" }
                KitText { objectName: "findingsText"; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: root.b.findings || ""; maximumLineCount: 2; wrapMode: Text.Wrap }
                Icon { name: "chevron-right"; size: 14; colour: root.dim }
            }
        }
    }
}
