import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Reminders
import Tarvolen.Shell

// The narrow layout's important centre: a full page with three tabs.
Rectangle {
    id: root
    property alias state: vm
    readonly property color violet: "#6E59F0"
    color: Theme.dark ? Theme.backgroundBottom : Theme.backgroundTop
    ImportantTabsState {
        id: vm
        onOrderCardRequested: (order) => Screens.openPage("orderCard", { order: order })
        onPageRequested: (key, properties) => Screens.openPage(key, properties)
    }

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right }
        title: "Центр важного"
        eyebrow: "ПЛАН · СИГНАЛЫ"
        canGoBack: true
        onBack: Screens.closePage()
    }

    Row {
        id: tabBar
        objectName: "tabBar"
        visible: !vm.loading
        anchors { top: header.bottom; topMargin: 8; left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
        spacing: 8
        Repeater {
            model: [["Задачи", vm.agendaCount], ["Важное", vm.newCount], ["Команда", vm.teamCount]]
            PressScale {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: vm.tab === index
                objectName: "tab" + index
                tappable: true
                width: (tabBar.width - 2 * tabBar.spacing) / 3
                height: 40
                onTapped: vm.tab = index
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: tab.selected ? Theme.alpha(root.violet, 0.16) : Theme.inputFill
                    border.width: tab.selected ? 1.2 : 0.6
                    border.color: tab.selected ? root.violet : Theme.glassEdge
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    KitText { role: "label"; styleWeight: 600; colour: tab.selected ? root.violet : Theme.textSecondary; text: tab.modelData[0] }
                    KitText {
                        objectName: "tabCount"
                        visible: tab.modelData[1] > 0
                        role: "label"; styleWeight: 700
                        colour: tab.selected ? root.violet : Theme.alpha(Theme.textSecondary, 0.55)
                        text: String(tab.modelData[1])
                    }
                }
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "tabContent"
        visible: !vm.loading
        anchors { top: tabBar.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: content.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            x: 16; width: scroller.width - 32
            spacing: 4

            // Задачи
            ImportantEmptyState {
                objectName: "tasksEmpty"
                visible: vm.tab === 0 && vm.agendaCount === 0
                width: parent.width; height: Math.max(implicitHeight, scroller.height - 24)
                icon: "list-checks"; title: "Задач на радаре нет"
                hint: "Здесь встанут ближайшие шаги по проектам: дедлайны, съёмки и этапы чек-листов с датами."
            }
            Repeater {
                model: vm.tab === 0 ? vm.taskGroups : []
                Column {
                    id: tg
                    required property var modelData
                    width: content.width; spacing: 4
                    SectionLabel { objectName: "taskGroup"; width: parent.width; title: tg.modelData.title; badge: String(tg.modelData.count); colour: tg.modelData.colour }
                    GroupCard {
                    width: parent.width
                        entrance: tg.modelData.entrance
                        rows: tg.modelData.rows
                        delegate: TabsRow {
                            required property var modelData
                            required property int index
                            width: content.width; divider: index > 0
                            dotColour: modelData.colour; dotFilled: modelData.urgent
                            first: modelData.label; firstWeight: modelData.high ? 700 : 600
                            sideText: modelData.due
                            rightColour: modelData.urgent ? modelData.colour : Theme.alpha(Theme.textSecondary, 0.55)
                            onTapped: vm.openOrder(modelData.orderId)
                        }
                    }
                }
            }

            // Важное
            ImportantEmptyState {
                objectName: "eventsEmpty"
                visible: vm.tab === 1 && vm.eventCount === 0
                width: parent.width; height: Math.max(implicitHeight, scroller.height - 24)
                icon: "bell"; title: "Пока всё спокойно"
                hint: "Здесь загорится важное: ответы команды в чатах, сдвиги сумм и сроков, просрочки, заказы без движения и новые лиды."
            }
            Repeater {
                model: vm.tab === 1 ? vm.eventGroups : []
                Column {
                    id: eg
                    required property var modelData
                    width: content.width; spacing: 4
                    SectionLabel { objectName: "eventGroup"; width: parent.width; title: eg.modelData.title; badge: eg.modelData.badge; colour: eg.modelData.colour }
                    GroupCard {
                    width: parent.width
                        entrance: eg.modelData.entrance
                        rows: eg.modelData.rows
                        delegate: TabsRow {
                            required property var modelData
                            required property int index
                            width: content.width; divider: index > 0
                            dotColour: modelData.colour; dotFilled: modelData.isNew
                            first: modelData.title; second: modelData.body
                            sideText: modelData.time
                            onTapped: vm.openEvent(modelData.index)
                        }
                    }
                }
            }

            // Команда
            ImportantEmptyState {
                objectName: "teamEmpty"
                visible: vm.tab === 2 && vm.teamCount === 0
                width: parent.width; height: Math.max(implicitHeight, scroller.height - 24)
                icon: "users"; title: "Никто не отстаёт"
                hint: "Здесь будет видно, кто над чем сидел и на ком висят горящие этапы. Назначь людей на заказы и включай «Работу над заказом» — и следи, кто в графике."
            }
            Column {
                visible: vm.tab === 2 && vm.unmarkedRows.length > 0
                width: parent.width; spacing: 4
                SectionLabel { width: parent.width; title: "Сидели, но не отметили"; badge: String(vm.unmarkedRows.length); colour: "#F5A623" }
                GroupCard {
                    width: parent.width
                    entrance: 0
                    rows: vm.tab === 2 ? vm.unmarkedRows : []
                    delegate: TabsRow {
                        required property var modelData
                        required property int index
                        width: content.width; divider: index > 0
                        dotColour: "#F5A623"; dotFilled: true
                        first: modelData.first; firstWeight: 700
                        second: modelData.second
                        sideText: modelData.duration; rightColour: "#F5A623"; rightWeight: 600
                        onTapped: vm.openOrder(modelData.taskId)
                    }
                }
            }
            Column {
                visible: vm.tab === 2 && vm.radarRows.length > 0
                width: parent.width; spacing: 4
                SectionLabel { width: parent.width; title: "Горящие этапы команды"; badge: String(vm.radarRows.length); colour: "#8E8CA8" }
                GroupCard {
                    width: parent.width
                    entrance: vm.unmarkedRows.length > 0 ? 1 : 0
                    rows: vm.tab === 2 ? vm.radarRows : []
                    delegate: TabsRow {
                        required property var modelData
                        required property int index
                        width: content.width; divider: index > 0
                        dotColour: modelData.colour; dotFilled: modelData.urgent
                        first: modelData.first; firstWeight: 700
                        second: modelData.second
                        sideText: modelData.due
                        rightColour: modelData.urgent ? modelData.colour : Theme.alpha(Theme.textSecondary, 0.55)
                        onTapped: vm.openOrder(modelData.taskId)
                    }
                }
            }
        }
    }

    // One group's rows in one rounded card, thin dividers between them.
    component GroupCard: StaggeredEntrance {
        id: card
        property var rows: []
        property Component delegate
        property alias entrance: card.index
        implicitHeight: cardBody.implicitHeight + 4
        Rectangle {
            width: parent.width; height: cardBody.implicitHeight
            radius: 16
            color: Theme.glassFill
            border.width: 0.6; border.color: Theme.glassEdge
            Column {
                id: cardBody
                width: parent.width
                Repeater { model: card.rows; delegate: card.delegate }
            }
        }
    }
}
