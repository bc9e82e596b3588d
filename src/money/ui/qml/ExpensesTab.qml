import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Money

// "Расходы": the slice of two switches as a grid, and its summary column.
Item {
    id: root
    property var state
    readonly property var ex: state ? state.expensesTab : ({})
    readonly property bool withSummary: width >= 980
    signal addExpense()
    signal openOrder(var orderId)

    RowLayout {
        anchors.fill: parent
        spacing: 16
        MoneyCard {
            id: listCard
            objectName: "expenseList"
            Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
            Flow {
                width: parent.width; spacing: 10
                SegmentedTabs { objectName: "kindTabs"; labels: root.ex.kindLabels || []; selectedIndex: root.ex.kind || 0; onChanged: (i) => root.state.expenseKindFilter = i }
                SegmentedTabs { objectName: "periodTabs"; labels: root.ex.periodLabels || []; selectedIndex: root.ex.period || 0; onChanged: (i) => root.state.expensePeriod = i }
                KitText { objectName: "expenseCount"; height: 36; verticalAlignment: Text.AlignVCenter; role: "label"; colour: Theme.textSecondary; text: root.ex.countText || "" }
                // Without the summary column the list keeps the way to a second expense.
                AccentButton { objectName: "addExpense@list"; visible: !root.withSummary && root.ex.empty !== true; icon: "plus"; label: "Добавить расход"; onTapped: root.addExpense() }
            }
            KitText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.ex.description || "" }
            Flickable {
                visible: !root.ex.empty
                width: parent.width
                height: Math.min(grid.implicitHeight, root.height > 260 ? root.height - 120 : 200)
                contentHeight: grid.implicitHeight
                clip: true
                ScrollBar.vertical: ScrollBar {}
                GridLayout {
                    id: grid
                    width: parent.width
                    columns: Math.max(1, Math.min(3, Math.floor(width / 560)))
                    columnSpacing: 8; rowSpacing: 6
                    Repeater {
                        model: root.state ? root.state.expenseRows : null
                        ExpenseRow {
                            id: expenseRow
                            required row
                            Layout.fillWidth: true; Layout.preferredWidth: 1
                            onOpen: root.openOrder(expenseRow.row.orderId)
                            onRemove: { confirm.row = expenseRow.row; confirm.open() }
                        }
                    }
                }
            }
            Column {
                objectName: "expensesEmpty"
                visible: root.ex.empty === true
                width: parent.width; spacing: 10
                KitText { role: "heading"; text: root.ex.emptyTitle || "" }
                KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.ex.emptyText || "" }
                Row {
                    spacing: 10
                    AccentButton { objectName: "addExpense@empty"; icon: "plus"; label: "Добавить расход"; onTapped: root.addExpense() }
                    TextButton { objectName: "showAll"; visible: root.ex.showAllOffered === true; label: "Показать все записи"; onTapped: root.state.showAllExpenses() }
                }
            }
        }
        MoneyCard {
            objectName: "expenseSummary"
            visible: root.withSummary
            Layout.preferredWidth: 380; Layout.alignment: Qt.AlignTop
            caption: root.ex.summaryCaption || ""
            KitText { objectName: "ownFigure"; role: "display"; styleWeight: 800; text: root.ex.ownText || "" }
            KitText { role: "caption"; colour: Theme.textSecondary; text: root.ex.ownCaption || "" }
            StackedBar { width: parent.width; bar: root.ex.split || ({}); showLegend: false }
            Repeater {
                model: root.ex.splitValues || []
                LabelRow { required property var modelData; label: modelData.label; value: modelData.value }
            }
            AccentButton { objectName: "addExpense@summary"; icon: "plus"; label: "Добавить расход"; onTapped: root.addExpense() }
            KitText { role: "kicker"; colour: Theme.textSecondary; text: "ПО КАТЕГОРИЯМ" }
            RankedBarList { visible: (root.ex.categories || []).length > 0; width: parent.width; items: root.ex.categories || []; maxRows: 8; restLabel: "Остальное"; compactValues: true }
            KitText { visible: (root.ex.categories || []).length === 0; colour: Theme.textSecondary; text: root.ex.categoriesEmptyText || "" }
            Row { spacing: 8; KitText { role: "kicker"; colour: Theme.textSecondary; text: "РАСХОДЫ ПО МЕСЯЦАМ" } KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: "за полгода" } }
            MonthBarsPainter { width: parent.width; height: 54; values: root.ex.monthValues || [] }
            Row {
                width: parent.width
                Repeater {
                    model: root.ex.monthLabels || []
                    KitText { required property var modelData; width: parent.width / Math.max(1, (root.ex.monthLabels || []).length); horizontalAlignment: Text.AlignHCenter; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.7); text: modelData }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property var row: ({})
        heading: "Удалить расход"
        text: row.deleteText || ""
        confirmLabel: "Удалить"
        onConfirmed: root.state.deleteExpense(row.id)
    }
}
