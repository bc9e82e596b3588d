import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Money

// The order card's money slot: "Финансы по заказу" and the order's expenses.
Column {
    id: root
    property alias orderId: vm.orderId
    property alias canEditFinances: vm.canEditFinances
    property alias state: vm
    readonly property var bl: vm.block
    spacing: 12
    OrderMoneyBlock { id: vm; onNotice: (t) => Overlay.showToast(t) }
    SurfaceCard {
        objectName: "financeBlock"
        width: parent.width
        implicitHeight: fcol.implicitHeight + 32
        Column {
            id: fcol
            width: parent.width; spacing: 8
            KitText { role: "heading"; text: "Финансы по заказу" }
            Repeater { model: root.bl.rows || []
                RowLayout { required property var modelData; width: parent.width; opacity: modelData.dimmed ? 0.55 : 1
                    KitText { Layout.fillWidth: true; colour: Theme.textSecondary; text: modelData.label }
                    ToneText { role: "figure"; styleSize: 15; styleWeight: 600; tone: modelData.dimmed ? "secondary" : modelData.tone; text: modelData.value } } }
            Rectangle { width: parent.width; height: 1; color: Theme.hairline }
            RowLayout { width: parent.width
                KitText { objectName: "resultLabel"; Layout.fillWidth: true; role: "label"; styleWeight: 600; text: root.bl.resultLabel || "" }
                KitText { objectName: "resultValue"; role: "figure"; styleSize: 22; styleWeight: 800; colour: root.bl.resultColour || Theme.textPrimary; text: root.bl.resultText || "" } }
            KitText { visible: (root.bl.afterTax || "") !== ""; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: root.bl.afterTax || "" }
            KitText { visible: (root.bl.caption || "") !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.bl.caption || "" }
            KitText { visible: (root.bl.closing || "") !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: root.bl.closing || "" }
            KitText { objectName: "checkLine"; visible: (root.bl.checkLine || "") !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; colour: vm.checkFailed ? "#F5A623" : Theme.textSecondary; text: root.bl.checkLine || "" }
        }
    }
    RowLayout { width: parent.width
        KitText { role: "kicker"; colour: Theme.textSecondary; text: "РАСХОДЫ" }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.hairline }
        KitText { visible: vm.canEditFinances; objectName: "addExpenseLink"; colour: Theme.accentBright; text: "+ Добавить"
            activeFocusOnTab: true; Accessible.role: Accessible.Button; Accessible.name: text; Accessible.onPressAction: editor.openFor(0)
            Keys.onSpacePressed: editor.openFor(0); Keys.onReturnPressed: editor.openFor(0); FocusRing { }
            TapHandler { onTapped: editor.openFor(0) } }
        KitText { visible: !vm.canEditFinances; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "🔒 Только просмотр" } }
    KitText { visible: vm.expenseRows.count === 0; topPadding: 12; bottomPadding: 12; colour: Theme.textSecondary; text: "Расходов пока нет" }
    Repeater { model: vm.expenseRows
        HoverRow { id: er; required property var row; readonly property var modelData: row; width: root.width; tappable: vm.canEditFinances; onTapped: editor.openFor(modelData.id)
            RowLayout { width: parent.width; spacing: 10
                Icon { name: "receipt"; size: 16; colour: Theme.textSecondary }
                Column { Layout.fillWidth: true
                    KitText { width: parent.width; text: er.modelData.title; elide: Text.ElideRight }
                    KitText { visible: er.modelData.category !== ""; role: "caption"; colour: Theme.textSecondary; text: er.modelData.category } }
                KitText { role: "figure"; styleSize: 15; styleWeight: 700; colour: er.modelData.clientPaid ? Theme.alpha(Theme.textSecondary, 0.55) : "#FF5A6A"; text: er.modelData.amountText }
                PillChip { objectName: "payerChip"; label: er.modelData.clientPaid ? "Клиент" : "Я"; selected: er.modelData.clientPaid; tight: true; onTapped: vm.togglePayer(er.modelData.id) }
                RoundIconButton { visible: vm.canEditFinances; diameter: 28; icon: "trash-2"; tooltip: "Удалить"; onTapped: vm.deleteExpense(er.modelData.id) } } } }

    Popup {
        id: editor
        property var d: ({})
        property double expenseId: 0
        property string payer
        function openFor(id) {
            if (!vm.canEditFinances) { Overlay.showToast("Финансы правит только владелец базы"); return }
            if (vm.orderId === 0) { Overlay.showToast("У задачи нет id, расход не сохранить"); return }
            d = vm.editorDefaults(id); expenseId = id; payer = d.payer
            cat.currentIndex = Math.max(0, vm.expenseCategories.indexOf(d.category)); nameF.text = d.name; amountF.text = d.amount
            open()
        }
        // Centred on the window: the block may be scrolled anywhere in the card.
        parent: T.Overlay.overlay
        x: (parent.width - width) / 2; y: Math.max(12, (parent.height - height) / 2)
        modal: true; width: Math.min(420, parent.width - 24); padding: 24
        background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
        contentItem: ColumnLayout { spacing: 10
            KitText { role: "heading"; text: editor.d.title || "" }
            KitComboBox { id: cat; Layout.fillWidth: true; model: vm.expenseCategories }
            LabeledField { id: nameF; Layout.fillWidth: true; label: "Название"; hint: "например: бензин" }
            LabeledField { id: amountF; objectName: "expenseAmount"; Layout.fillWidth: true; label: "Сумма"; inputMethodHints: Qt.ImhFormattedNumbersOnly }
            KitText { role: "caption"; colour: Theme.textSecondary; text: "Кто платит" }
            RowLayout { Layout.fillWidth: true
                PillChip { Layout.fillWidth: true; label: "Я плачу"; selected: editor.payer !== "client"; onTapped: editor.payer = "" }
                PillChip { Layout.fillWidth: true; label: "Клиент"; selected: editor.payer === "client"; onTapped: editor.payer = "client" } }
            KitText { visible: editor.payer === "client"; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "Из бюджета клиента — в «Чистыми» не вычитается" }
            RowLayout { Layout.alignment: Qt.AlignRight
                TextButton { visible: editor.d.editing === true; label: "Удалить"; onTapped: { vm.deleteExpense(editor.expenseId); editor.close() } }
                TextButton { label: "Отмена"; onTapped: editor.close() }
                AccentButton { label: "Сохранить"; onTapped: { vm.saveExpense(editor.expenseId, cat.currentText, nameF.text, amountF.text, editor.payer); editor.close() } } }
        }
    }
}
