import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// What the selected chat is about, beside the conversation of the messages screen.
Item {
    id: root
    objectName: "contextPanel"
    property var context: ({})
    property bool canOpenOrder: false
    signal openOrder()
    implicitWidth: 300

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: (root.context.kindLabel || "").toUpperCase() }
            ColorTag { visible: (root.context.status || "") !== ""; text: root.context.status || ""; colour: Theme.statusColor(root.context.status || ""); dot: true }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 10
                ContextDueRow { visible: !!root.context.hasDue; Layout.fillWidth: true; text: root.context.dueText || ""; colour: root.context.dueColor || Theme.textSecondary }
                ContextBody { Layout.fillWidth: true; context: root.context }
                AccentButton { objectName: "panelOpenOrder"; visible: root.canOpenOrder; Layout.topMargin: 6; icon: "external-link"; label: "Открыть заказ"; onTapped: root.openOrder() }
            }
        }
    }
}
