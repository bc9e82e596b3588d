import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// What is in work by status, and which orders bring the profit.
SectionCard {
    id: root
    property var vm
    readonly property var o: vm.orders
    // The rows as the list placed them last, [bottom]: read once a placing is
    // done. Reading the list's children from a binding while its rows are
    // being replaced re-entered the layout and crashed on a data change.
    property var placedRows: []
    function placedOf(column) {
        const out = []
        for (let i = 0; i < column.children.length; ++i) {
            const c = column.children[i]
            if (c.visible && c.height > 0)
                out.push(c.y + c.height)
        }
        return out
    }
    // The height of the leading rows that fit in `room` whole: a list that
    // scrolls ends at a row's edge, not mid-line.
    function wholeRows(rows, room) {
        let h = 0
        for (let i = 0; i < rows.length; ++i)
            if (rows[i] <= room + 0.5)
                h = Math.max(h, rows[i])
        return h > 0 ? h : room
    }
    // How many rows end below what `flick` shows.
    function rowsBelow(rows, flick) {
        let n = 0
        const bottom = flick.contentY + flick.height + 0.5
        for (let i = 0; i < rows.length; ++i)
            if (rows[i] > bottom)
                ++n
        return n
    }
    // The least height its content needs: the screen's layout never gives it less.
    readonly property real leastHeight: content.implicitHeight + 2 * padding
    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            KitText { role: "heading"; text: "Заказы" }
            Item { Layout.fillWidth: true }
            KitText { objectName: "ordersActive"; role: "caption"; colour: Theme.textSecondary; text: root.o.activeText || "" }
        }
        StackedBar {
            visible: (root.o.breakdown || []).length > 0 && !root.vm.minimal
            Layout.fillWidth: true
            barHeight: 8
            showLegend: false
            bar: root.o.bar || ({})
        }
        Flow {
            visible: (root.o.breakdown || []).length > 0
            Layout.fillWidth: true
            spacing: 18
            Repeater {
                model: root.o.breakdown || []
                Row {
                    objectName: "statusLegend"
                    required property var modelData
                    spacing: 6
                    Rectangle { width: 8; height: 8; radius: 4; color: modelData.colour; anchors.verticalCenter: parent.verticalCenter }
                    KitText { objectName: "statusLegendText"; role: "caption"; colour: Theme.textSecondary; text: modelData.text }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.glassEdge }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            KitText { role: "label"; styleWeight: 700; text: "Кто приносит прибыль" }
            KitText { Layout.fillWidth: true; horizontalAlignment: Text.AlignRight; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "доход минус расходы заказа" }
        }
        Item {
          id: profitArea
          visible: (root.o.profits || []).length > 0
          Layout.fillWidth: true; Layout.fillHeight: true
          // At least three whole rows and, when more are below, the line saying so; the rest scrolls.
          readonly property real moreRoom: profitMore.implicitHeight + 4
          readonly property bool overflows: ranked.implicitHeight > height + 0.5
          Layout.minimumHeight: ranked.implicitHeight > 3 * 46 ? 3 * 46 + moreRoom : ranked.implicitHeight
          Flickable {
            id: profitFlick
            width: parent.width; height: root.wholeRows(root.placedRows, parent.height - (profitArea.overflows ? profitArea.moreRoom : 0))
            contentHeight: ranked.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            RankedBarList {
                id: ranked
                objectName: "profitList"
                onPositioningComplete: root.placedRows = root.placedOf(ranked)
                width: parent.width
                items: root.o.profits || []
                maxRows: 7
                showBars: !root.vm.minimal
                spacing: 10
            }
          }
          KitText {
            id: profitMore
            objectName: "profitMore"
            visible: profitArea.overflows && text.length > 0
            y: profitFlick.height + 4
            width: parent.width
            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); maximumLineCount: 1
            text: root.vm.moreBelowText(root.rowsBelow(root.placedRows, profitFlick))
          }
        }
        Item {
            visible: (root.o.profits || []).length === 0
            Layout.fillWidth: true; Layout.fillHeight: true
            KitText { objectName: "profitHint"; anchors.centerIn: parent; width: Math.min(implicitWidth, parent.width); role: "body"; colour: Theme.textSecondary; text: "Скажите ассистенту «создай заказ…»" }
        }
    }
}
