import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Time

// "ФАКТ УЧЁТА": nothing at all while loading, then the card.
Item {
    id: root
    objectName: "timeReportCard"
    property alias reportState: st
    readonly property color amber: "#F5A623"
    TimeReportCardState { id: st; objectName: "timeReportState" }
    visible: !st.loading
    implicitHeight: st.loading ? 0 : frame.implicitHeight

    Rectangle {
        id: frame
        width: root.width
        height: implicitHeight
        implicitHeight: body.implicitHeight + 36
        radius: 20
        color: Theme.surface
        border.width: 1; border.color: Theme.glassEdge

        Column {
            id: body
            x: 18; y: 18
            width: frame.width - 36
            spacing: 12

            Row {
                spacing: 8
                Icon { name: "timer"; size: 16; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                KitText { role: "kicker"; colour: Theme.textSecondary; text: "ФАКТ УЧЁТА"; anchors.verticalCenter: parent.verticalCenter }
            }

            Column {
                objectName: "timeReportEmpty"
                visible: st.empty
                width: parent.width
                spacing: 6
                KitText { width: parent.width; role: "heading"; wrapMode: Text.Wrap; text: "Время ещё не писалось" }
                KitText {
                    width: parent.width; role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                    text: "Запустите «Помидор» или таймер в карточке заказа — сюда придут часы по заказам, глубина фокуса и честная ставка часа."
                }
            }

            Column {
                visible: !st.empty
                width: parent.width
                spacing: 2
                Figure { objectName: "timeReportTotal"; size: 30; colour: root.amber; maxWidth: parent.width; text: st.totalText }
                KitText { width: parent.width; role: "caption"; colour: Theme.textSecondary; text: "всего записано по заказам" }
            }

            Row {
                id: tilesRow
                objectName: "timeReportTiles"
                visible: !st.empty
                width: parent.width
                Repeater {
                    model: st.tiles
                    Item {
                        width: tilesRow.width / 3
                        height: tile.implicitHeight
                        Rectangle {
                            visible: index > 0
                            width: 1; height: tilesRow.height
                            color: Theme.alpha(Theme.textSecondary, 0.25)
                        }
                        Column {
                            id: tile
                            objectName: "timeReportTile_" + modelData.key
                            x: index > 0 ? 12 : 0
                            width: parent.width - x - (index < 2 ? 12 : 0)
                            spacing: 4
                            KitText { width: tile.width; role: "kicker"; styleSpacing: 1; colour: Theme.textSecondary; maximumLineCount: 2; wrapMode: Text.Wrap; text: modelData.label.toUpperCase() }
                            Figure { objectName: "timeReportValue_" + modelData.key; size: 18; weight: 700; maxWidth: tile.width; text: modelData.value }
                            KitText {
                                objectName: "timeReportNote_" + modelData.key
                                width: tile.width; visible: text.length > 0
                                role: "caption"; colour: Theme.textSecondary; maximumLineCount: 2; wrapMode: Text.Wrap
                                text: modelData.note
                            }
                        }
                    }
                }
            }

            Column {
                objectName: "timeReportWhere"
                visible: !st.empty && st.topOrders.length > 0
                width: parent.width
                spacing: 10
                KitText { width: parent.width; role: "kicker"; colour: Theme.textSecondary; text: "КУДА УШЛО" }
                Repeater {
                    model: st.topOrders
                    Column {
                        objectName: "timeReportOrder" + index
                        width: parent.width
                        spacing: 6
                        RowLayout {
                            width: parent.width
                            spacing: 12
                            KitText { objectName: "timeReportOrderTitle" + index; Layout.fillWidth: true; role: "body"; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; text: modelData.title }
                            KitText { Layout.alignment: Qt.AlignTop; role: "label"; colour: Theme.textSecondary; maximumLineCount: 1; text: modelData.duration }
                        }
                        Rectangle {
                            width: parent.width; height: 5; radius: 2.5
                            color: Theme.alpha(root.amber, 0.12)
                            Rectangle { objectName: "timeReportBar" + index; height: parent.height; radius: 2.5; width: parent.width * modelData.share; color: root.amber }
                        }
                    }
                }
            }
        }
    }
}
