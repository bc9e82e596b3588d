import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Clients
import Tarvolen.Shell

// The client card: identity and missing data, contacts, dossier, money and
// the client's orders; editing in a form over the page.
Item {
    id: root
    property var client: ({})
    property alias state: page
    // In the desktop shell's side panel the shell's bar carries title and back.
    property bool embedded: false
    // The bar names the client, not the kind of page.
    readonly property string pageTitle: page.name
    signal closed()

    ClientCardPageState { id: page; objectName: "cardState"; client: root.client }
    Connections {
        target: page
        function onCloseRequested() { root.closed() }
    }

    function openOrder(index) {
        const row = page.orders.get(index).row
        Screens.openPage("orderCard", { order: row })
    }

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        eyebrow: "КЛИЕНТ"
        title: page.name
        fitTitle: true
        canGoBack: true
        embedded: root.embedded
        onBack: { root.closed() }
        RoundIconButton { objectName: "editButton"; icon: "pencil"; diameter: 42; tooltip: "Редактировать"; onTapped: editPopup.open() }
        RoundIconButton { objectName: "deleteButton"; icon: "trash-2"; diameter: 42; tooltip: "Удалить клиента"; onTapped: deleteConfirm.open() }
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        GridLayout {
            id: body
            x: 20; y: 8
            width: flick.width - 40
            objectName: "cardBody"
            // Two columns from 1000 px of the page's width, five shares to six.
            columns: flick.width >= 1000 ? 2 : 1
            columnSpacing: 20; rowSpacing: 14

            ColumnLayout {
                Layout.fillWidth: true; Layout.preferredWidth: 5; Layout.alignment: Qt.AlignTop
                spacing: 14
                SectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true; spacing: 14
                            LetterAvatar { name: page.name === "Без имени" ? "?" : page.name; size: 54 }
                            ColumnLayout {
                                Layout.fillWidth: true; spacing: 2
                                KitText { objectName: "clientName"; Layout.fillWidth: true; role: "heading"; wrapMode: Text.Wrap; maximumLineCount: 4; text: page.name }
                                KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: page.code }
                            }
                        }
                    }
                }
                // What a complete client still lacks; a tap opens the editor.
                SurfaceCard {
                    objectName: "missingCard"
                    visible: page.missingText !== ""
                    Layout.fillWidth: true
                    tappable: true
                    tint: Theme.alpha(Theme.warningColor, 0.32)
                    onTapped: editPopup.open()
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        Icon { name: "triangle-alert"; size: 20; colour: Theme.warningColor }
                        KitText { objectName: "missingText"; Layout.fillWidth: true; wrapMode: Text.Wrap; role: "label"; colour: Theme.warningColor; text: page.missingText }
                        KitText { objectName: "fillAction"; role: "label"; colour: Theme.accentColor; text: "Заполнить" }
                    }
                }
                // Below 1000 px the money card comes right after the missing-data card.
                ColumnLayout { id: narrowMoneySlot; objectName: "narrowMoneySlot"; Layout.fillWidth: true; spacing: 0; visible: children.length > 0 }
                SurfaceCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        SectionLabel { Layout.fillWidth: true; title: "Контакты" }
                        Repeater {
                            model: page.contacts
                            delegate: Item {
                                required property var modelData
                                Layout.fillWidth: true
                                implicitHeight: Math.max(20, contactText.implicitHeight)
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: modelData.kind === "phone" ? "phone" : modelData.kind === "email" ? "mail" : modelData.kind === "company" ? "building-2" : "sticky-note"
                                    size: 16; colour: Theme.textSecondary
                                }
                                TextEdit {
                                    id: contactText
                                    x: 26; width: parent.width - 26
                                    anchors.verticalCenter: parent.verticalCenter
                                    readOnly: true; selectByMouse: true; wrapMode: TextEdit.Wrap
                                    text: modelData.value; color: Theme.textPrimary; font: TextStyles.font("label", 0, 0)
                                }
                            }
                        }
                        KitText {
                            visible: page.contacts.length === 0
                            Layout.fillWidth: true; wrapMode: Text.Wrap; role: "body"; colour: Theme.textSecondary
                            objectName: "noContacts"
                            text: "Контактов пока нет"
                        }
                    }
                }
                SurfaceCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        SectionLabel { Layout.fillWidth: true; title: "Досье"; badge: page.dossier.length > 0 ? String(page.dossier.length) : ""; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                        Repeater {
                            model: page.dossier
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true; spacing: 10
                                KitText { visible: modelData.date !== ""; role: "caption"; colour: Theme.accentBright; text: modelData.date }
                                KitText { Layout.fillWidth: true; role: "body"; wrapMode: Text.Wrap; text: modelData.fact }
                            }
                        }
                        KitText { Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: page.dossierHint }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true; Layout.preferredWidth: 6; Layout.alignment: Qt.AlignTop
                spacing: 14
                ColumnLayout { id: wideMoneySlot; Layout.fillWidth: true; spacing: 0; visible: children.length > 0 }
                SurfaceCard {
                    objectName: "moneyCard"
                    parent: body.columns === 2 ? wideMoneySlot : narrowMoneySlot
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: "ДЕНЬГИ КЛИЕНТА" }
                            ColorTag {
                                visible: page.money.tag !== ""
                                text: page.money.tag || ""
                                colour: page.money.tagKind === "warning" ? Theme.warningColor : Theme.successColor
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true; spacing: 2
                            Figure { objectName: "incomeText"; Layout.fillWidth: true; text: page.money.incomeText || ""; size: 34 }
                            KitText { role: "caption"; colour: Theme.textSecondary; text: "наш доход по клиенту" }
                        }
                        RowLayout {
                            Layout.fillWidth: true; spacing: 16
                            ColumnLayout {
                                Layout.fillWidth: true; spacing: 2
                                KitText { role: "caption"; colour: Theme.textSecondary; text: "Получено" }
                                Figure { text: page.money.receivedText || ""; size: 17; colour: Theme.successColor }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true; spacing: 2
                                KitText { role: "caption"; colour: Theme.textSecondary; text: "Должен" }
                                Figure {
                                    objectName: "owedValue"
                                    text: page.money.owedText || ""; size: 17
                                    colour: page.money.owedPositive ? Theme.warningColor : Theme.textPrimary
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true; spacing: 2
                                KitText { role: "caption"; colour: Theme.textSecondary; text: "Заказов" }
                                Figure { objectName: "orderCountValue"; text: String(page.money.orderCount || 0); size: 17 }
                            }
                        }
                        RowLayout {
                            visible: (page.money.averageText || "") !== ""
                            Layout.fillWidth: true; spacing: 6
                            Icon { name: "chart-column"; size: 14; colour: Theme.textSecondary }
                            KitText { Layout.fillWidth: true; elide: Text.ElideRight; role: "caption"; colour: Theme.textSecondary; text: page.money.averageText || "" }
                        }
                        ColorTag { visible: (page.money.overdueText || "") !== ""; text: page.money.overdueText || ""; colour: Theme.warningColor }
                    }
                }
                SurfaceCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        // The count the clients list shows: cancelled orders are listed, not counted.
                        SectionLabel { Layout.fillWidth: true; title: "Заказы"; badge: (page.money.orderCount || 0) > 0 ? String(page.money.orderCount) : ""; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                        KitText {
                            visible: page.orders.count === 0
                            Layout.fillWidth: true; wrapMode: Text.Wrap; role: "body"; colour: Theme.textSecondary
                            objectName: "noOrders"
                            text: "Заказов пока нет"
                        }
                        Repeater {
                            model: page.orders
                            delegate: Rectangle {
                                id: orderRow
                                required property int index
                                required property double recordId
                                required property var view
                                objectName: "order_" + index
                                readonly property bool narrow: width < 360
                                Layout.fillWidth: true
                                implicitHeight: Math.max(52, rowCol.implicitHeight + 16)
                                radius: 12
                                color: orderHover.hovered ? Theme.alpha(Theme.textPrimary, 0.04) : "transparent"
                                HoverHandler { id: orderHover; cursorShape: Qt.PointingHandCursor }
                                // Tab, Space or Enter and a screen reader run it as the tap does.
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Button
                                Accessible.name: orderRow.view.title
                                Accessible.onPressAction: root.openOrder(orderRow.index)
                                Keys.onSpacePressed: root.openOrder(orderRow.index)
                                Keys.onReturnPressed: root.openOrder(orderRow.index)
                                Keys.onEnterPressed: root.openOrder(orderRow.index)
                                FocusRing { }
                                TapHandler {
                                    onTapped: root.openOrder(orderRow.index)
                                    onLongPressed: orderActions.ask(orderRow.recordId, orderRow.view.title, orderRow.index)
                                }
                                RowLayout {
                                    anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                                    spacing: 10
                                    ColumnLayout {
                                        id: rowCol
                                        Layout.fillWidth: true; spacing: 2
                                        KitText { Layout.fillWidth: true; role: "label"; wrapMode: Text.WordWrap; maximumLineCount: 3; text: orderRow.view.title || "Без названия" }
                                        KitText { visible: orderRow.view.details !== ""; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: orderRow.view.details }
                                        // A narrow row puts the due date under the title, which keeps its words whole.
                                        ColorTag { visible: orderRow.narrow && orderRow.view.dueText !== ""; text: orderRow.view.dueText; colour: orderRow.view.dueColour }
                                    }
                                    ColorTag { visible: !orderRow.narrow && orderRow.view.dueText !== ""; text: orderRow.view.dueText; colour: orderRow.view.dueColour }
                                    ColumnLayout {
                                        spacing: 0
                                        KitText { Layout.alignment: Qt.AlignRight; role: "label"; text: orderRow.view.incomeText }
                                        KitText { Layout.alignment: Qt.AlignRight; visible: orderRow.view.transitText !== ""; role: "caption"; colour: Theme.textSecondary; text: orderRow.view.transitText }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteConfirm
        objectName: "deleteDialog"
        title: "Удалить клиента?"
        text: page.deleteQuestion()
        onAboutToShow: text = page.deleteQuestion()
        onAnswered: (yes) => { if (yes) page.deleteClient() }
    }

    // The long-press sheet of an order row.
    Popup {
        id: orderActions
        objectName: "orderActions"
        property double orderId: 0
        property string title
        property int index: -1
        modal: true
        x: (root.width - width) / 2; y: root.height - height - 30
        width: Math.min(420, root.width - 40)
        padding: 16
        background: DialogPanel { }
        function ask(id, t, i) { orderId = id; title = t || "Заказ"; index = i; open() }
        contentItem: ColumnLayout {
            spacing: 6
            KitText { role: "heading"; text: orderActions.title; Layout.fillWidth: true; wrapMode: Text.Wrap }
            HoverRow {
                Layout.fillWidth: true; implicitHeight: 44; tappable: true
                onTapped: { orderActions.close(); root.openOrder(orderActions.index) }
                KitText { anchors.verticalCenter: parent.verticalCenter; x: 8; role: "label"; text: "Открыть заказ" }
            }
            HoverRow {
                Layout.fillWidth: true; implicitHeight: 52; tappable: true
                onTapped: { orderActions.close(); page.trashOrder(orderActions.orderId) }
                Column {
                    anchors.verticalCenter: parent.verticalCenter; x: 8
                    KitText { role: "label"; colour: Theme.dangerColor; text: "Удалить заказ" }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: "переедет в Корзину, можно вернуть" }
                }
            }
        }
    }

    // Centred on the window and never taller than it: the form scrolls.
    Popup {
        id: editPopup
        objectName: "editPopup"
        parent: T.Overlay.overlay
        modal: true
        width: Math.min(480, parent.width - 40)
        height: Math.min(implicitHeight, parent.height - 24)
        x: (parent.width - width) / 2; y: (parent.height - height) / 2
        padding: 22
        background: DialogPanel { }
        // The fields scroll inside the editor; «Сохранить» stays in sight.
        contentItem: Loader {
            id: editLoader
            active: editPopup.visible
            sourceComponent: ClientEditor {
                client: page.client
                maxHeight: editPopup.parent.height - 24 - editPopup.topPadding - editPopup.bottomPadding
                onDone: (saved) => { editPopup.close(); if (saved) page.refreshClient() }
            }
        }
    }
}
