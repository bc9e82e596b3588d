import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Shell

// A given set of orders under a title, with four sorts; it never reloads.
Item {
    id: root
    property string title
    property var orders: []
    property alias state: page
    // In the desktop shell's side panel the shell's bar carries title and back.
    property bool embedded: false
    readonly property string pageTitle: page.title
    signal closed()

    OrderListPageState { id: page; title: root.title; orders: root.orders }

    PageHeader {
        id: header
        objectName: "pageHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        eyebrow: "ЗАКАЗЫ"
        title: page.title
        fitTitle: true
        canGoBack: true
        embedded: root.embedded
        onBack: root.closed()
        RoundIconButton {
            id: sortButton
            objectName: "sortMenu"
            icon: "arrow-up-down"; diameter: 42; tooltip: "Сортировка"
            onTapped: {
                const items = []
                for (const label of page.sortLabels)
                    items.push({ icon: "", label: label, action: () => page.sortLabel = label })
                const p = sortButton.mapToItem(null, 0, sortButton.height)
                Overlay.showContextMenu(Qt.point(p.x, p.y), items)
            }
        }
    }

    KitText {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: page.sorted.count === 0
        colour: "#8E8CA8"
        text: "Пусто"
    }

    ListView {
        id: list
        objectName: "orderList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        anchors.margins: 16
        spacing: 10
        clip: true
        model: page.sorted
        ScrollBar.vertical: ScrollBar {}
        delegate: PanelCard {
            id: cardItem
            required property var row
            required property var view
            required property int index
            objectName: "orderRow_" + index
            width: ListView.view.width
            tappable: true
            onTapped: Screens.openPage("orderCard", { order: cardItem.row })
            Column {
                width: parent.width
                spacing: 6
                Row {
                    width: parent.width
                    spacing: 8
                    KitText {
                        width: parent.width - (income.visible ? income.width + 8 : 0)
                        role: "label"; styleSize: 15; styleWeight: 600
                        elide: Text.ElideRight
                        text: cardItem.view.title
                    }
                    KitText { id: income; visible: cardItem.view.incomeText !== ""; role: "label"; styleWeight: 700; text: cardItem.view.incomeText }
                }
                Item {
                    width: parent.width
                    height: Math.max(tag.height, chevron.height)
                    Row {
                        spacing: 8
                        anchors.verticalCenter: parent.verticalCenter
                        ColorTag { id: tag; visible: cardItem.view.status !== ""; text: cardItem.view.status; colour: cardItem.view.statusColour; dot: true }
                        KitText { visible: cardItem.view.clientName !== ""; anchors.verticalCenter: parent.verticalCenter; styleSize: 12; colour: "#8E8CA8"; text: cardItem.view.clientName }
                    }
                    Icon { id: chevron; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; colour: "#8E8CA8" }
                }
            }
        }
    }
}
