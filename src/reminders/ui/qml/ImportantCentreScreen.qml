import QtQuick
import Tarvolen.Ui
import Tarvolen.Reminders
import Tarvolen.Money
import Tarvolen.Shell

// The "important" section of the wide shell: the plan, the feed (with the
// advisor's findings first) and the team, as three columns.
Item {
    id: root
    property alias state: vm
    ImportantCentreState {
        id: vm
        onOrderCardRequested: (order) => Screens.openPage("orderCard", { order: order })
        onPageRequested: (key, properties) => Screens.openPage(key, properties)
        onToast: (t) => Overlay.showFloatingToast(t, false)
    }
    Connections {
        target: Screens
        function onPageClosed(key) { if (key === "orderCard") vm.orderCardClosed() }
    }

    Row {
        id: columns
        objectName: "centreColumns"
        visible: !vm.loading
        anchors { fill: parent; leftMargin: 20; rightMargin: 20; topMargin: 12; bottomMargin: 20 }
        spacing: 16
        readonly property real columnWidth: (width - 2 * spacing) / 3

        CentreColumn {
            objectName: "tasksColumn"
            width: columns.columnWidth; height: columns.height
            icon: "list-checks"; title: "Задачи"; accent: "#F5A623"
            count: vm.agendaCount
            rows: vm.taskRows
            empty: vm.agendaCount === 0
            emptyTitle: "Задач на радаре нет"
            emptyHint: "Дедлайны и этапы чек-листов встанут сюда."
            onRowTapped: (item) => vm.openOrder(item.orderId)
        }
        CentreColumn {
            objectName: "signalsColumn"
            width: columns.columnWidth; height: columns.height
            icon: "bell"; title: "Важное"; accent: "#7B6BFF"
            count: vm.signalCount
            note: vm.signalNote
            rows: vm.feedRows
            empty: vm.signalCount === 0 && !vm.checkFailed
            emptyTitle: "Пока всё спокойно"
            emptyHint: "Ответы команды, сдвиги сумм и сроков, просрочки, новые лиды."
            prelude: (vm.findingCount > 0 || vm.checkFailed) ? findingsBlock : null
            // A large business has hundreds of findings: they are rows of the list, made as they come into view.
            leadDelegate: Component {
                AdviceCard { width: parent ? parent.width : 0; finding: parent ? parent.lead : ({}); actions: vm; desktop: true; canOpen: true }
            }
            onRowTapped: (item) => vm.openEvent(item.index)
        }
        CentreColumn {
            objectName: "teamColumn"
            width: columns.columnWidth; height: columns.height
            icon: "users"; title: "Команда"; accent: "#23C98C"
            count: vm.teamCount
            rows: vm.teamRows
            empty: vm.teamCount === 0
            emptyTitle: "Никто не отстаёт"
            emptyHint: "Назначь людей на заказы и включай «Работу над заказом»."
            onRowTapped: (item) => vm.openOrder(item.orderId)
        }
    }

    Component {
        id: findingsBlock
        Column {
            spacing: 8
            KitText { role: "kickerLarge"; colour: "#F5A623"; text: "СТОИТ ПРОВЕРИТЬ"; topPadding: 6 }
            KitText {
                objectName: "checkFailedLine"
                visible: text !== ""
                width: parent.width; wrapMode: Text.Wrap
                role: "labelLarge"; styleWeight: 600; colour: "#F5A623"
                text: vm.checkFailedText
            }
        }
    }
}
