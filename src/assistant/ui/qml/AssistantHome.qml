import QtQuick
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Money
import Tarvolen.Assistant

// The empty conversation: the money briefing when there is something to
// report, else the greeting. Rebuilt from the screen's state.
Item {
    id: root
    property var screenModel: null // AssistantScreenModel
    readonly property alias home: vm
    AssistantHomeState {
        id: vm
        screen: root.screenModel ? root.screenModel.state : null
        onToast: (t) => Overlay.showFloatingToast(t, false)
        onOpenOrderRequested: (id) => { if (id > 0 && root.screenModel) root.screenModel.openOrder(id) }
        onAddExpenseRequested: expenseDialog.open()
        onExpenseRefused: (t) => expenseDialog.refuse(t)
        onExpenseSaved: expenseDialog.close()
    }
    Loader {
        id: form
        objectName: "homeForm"
        anchors.fill: parent
        sourceComponent: vm.briefing ? briefingC : heroC
    }
    Component {
        id: briefingC
        AssistantBriefing { home: vm; onTemplatesRequested: templates.open() }
    }
    Component {
        id: heroC
        AssistantHomeHero { home: vm; onTemplatesRequested: templates.open() }
    }
    OrderTemplatesSheet { id: templates; objectName: "templatesSheet"; home: vm }
    ExpenseDialog {
        id: expenseDialog
        objectName: "homeExpenseDialog"
        parent: T.Overlay.overlay
        heading: "Расход бизнеса"
        categories: vm.businessCategories()
        onSaveRequested: (c, t, a) => vm.saveBusinessExpense(c, t, a)
    }
}
