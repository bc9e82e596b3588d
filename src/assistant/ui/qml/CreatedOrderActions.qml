import QtQuick
import Tarvolen.Ui
import Tarvolen.Shell

// What to do next with the order just created.
Flickable {
    id: root
    signal openTapped()
    signal sendTapped()
    signal expenseTapped()
    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth + 28
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    Row {
        id: row
        x: 14
        spacing: 8
        ActionPill { objectName: "createdOpen"; icon: "external-link"; label: "Открыть заказ"; onTapped: root.openTapped() }
        // Only where the templates screen is registered: no dead button.
        ActionPill { objectName: "createdSend"; visible: Screens.has("templates"); icon: "send"; label: "Отправить клиенту"; onTapped: root.sendTapped() }
        ActionPill { objectName: "createdExpense"; icon: "receipt"; label: "Добавить расход"; onTapped: root.expenseTapped() }
    }
}
