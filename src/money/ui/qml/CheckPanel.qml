import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Shell

// The narrow layout's "Проверка" page: summary card, groups, hidden button.
Item {
    id: root
    property alias state: vm
    readonly property var pn: vm.panel
    signal orderRequested(var orderId)
    onOrderRequested: (id) => opener.open(id)
    OrderOpener { id: opener; onReady: (row) => Screens.openPage("orderCard", { order: row }); onMissing: Overlay.showToast("Заказ не найден") }
    CheckPanelState { id: vm; onToast: (t) => Overlay.showFloatingToast(t, false)
        onOpenOrderRequested: (id) => { if (id > 0) root.orderRequested(id) }
        onAddExpenseRequested: dialog.open()
        onExpenseRefused: (t) => Overlay.showToast(t) }
    // The page that hosts the panel carries its title and back button.
    PageHeader { id: header; anchors.left: parent.left; anchors.right: parent.right; title: "Проверка"; eyebrow: "ТАРВОЛЕН"; embedded: true }
    BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: vm.loading }
    Flickable {
        anchors.top: header.bottom; anchors.bottom: parent.bottom; width: parent.width
        visible: !vm.loading
        contentHeight: col.implicitHeight + 24
        clip: true
        Column {
            id: col
            x: 12; width: parent.width - 24; spacing: 12
            MoneyCard {
                objectName: "summaryCard"
                width: parent.width
                highlighted: false
                Row { spacing: 8; KitText { role: "kicker"; colour: Theme.textSecondary; text: "СВЕРКА ДЕЛА" } Icon { name: root.pn.allClear ? "circle-check" : "triangle-alert"; size: 18; colour: root.pn.colour || "#23C98C" } }
                Column { visible: root.pn.count === 0; width: parent.width; spacing: 6
                    KitText { objectName: "summaryHeadline"; role: "title"; text: root.pn.headline || "" }
                    KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: root.pn.clearText || "" } }
                Row { visible: root.pn.count > 0; spacing: 10
                    KitText { role: "figure"; styleSize: 40; text: String(root.pn.count || 0) }
                    KitText { anchors.verticalCenter: parent.verticalCenter; text: root.pn.countWords || "" } }
                KitText { visible: root.pn.count > 0 && root.pn.failed === true; width: parent.width; wrapMode: Text.Wrap; colour: "#F5A623"; text: "Проверка прошла не целиком" }
                Flow { width: parent.width; spacing: 12
                    Repeater { model: root.pn.counters || []
                        Row { required property var modelData; spacing: 6
                            Rectangle { width: 7; height: 7; radius: 3.5; color: modelData.colour; anchors.verticalCenter: parent.verticalCenter }
                            KitText { role: "label"; styleWeight: 600; text: modelData.text } } } }
            }
            Repeater {
                model: root.pn.groups || []
                Column {
                    id: g
                    required property var modelData
                    width: col.width; spacing: 8
                    SectionLabel { title: g.modelData.title; badge: g.modelData.badge; colour: g.modelData.colour }
                    Repeater { model: g.modelData.items; AdviceCard { required property var modelData; width: g.width; finding: modelData; actions: vm; canOpen: true } }
                }
            }
            TextButton { objectName: "unhideAll"; visible: (root.pn.hiddenCount || 0) > 0; label: root.pn.hiddenText || ""; onTapped: vm.unhideAll() }
        }
    }
    ExpenseDialog { id: dialog; heading: "Расход бизнеса"; categories: vm.businessCategories()
        onSaveRequested: (c, t, a) => { vm.saveBusinessExpense(c, t, a); close() } }
}
