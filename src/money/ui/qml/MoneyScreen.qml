import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Shell

// The wide money screen: header row, four tabs, the tab body.
Item {
    id: root
    property int initialTab: 0
    property alias state: vm
    // The shell opens the financial scheme; order cards open through the registry.
    signal schemeRequested()
    signal orderRequested(var orderId)
    onOrderRequested: (id) => opener.open(id)
    OrderOpener { id: opener; onReady: (row) => Screens.openPage("orderCard", { order: row }); onMissing: Overlay.showToast("Заказ не найден") }

    MoneyScreenState {
        id: vm
        initialTab: root.initialTab
        onToast: (text) => Overlay.showFloatingToast(text, true)
        onOpenOrderRequested: (id) => { if (id > 0) root.orderRequested(id) }
        onAddExpenseRequested: expenseDialog.open()
        onExpenseRefused: (text) => expenseDialog.refuse(text)
        onExpenseSaved: expenseDialog.close()
    }

    Connections { target: Screens; function onPageClosed(key) { vm.pageClosed(key) } }

    BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: vm.loading }

    ColumnLayout {
        anchors.fill: parent
        // The section gives the page no margin of its own.
        anchors.margins: 24
        anchors.topMargin: 16
        visible: !vm.loading
        spacing: 16
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            KitText {
                objectName: "tabDescription"
                Layout.fillWidth: true; Layout.alignment: Qt.AlignBottom
                colour: Theme.textSecondary; text: vm.description
                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
            }
            PressScale {
                objectName: "regimeChip"
                Layout.alignment: Qt.AlignBottom
                tappable: true
                implicitWidth: chipRow.implicitWidth + 24; implicitHeight: 36
                onTapped: root.schemeRequested()
                Rectangle { anchors.fill: parent; radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "landmark"; size: 16; colour: Theme.accentBright; anchors.verticalCenter: parent.verticalCenter }
                    KitText { role: "label"; text: vm.regimeShortName; anchors.verticalCenter: parent.verticalCenter }
                    Icon { name: "chevron-right"; size: 14; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            SegmentedTabs {
                objectName: "moneyTabs"
                Layout.alignment: Qt.AlignBottom
                labels: ["Обзор", "Расходы", "Налоги", "Проверка"]
                selectedIndex: vm.tab
                onChanged: (i) => vm.tab = i
            }
        }
        Loader {
            id: body
            objectName: "tabBody"
            Layout.fillWidth: true; Layout.fillHeight: true
            sourceComponent: vm.tab === 1 ? expensesTab : vm.tab === 2 ? taxTab : vm.tab === 3 ? checkTab : overviewTab
        }
    }
    Component { id: overviewTab; OverviewTab { state: vm; onAddExpense: if (vm.mayChangeMoney()) expenseDialog.open(); onOpenOrder: (id) => root.orderRequested(id) } }
    Component { id: expensesTab; ExpensesTab { state: vm; onAddExpense: if (vm.mayChangeMoney()) expenseDialog.open(); onOpenOrder: (id) => root.orderRequested(id) } }
    Component { id: taxTab; TaxTab { state: vm; onOpenScheme: root.schemeRequested() } }
    Component { id: checkTab; CheckTab { state: vm } }

    ExpenseDialog {
        id: expenseDialog
        heading: "Постоянный расход бизнеса"
        text: "Аренда, подписки, связь, техника — то, что дело платит каждый месяц независимо от заказов. Расход ПО ЗАКАЗУ записывается в самом заказе или фразой ассистенту."
        amountLabel: "Сумма, ₽"
        categories: vm.fixedExpenseCategories()
        onSaveRequested: (category, title, amount) => vm.saveFixedExpense(category, title, amount)
    }
}
