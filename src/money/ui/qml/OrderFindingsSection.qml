import QtQuick
import Tarvolen.Ui
import Tarvolen.Money

// The order card's findings slot: one advice card per finding of this order,
// nothing when there are none.
Column {
    id: root
    property alias orderId: vm.orderId
    property alias state: vm
    readonly property int count: vm.orderFindings.length
    // A fix changed the order: the card reads its row again.
    signal orderTouched()
    spacing: 10
    OrderFindingsState {
        id: vm
        onToast: (t) => Overlay.showToast(t)
        onOrderTouched: root.orderTouched()
    }
    Repeater {
        model: vm.orderFindings
        AdviceCard { required property var modelData; objectName: "orderFinding"; width: root.width; finding: modelData; actions: vm }
    }
}
