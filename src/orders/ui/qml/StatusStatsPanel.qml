import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Shell

// "Учёт выполнения": live orders by status, their chart and the number of
// clients; a counter opens the list of its orders.
Item {
    id: root
    property alias state: panel
    StatusStatsPanelState { id: panel }
    // The clients page and an order list reload the panel when they close.
    Connections {
        target: Screens
        function onPageClosed(key) { if (key === "clients" || key === "orderList") panel.reload() }
    }

    BusyIndicator { anchors.centerIn: parent; running: panel.loading; visible: panel.loading }

    Flickable {
        id: flick
        objectName: "statusScroll"
        anchors.fill: parent
        visible: !panel.loading
        contentHeight: body.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        PullRefreshIndicator { flickable: flick; onRefresh: panel.reload() }

        Column {
            id: body
            x: 16; y: 16
            width: flick.width - 32
            spacing: 0

            RowLayout {
                width: parent.width
                spacing: 12
                KitText { Layout.fillWidth: true; role: "heading"; text: "Учёт выполнения" }
                KitText { objectName: "totalText"; role: "label"; colour: Theme.textSecondary; text: "Всего " + panel.total }
            }
            Item { width: 1; height: 14 }
            StaggeredEntrance {
                index: 0
                width: parent.width
                implicitHeight: chartCard.implicitHeight
                PanelCard {
                    id: chartCard
                    objectName: "chartCard"
                    width: parent.width
                    padding: 16
                    Column {
                        width: parent.width
                        spacing: 16
                        KitText { width: parent.width; role: "heading"; text: "Распределение заказов" }
                        RowLayout {
                            width: parent.width
                            spacing: 18
                            StatusPie {
                                objectName: "statusPie"
                                Layout.preferredWidth: 150; Layout.preferredHeight: 150
                                Layout.alignment: Qt.AlignVCenter
                                pie: panel.pie
                            }
                            Column {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignVCenter
                                Repeater {
                                    model: panel.counters
                                    RowLayout {
                                        id: legendRow
                                        required property var modelData
                                        objectName: "legend_" + modelData.key
                                        width: parent.width
                                        height: Math.max(legendLabel.implicitHeight, legendCount.implicitHeight) + 10
                                        spacing: 10
                                        GlowDot { size: 9; colour: legendRow.modelData.colour; glowing: true }
                                        KitText { id: legendLabel; Layout.fillWidth: true; role: "label"; colour: Theme.textSecondary; text: legendRow.modelData.label }
                                        KitText { id: legendCount; objectName: "legendCount"; role: "figure"; styleSize: 14; styleWeight: 700; text: String(legendRow.modelData.count) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 14 }
            GridLayout {
                id: tiles
                width: parent.width
                columns: 2; columnSpacing: 12; rowSpacing: 12
                readonly property real tileWidth: (width - columnSpacing) / 2
                Repeater {
                    model: panel.counters
                    StaggeredEntrance {
                        id: entrance
                        required property var modelData
                        required property int index
                        Layout.preferredWidth: tiles.tileWidth
                        Layout.preferredHeight: tiles.tileWidth / 1.5
                        implicitWidth: tiles.tileWidth
                        implicitHeight: tiles.tileWidth / 1.5
                        PanelCard {
                            id: counter
                            objectName: "counter_" + entrance.modelData.key
                            anchors.fill: parent
                            implicitHeight: entrance.implicitHeight
                            padding: 14
                            tappable: true
                            onTapped: Screens.openPage("orderList", { title: entrance.modelData.label, orders: panel.ordersOf(entrance.modelData.key) })
                            RowLayout {
                                width: parent.width
                                spacing: 8
                                GlowDot {
                                    Layout.alignment: Qt.AlignTop
                                    Layout.topMargin: 4
                                    size: 8
                                    glowing: entrance.modelData.active
                                    colour: entrance.modelData.active ? entrance.modelData.colour : Theme.alpha(entrance.modelData.colour, 0.35)
                                }
                                KitText { Layout.fillWidth: true; role: "label"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 2; text: entrance.modelData.label }
                                Icon { name: "chevron-right"; size: 16; colour: Theme.textSecondary }
                            }
                            KitText {
                                objectName: "count"
                                anchors.bottom: parent.bottom
                                role: "figure"; styleSize: 30; styleWeight: 800
                                colour: entrance.modelData.active ? entrance.modelData.colour : Theme.textSecondary
                                text: String(entrance.modelData.count)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 12 }
            PanelCard {
                objectName: "clientsCard"
                width: parent.width
                padding: 16
                tappable: true
                onTapped: Screens.openPage("clients")
                RowLayout {
                    width: parent.width
                    spacing: 0
                    Icon { name: "users"; size: 20; colour: Theme.accentColor }
                    KitText { Layout.fillWidth: true; Layout.leftMargin: 12; elide: Text.ElideRight; role: "body"; text: "Клиентов в базе" }
                    KitText { objectName: "clientCount"; role: "figure"; styleSize: 18; styleWeight: 800; text: String(panel.clientCount) }
                    Icon { Layout.leftMargin: 6; name: "chevron-right"; size: 16; colour: Theme.textSecondary }
                }
            }
            Item { width: 1; height: 16 }
            KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Тап по счётчику откроет список этих заказов." }
        }
    }

    // A dot with a soft glow of its colour.
    component GlowDot: Item {
        property real size: 8
        property color colour: "white"
        property bool glowing: true
        implicitWidth: size; implicitHeight: size
        SoftShadow { visible: parent.glowing; offsetY: 0; blur: 7; spreadPx: -1; radius: parent.size / 2; colour: Theme.alpha(parent.colour, 0.6) }
        Rectangle { anchors.fill: parent; radius: width / 2; color: parent.colour }
    }

    // The ring chart of the panel's sections, drawn from the view-model's angles.
    component StatusPie: Item {
        id: pieBox
        property var pie: ({})
        readonly property bool empty: !pie || pie.empty !== false
        Item {
            visible: !pieBox.empty
            anchors.centerIn: parent
            width: 116; height: 116
            SoftShadow { offsetY: 0; blur: 34; spreadPx: -2; radius: 58; colour: Theme.alpha(pieBox.pie.glow || Theme.accentColor, 0.34) }
        }
        Canvas {
            id: canvas
            anchors.fill: parent
            visible: !pieBox.empty
            property var sections: pieBox.pie && pieBox.pie.sections ? pieBox.pie.sections : []
            // The sections a change starts from; `t` runs 0 → 1 over 150 ms.
            property var previous: []
            property var shown: []
            property real t: 1
            onSectionsChanged: {
                previous = shown
                t = 0
                morph.restart()
            }
            onTChanged: requestPaint()
            NumberAnimation { id: morph; target: canvas; property: "t"; from: 0; to: 1; duration: Motion.active ? 150 : 0; easing.type: Easing.Linear }
            // Each key between where it was and where it goes; a new one grows
            // from nothing at its place, a gone one shrinks at its old place.
            function frame() {
                const out = []
                const mix = (a, b) => a + (b - a) * t
                const old = {}
                for (const p of previous) old[p.key] = p
                const now = {}
                for (const s of sections) now[s.key] = s
                for (const s of sections) {
                    const p = old[s.key] || { startAngle: s.startAngle, sweepAngle: 0, radius: s.radius }
                    out.push({ key: s.key, colour: s.colour, lightColour: s.lightColour, radius: mix(p.radius, s.radius),
                               startAngle: mix(p.startAngle, s.startAngle), sweepAngle: mix(p.sweepAngle, s.sweepAngle) })
                }
                for (const p of previous)
                    if (!now[p.key] && t < 1)
                        out.push({ key: p.key, colour: p.colour, lightColour: p.lightColour, radius: p.radius,
                                   startAngle: p.startAngle, sweepAngle: p.sweepAngle * (1 - t) })
                return out
            }
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const drawn = frame()
                if (t >= 1) shown = sections
                const c = width / 2, hole = 52
                const rad = Math.PI / 180
                for (const s of drawn) {
                    if (s.sweepAngle <= 0) continue
                    const outer = hole + s.radius
                    const g = ctx.createLinearGradient(0, 0, width, height)
                    g.addColorStop(0, s.lightColour)
                    g.addColorStop(1, s.colour)
                    ctx.fillStyle = g
                    ctx.beginPath()
                    ctx.arc(c, c, outer, s.startAngle * rad, (s.startAngle + s.sweepAngle) * rad, false)
                    ctx.arc(c, c, hole, (s.startAngle + s.sweepAngle) * rad, s.startAngle * rad, true)
                    ctx.closePath()
                    ctx.fill()
                }
                // 4 px gaps between sections: cut along each boundary.
                if (drawn.length > 1) {
                    ctx.globalCompositeOperation = "destination-out"
                    ctx.lineWidth = 4
                    ctx.strokeStyle = "black"
                    for (const s of drawn) {
                        const a = s.startAngle * rad
                        ctx.beginPath()
                        ctx.moveTo(c + (hole - 1) * Math.cos(a), c + (hole - 1) * Math.sin(a))
                        ctx.lineTo(c + c * Math.cos(a), c + c * Math.sin(a))
                        ctx.stroke()
                    }
                    ctx.globalCompositeOperation = "source-over"
                }
            }
        }
        Column {
            visible: !pieBox.empty
            anchors.centerIn: parent
            KitText { objectName: "pieTotal"; anchors.horizontalCenter: parent.horizontalCenter; role: "figure"; styleSize: 34; styleWeight: 800; text: String(pieBox.pie.total || 0) }
            KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; colour: Theme.textSecondary; text: "всего" }
        }
        KitText {
            objectName: "pieEmpty"
            visible: pieBox.empty
            anchors.centerIn: parent
            role: "caption"; colour: Theme.textSecondary; text: "Нет данных"
        }
    }
}
