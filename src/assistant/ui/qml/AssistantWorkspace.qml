import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Money
import Tarvolen.Assistant

// The wide assistant: the conversation in a pane of at most 1180 px, and a
// side column with what is worth checking, the templates, the orders at hand
// and the latest clients.
Item {
    id: root
    objectName: "assistantWorkspace"
    property alias model: chat.model
    readonly property alias side: ws
    readonly property real paneWidth: width - 341
    AssistantWorkspaceState {
        id: ws
        shown: root.visible
        onPageRequested: (key, properties) => Screens.openPage(key, properties)
    }
    AssistantHomeState { id: templatesHome }

    Item {
        id: pane
        objectName: "chatPane"
        width: root.paneWidth
        height: parent.height
        AssistantScreen {
            id: chat
            objectName: "workspaceChat"
            // Every width-dependent choice of the screen follows the pane.
            width: Math.min(pane.width, 1180)
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
    Rectangle { x: pane.width; width: 1; height: parent.height; color: Theme.glassEdge }
    Rectangle {
        id: column
        objectName: "sideColumn"
        x: pane.width + 1
        width: 340; height: parent.height
        color: Theme.dark ? Qt.rgba(0, 0, 0, 0.12) : Qt.rgba(1, 1, 1, 0.20)
        Flickable {
            anchors.fill: parent
            contentHeight: side.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: side
                x: 16; y: 16
                width: column.width - 32
                spacing: 10
                CountedHeader { objectName: "sideHeader"; width: parent.width; large: true; title: "СТОИТ ПРОВЕРИТЬ"; count: ws.findingCount }
                Repeater {
                    model: ws.findings
                    PressScale {
                        id: findingEntry
                        required property var modelData
                        objectName: "sideFinding_" + modelData.index
                        width: side.width; height: card.implicitHeight
                        tappable: true
                        onTapped: ws.openFinding(modelData.index)
                        AdviceCard { id: card; width: parent.width; finding: findingEntry.modelData; desktop: true; titleOnly: true }
                    }
                }
                AllClearLine {
                    objectName: "sideAllClear"
                    visible: ws.loaded && ws.findingCount === 0
                    width: parent.width; desktop: true
                    fromHost: true; failedGiven: ws.findingsFailed
                }
                TemplatesButton {
                    objectName: "sideTemplates"
                    width: parent.width; wide: true; large: true
                    onTapped: templates.open()
                }
                SideSectionLabel { text: "Заказы под рукой"; icon: "briefcase" }
                Repeater {
                    model: ws.orders
                    SideOrderRow { required property var modelData; required property int index; width: side.width; order: modelData; onTapped: ws.openOrder(index) }
                }
                KitText { visible: ws.orders.length === 0; role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "Активных заказов нет" }
                SideSectionLabel { text: "Клиенты"; icon: "users" }
                Repeater {
                    model: ws.clients
                    SideClientRow { required property var modelData; required property int index; width: side.width; client: modelData; onTapped: ws.openClient(index) }
                }
                KitText { visible: ws.clients.length === 0; role: "captionLarge"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: "Клиентов пока нет" }
            }
        }
    }
    OrderTemplatesSheet { id: templates; objectName: "sideTemplatesSheet"; home: templatesHome }
}
