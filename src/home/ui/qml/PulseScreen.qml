import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Home
import Tarvolen.Shell

// The home section: the blocks of the pulse and, on a wide area, the side
// column. The layout reads the area the shell gives this screen.
Item {
    id: root
    objectName: "pulseScreen"
    property alias state: vm
    PulseScreenState {
        id: vm
        onOrderCardRequested: (order) => Screens.openPage("orderCard", { order: order })
    }
    // The area the shell gives this screen, less the page's own top margin.
    readonly property var layoutNow: { vm.loadCount; vm.minimal; return vm.layoutFor(width, height, header.implicitHeight + 14,
        Math.max(incomeCard.leastHeight, burningCard.leastHeight), Math.max(ordersCard.leastHeight, receivablesCard.leastHeight)) }
    readonly property bool wide: layoutNow.wide === true

    BusyIndicator { anchors.centerIn: parent; running: vm.loading && Motion.active; visible: vm.loading }

    Item {
        id: area
        visible: !vm.loading
        anchors { fill: parent; leftMargin: 20; rightMargin: 20 }
        readonly property real columnWidth: root.wide ? width - 16 - 316 : width

        Flickable {
            id: flick
            objectName: "pulseBlocks"
            width: area.columnWidth; height: area.height
            contentHeight: blocks.implicitHeight
            interactive: root.layoutNow.scrolls === true
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: blocks
                width: flick.width
                StaggeredEntrance {
                    index: 0; width: parent.width; implicitHeight: header.implicitHeight + 14
                    PulseHeader { id: header; y: 14; width: parent.width; vm: vm }
                }
                Item { width: 1; height: 14 }
                StaggeredEntrance {
                    objectName: "pulseBlock1"
                    index: 1; width: parent.width; height: root.layoutNow.block1 || 0
                    Row {
                        anchors.fill: parent
                        spacing: 16
                        PulseIncomeCard { id: incomeCard; objectName: "pulseIncomeCard"; vm: vm; width: (parent.width - 16) * 0.6; height: parent.height }
                        PulseBurningCard { id: burningCard; objectName: "pulseBurningCard"; vm: vm; width: (parent.width - 16) * 0.4; height: parent.height }
                    }
                }
                Item { width: 1; height: 16 }
                StaggeredEntrance {
                    objectName: "pulseBlock2"
                    index: 2; width: parent.width; height: root.layoutNow.block2 || 0
                    Row {
                        anchors.fill: parent
                        spacing: 16
                        PulseOrdersCard { id: ordersCard; objectName: "pulseOrdersCard"; vm: vm; width: (parent.width - 16) * 0.6; height: parent.height }
                        PulseReceivablesCard { id: receivablesCard; objectName: "pulseReceivablesCard"; vm: vm; width: (parent.width - 16) * 0.4; height: parent.height }
                    }
                }
                Item { visible: !vm.minimal; width: 1; height: 16 }
                StaggeredEntrance {
                    objectName: "pulseBlock3"
                    visible: !vm.minimal
                    index: 3; width: parent.width; height: root.layoutNow.block3 || 0
                    PulseWorkTimeCard { objectName: "pulseWorkCard"; vm: vm; anchors.fill: parent; stacked: root.layoutNow.workStacked === true }
                }
                Item { width: 1; height: root.layoutNow.bottom || 0 }
            }
        }
        // Built only where it shows: a narrower area never pays for it.
        Loader {
            active: root.wide
            x: area.columnWidth + 16
            y: 14
            width: 316; height: area.height - 14
            sourceComponent: PulseSideColumn { objectName: "pulseSideColumn"; vm: root.state }
        }
    }
}
