import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Clients
import Tarvolen.Shell

// The narrow layout's full clients page: the turnover card, the filter, one
// row per client with its money, and the orders that have no client yet.
// The shell's page frame carries the header and the way back.
Item {
    id: root
    property alias state: clients
    signal openClient(var client)
    function reload() { clients.reload() }

    ClientsScreenState { id: clients; objectName: "clientsState" }

    function open(clientId) {
        const row = clients.clientRow(clientId)
        if (Object.keys(row).length === 0)
            return
        root.openClient(row)
        Screens.openPage("clientCard", { client: row })
    }
    function askTrash(clientId) {
        confirm.clientId = clientId
        confirm.text = clients.trashQuestion(clientId)
        confirm.open()
    }

    ConfirmDialog {
        id: confirm
        objectName: "trashDialog"
        property double clientId: 0
        title: "Удалить клиента?"
        onAnswered: (yes) => { if (yes) clients.trashWithUndo(clientId) }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: clients.loading
        running: visible
    }

    // Nobody at all: the invitation, even when orders without a client exist.
    ColumnLayout {
        objectName: "emptyState"
        visible: !clients.loading && !clients.hasClients
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10
        Icon { Layout.alignment: Qt.AlignHCenter; name: "users"; size: 52; colour: Theme.textSecondary }
        KitText { Layout.alignment: Qt.AlignHCenter; role: "heading"; text: "Клиентов пока нет" }
        KitText {
            Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
            role: "body"; colour: Theme.textSecondary
            text: "Заведите через ассистента, например:\n«заказ для Ивана 50000, дизайн сайта»"
        }
    }

    ListView {
        id: list
        objectName: "clientList"
        visible: !clients.loading && clients.hasClients
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        topMargin: 12; bottomMargin: 24
        clip: true
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        model: clients.shown
        header: headBlock
        footer: withoutClientCard
        delegate: clientRow
        ScrollBar.vertical: ScrollBar { }
    }

    Component {
        id: headBlock
        ColumnLayout {
            width: list.width
            spacing: 0
            StaggeredEntrance {
                index: 0
                animated: !clients.entrancePlayed
                Layout.fillWidth: true
                implicitHeight: turnover.implicitHeight
                TurnoverCard { id: turnover; width: parent.width }
            }
            SegmentedSwitch {
                objectName: "filterSwitch"
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.preferredHeight: 44
                value: clients.filter
                options: [ { value: 0, label: "Все" }, { value: 1, label: "С заказами" }, { value: 2, label: "Нужны данные" } ]
                onChanged: (v) => clients.filter = v
            }
            SectionLabel {
                objectName: "sectionLabel"
                Layout.fillWidth: true
                Layout.topMargin: 14
                title: clients.filterTitle
                badge: String(clients.shown.count)
                colour: Theme.accentColor
            }
            KitText {
                objectName: "emptyResult"
                visible: clients.shown.count === 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                wrapMode: Text.Wrap
                role: "body"; colour: Theme.textSecondary
                text: clients.emptyResultText
            }
            Item { Layout.preferredHeight: 10 }
        }
    }

    component TurnoverCard: SurfaceCard {
        readonly property var t: clients.turnover
        objectName: "turnoverCard"
        radius: 26
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.tint(Theme.surface, Theme.alpha(Theme.accentColor, 0.16)) }
            GradientStop { position: 0.5; color: Theme.surface }
        }
        ColumnLayout {
            width: parent.width
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: "ОБОРОТ ПО КЛИЕНТАМ" }
                ColorTag {
                    objectName: "debtorsTag"
                    visible: (t.debtorsTag || "") !== ""
                    text: t.debtorsTag || ""
                    colour: Theme.warningColor
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 10
                implicitHeight: figure.implicitHeight
                clip: true
                Figure { id: figure; objectName: "turnoverFigure"; text: t.turnoverText || ""; size: 32 }
            }
            KitText { objectName: "turnoverCaption"; Layout.topMargin: 2; role: "caption"; colour: Theme.textSecondary; text: t.caption || "" }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 15
                spacing: 0
                LabelValue { Layout.fillWidth: true; Layout.preferredWidth: 1; label: "Платят"; value: String(t.payers || 0) }
                VerticalDivider { }
                LabelValue { Layout.fillWidth: true; Layout.preferredWidth: 1; label: "Должники"; value: String(t.debtors || 0) }
                VerticalDivider { }
                LabelValue {
                    objectName: "receivable"
                    Layout.fillWidth: true; Layout.preferredWidth: 1
                    label: "Дебиторка"; value: t.receivableText || ""
                    valueColour: t.receivableWarn ? Theme.warningColor : Theme.textPrimary
                }
            }
        }
    }

    Component {
        id: clientRow
        Item {
            id: entry
            required property double recordId
            required property var view
            required property int index
            objectName: "client_" + recordId
            width: list.width
            implicitHeight: card.implicitHeight
            StaggeredEntrance {
                anchors.fill: parent
                index: entry.index + 1
                animated: !clients.entrancePlayed
                PanelCard {
                    id: card
                    width: parent.width
                    scale: tap.pressed ? 0.97 : 1
                    Behavior on scale { NumberAnimation { duration: 120 } }
                    // Tab, Space or Enter open the client as a tap does; the menu key or
                    // Shift+F10 ask to trash it as holding does.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: entry.view.name
                    Accessible.description: entry.view.subtitle
                    Accessible.focusable: true
                    Accessible.onPressAction: root.open(entry.recordId)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            root.open(entry.recordId)
                        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                            event.accepted = true
                            root.askTrash(entry.recordId)
                        }
                    }
                    // On the card itself: its content area sizes the card.
                    FocusRing { parent: card }
                    TapHandler {
                        id: tap
                        onTapped: root.open(entry.recordId)
                        onLongPressed: root.askTrash(entry.recordId)
                    }
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            InitialsAvatar { name: entry.view.name === "Без имени" ? "?" : entry.view.name; size: 46 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: 12
                                spacing: 3
                                KitText {
                                    objectName: "name"
                                    Layout.fillWidth: true; role: "body"; styleWeight: 700
                                    elide: Text.ElideRight; maximumLineCount: 1; text: entry.view.name
                                }
                                KitText {
                                    objectName: "subtitle"
                                    Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary
                                    elide: Text.ElideRight; maximumLineCount: 1; text: entry.view.subtitle
                                }
                            }
                            ColumnLayout {
                                visible: entry.view.pageMoney !== ""
                                Layout.leftMargin: 8
                                spacing: 2
                                Figure { objectName: "money"; Layout.alignment: Qt.AlignRight; text: entry.view.pageMoney; size: 15 }
                                KitText {
                                    objectName: "moneyNote"
                                    visible: entry.view.pageNote !== ""
                                    Layout.alignment: Qt.AlignRight
                                    role: "caption"
                                    colour: entry.view.pageNoteKind === "warn" ? Theme.warningColor : Theme.alpha(Theme.textSecondary, 0.55)
                                    text: entry.view.pageNote
                                }
                            }
                            Icon { Layout.leftMargin: 8; name: "chevron-right"; size: 20; colour: Theme.textSecondary }
                        }
                        KitText {
                            objectName: "missing"
                            visible: !entry.view.complete
                            Layout.fillWidth: true; Layout.topMargin: 8
                            role: "caption"; colour: Theme.warningColor
                            wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                            text: entry.view.missingText
                        }
                    }
                }
            }
        }
    }

    Component {
        id: withoutClientCard
        Item {
            readonly property var u: clients.unassigned
            width: list.width
            height: u.pageVisible === true ? entry.implicitHeight + 10 : 0
            visible: u.pageVisible === true
            StaggeredEntrance {
                id: entry
                y: 10
                width: parent.width
                implicitHeight: card.implicitHeight
                index: clients.shown.count + 1
                animated: !clients.entrancePlayed
                SurfaceCard {
                    id: card
                    objectName: "withoutClientCard"
                    width: parent.width
                    radius: 20
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { Layout.fillWidth: true; role: "body"; styleWeight: 600; colour: Theme.textSecondary; text: "Без клиента" }
                            ColumnLayout {
                                spacing: 0
                                Figure {
                                    objectName: "withoutClientAmount"
                                    Layout.alignment: Qt.AlignRight
                                    text: u.pageAmountText || ""; size: 15; weight: 700
                                    colour: u.pageOwes ? Theme.warningColor : Theme.textSecondary
                                }
                            }
                        }
                        KitText {
                            Layout.fillWidth: true; Layout.preferredWidth: 0; Layout.topMargin: 4; wrapMode: Text.Wrap
                            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: u.pageCountText || ""
                        }
                        KitText {
                            visible: (u.pageTitles || "") !== ""
                            Layout.fillWidth: true; Layout.preferredWidth: 0; Layout.topMargin: 2; elide: Text.ElideRight; maximumLineCount: 1
                            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: u.pageTitles || ""
                        }
                        KitText {
                            Layout.fillWidth: true; Layout.preferredWidth: 0; Layout.topMargin: 6; wrapMode: Text.Wrap
                            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                            text: "Впишите клиента в карточке заказа — сумма встанет в его строку."
                        }
                    }
                }
            }
        }
    }
}
