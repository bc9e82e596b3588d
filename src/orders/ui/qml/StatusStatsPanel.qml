import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Shell

// "Учёт выполнения": live orders by status and the number of clients; a
// counter opens the list of its orders.
Item {
    id: root
    property alias state: panel
    StatusStatsPanelState { id: panel }

    BusyIndicator { anchors.centerIn: parent; running: panel.loading; visible: panel.loading }

    Flickable {
        id: flick
        objectName: "statusScroll"
        anchors.fill: parent
        visible: !panel.loading
        contentHeight: body.implicitHeight + 24
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        PullRefreshIndicator { flickable: flick; onRefresh: panel.reload() }

        PanelCard {
            id: body
            width: flick.width
            Column {
                width: parent.width
                spacing: 14
                KitText { role: "kicker"; colour: Theme.textSecondary; text: "УЧЁТ ВЫПОЛНЕНИЯ" }
                KitText { objectName: "totalText"; role: "heading"; styleWeight: 800; text: "Всего " + panel.total }
                // The distribution of the live orders by status.
                Rectangle {
                    width: parent.width; height: 8; radius: 4
                    color: Theme.alpha(Theme.textSecondary, 0.15)
                    clip: true
                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: panel.counters
                            Rectangle { required property var modelData; width: parent.width * modelData.share; height: parent.height; color: modelData.colour }
                        }
                    }
                }
                GridLayout {
                    width: parent.width
                    columns: 2; columnSpacing: 10; rowSpacing: 10
                    Repeater {
                        model: panel.counters
                        SurfaceCard {
                            id: counter
                            required property var modelData
                            required property int index
                            objectName: "counter_" + modelData.key
                            Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.fillHeight: true
                            tappable: true
                            tint: Theme.alpha(modelData.colour, 0.35)
                            onTapped: Screens.openPage("orderList", { title: counter.modelData.label, orders: panel.ordersOf(counter.modelData.key) })
                            Column {
                                width: parent.width
                                spacing: 4
                                Row {
                                    spacing: 6
                                    Rectangle { width: 8; height: 8; radius: 4; color: counter.modelData.colour; anchors.verticalCenter: parent.verticalCenter }
                                    KitText { role: "caption"; colour: Theme.textSecondary; text: counter.modelData.label }
                                }
                                KitText { role: counter.modelData.enlarged ? "displayLarge" : "heading"; styleWeight: 800; text: String(counter.modelData.count) }
                            }
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: Theme.hairline }
                // The base of clients is its own section: the card goes there.
                SurfaceCard {
                    objectName: "clientsCard"
                    width: parent.width
                    tappable: true
                    onTapped: Screens.openSection("clients")
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        Icon { name: "users"; size: 20; colour: Theme.accentColor }
                        KitText { Layout.fillWidth: true; elide: Text.ElideRight; role: "body"; text: "Клиентов в базе" }
                        KitText { objectName: "clientCount"; role: "heading"; styleWeight: 800; text: String(panel.clientCount) }
                        Icon { name: "chevron-right"; size: 16; colour: Theme.textSecondary }
                    }
                }
                KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Тап по счётчику откроет список этих заказов." }
            }
        }
    }
}
