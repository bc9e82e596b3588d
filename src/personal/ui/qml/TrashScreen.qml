import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Personal

// "Корзина": trashed orders, personal items and clients, restored or erased for good.
Item {
    id: root
    property alias screenState: st
    // The shell draws the title where it hosts the page; the clear-all button stays.
    property bool embedded: false
    TrashScreenState {
        id: st
        onToast: (text) => { if (root.visible && root.Window.window) Overlay.showToast(text) }
    }

    function askErase(client, id) {
        confirm.heading = "Стереть навсегда?"
        confirm.text = st.eraseQuestion(client, id)
        confirm.confirmLabel = "Стереть"
        confirm.action = function() { if (client) st.eraseClient(id); else st.eraseOrder(id) }
        confirm.open()
    }
    function askEmpty() {
        confirm.heading = "Очистить корзину?"
        confirm.text = "Все записи в корзине будут стёрты навсегда. Вернуть их будет нельзя."
        confirm.confirmLabel = "Очистить"
        confirm.action = function() { st.emptyAll() }
        confirm.open()
    }

    PageHeader {
        id: header
        anchors.left: parent.left; anchors.right: parent.right
        title: "Корзина"
        eyebrow: "ТАРВОЛЕН"
        embedded: root.embedded
        RoundIconButton {
            objectName: "emptyTrash"
            visible: !st.loading && !st.empty
            icon: "trash-2"; tooltip: "Очистить всё"
            onTapped: root.askEmpty()
        }
    }
    BusyIndicator { anchors.centerIn: parent; running: st.loading; visible: st.loading }
    Column {
        objectName: "trashEmpty"
        visible: !st.loading && st.empty
        anchors.centerIn: parent
        spacing: 8
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "trash-2"; size: 54; colour: Theme.mutedColor }
        KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; text: "Корзина пуста" }
        KitText { anchors.horizontalCenter: parent.horizontalCenter; horizontalAlignment: Text.AlignHCenter; colour: Theme.textSecondary
                  text: "Удалённые заказы и клиенты попадают сюда,\nих всегда можно вернуть." }
    }
    Flickable {
        id: flick
        visible: !st.loading && !st.empty
        anchors.top: header.bottom; anchors.bottom: parent.bottom
        anchors.left: parent.left; anchors.right: parent.right
        contentHeight: body.height + 32
        clip: true
        Column {
            id: body
            x: 20; width: flick.width - 40
            spacing: 12
            KitText { width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: "Здесь лежит удалённое. Можно вернуть или стереть навсегда." }
            Row {
                visible: st.orders.length > 0
                spacing: 8
                KitText { role: "heading"; text: "Заказы" }
                KitText { role: "heading"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: String(st.orders.length) }
            }
            Flow {
                objectName: "orderGrid"
                visible: st.orders.length > 0
                width: parent.width
                spacing: 10
                Repeater {
                    model: st.orders
                    StaggeredEntrance {
                        required property var modelData
                        required property int index
                        width: st.gridCardWidth(body.width)
                        height: card.implicitHeight
                        PanelCard {
                            id: card
                            objectName: "trashOrderCard"
                            width: parent.width
                            Column {
                                width: card.width - 32
                                spacing: 10
                                Item {
                                    width: parent.width
                                    height: Math.max(titleCol.implicitHeight, budget.implicitHeight)
                                    Column {
                                        id: titleCol
                                        width: parent.width - budget.implicitWidth - 10
                                        KitText { width: parent.width; role: "label"; styleWeight: 700; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: modelData.title }
                                        KitText { visible: text !== ""; width: parent.width; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: modelData.clientName }
                                    }
                                    KitText { id: budget; anchors.right: parent.right; role: "label"; text: modelData.budget }
                                }
                                Row {
                                    width: parent.width
                                    spacing: 10
                                    PressScale {
                                        objectName: "restoreOrder"
                                        width: (parent.width - 10) / 2; height: 40; tappable: true
                                        onTapped: st.restoreOrder(modelData.id)
                                        Rectangle { anchors.fill: parent; radius: 12; color: "#6E59F0"
                                            Row { anchors.centerIn: parent; spacing: 6
                                                Icon { name: "rotate-ccw"; size: 15; colour: "white" }
                                                KitText { role: "label"; colour: "white"; text: "Вернуть" } } }
                                    }
                                    PressScale {
                                        objectName: "eraseOrder"
                                        width: (parent.width - 10) / 2; height: 40; tappable: true
                                        onTapped: root.askErase(false, modelData.id)
                                        Rectangle { anchors.fill: parent; radius: 12; color: Theme.alpha("#FF5A6A", 0.12); border.width: 1; border.color: Theme.alpha("#FF5A6A", 0.4)
                                            Row { anchors.centerIn: parent; spacing: 6
                                                Icon { name: "trash-2"; size: 15; colour: "#FF5A6A" }
                                                KitText { role: "label"; colour: "#FF5A6A"; text: "Навсегда" } } }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Row {
                visible: st.clients.length > 0
                spacing: 8
                KitText { role: "heading"; text: "Клиенты" }
                KitText { role: "heading"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: String(st.clients.length) }
            }
            Flow {
                objectName: "clientGrid"
                visible: st.clients.length > 0
                width: parent.width
                spacing: 10
                Repeater {
                    model: st.clients
                    StaggeredEntrance {
                        required property var modelData
                        required property int index
                        width: st.gridCardWidth(body.width)
                        height: ccard.implicitHeight
                        PanelCard {
                            id: ccard
                            objectName: "trashClientCard"
                            width: parent.width
                            Column {
                                width: ccard.width - 32
                                spacing: 10
                                Row {
                                    spacing: 12
                                    width: parent.width
                                    LetterAvatar { name: modelData.avatarName; size: 42 }
                                    Column {
                                        width: parent.width - 54
                                        anchors.verticalCenter: parent.verticalCenter
                                        KitText { width: parent.width; role: "label"; styleWeight: 700; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: modelData.name }
                                        KitText { visible: text !== ""; role: "caption"; colour: Theme.textSecondary; text: modelData.phone }
                                    }
                                }
                                Row {
                                    width: parent.width
                                    spacing: 10
                                    PressScale {
                                        objectName: "restoreClient"
                                        width: (parent.width - 10) / 2; height: 40; tappable: true
                                        onTapped: st.restoreClient(modelData.id)
                                        Rectangle { anchors.fill: parent; radius: 12; color: "#6E59F0"
                                            Row { anchors.centerIn: parent; spacing: 6
                                                Icon { name: "rotate-ccw"; size: 15; colour: "white" }
                                                KitText { role: "label"; colour: "white"; text: "Вернуть" } } }
                                    }
                                    PressScale {
                                        objectName: "eraseClient"
                                        width: (parent.width - 10) / 2; height: 40; tappable: true
                                        onTapped: root.askErase(true, modelData.id)
                                        Rectangle { anchors.fill: parent; radius: 12; color: Theme.alpha("#FF5A6A", 0.12); border.width: 1; border.color: Theme.alpha("#FF5A6A", 0.4)
                                            Row { anchors.centerIn: parent; spacing: 6
                                                Icon { name: "trash-2"; size: 15; colour: "#FF5A6A" }
                                                KitText { role: "label"; colour: "#FF5A6A"; text: "Навсегда" } } }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    TrashConfirmDialog {
        id: confirm
        objectName: "trashConfirm"
        property var action: null
        onConfirmed: if (action) action()
    }
}
