import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Team
import Tarvolen.Shell

// "Подрядчики": what the business accrued to its people and paid them, what
// is payable now, every active member's card with their stages, open slots
// and the archive. Self-headed: its header carries the invitation.
Item {
    id: root
    property alias state: vm
    property bool embedded: false
    readonly property var v: vm.view
    readonly property var cols: vm.columnsFor(width)
    signal closed()

    ContractorsScreenState {
        id: vm
        objectName: "contractorsState"
        onPayoutRecorded: (text, expenseId) => Overlay.showUndoSnackBar(text, () => vm.undoPayout(expenseId))
        onNotice: (text) => Overlay.showToast(text)
    }
    PersonCardPage { id: personCard; onClosedWith: (saved) => { if (saved) vm.reload() } }
    DeleteMemberDialog { id: deleteDialog; onConfirmed: (id) => vm.deleteMember(id) }

    PageHeader {
        id: header
        objectName: "pageHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        eyebrow: "ТАРВОЛЕН"
        title: "Подрядчики"
        embedded: root.embedded
        canGoBack: !root.embedded
        onBack: root.closed()
        RoundIconButton { objectName: "inviteButton"; icon: "users"; diameter: 42; tooltip: "Пригласить в команду"; onTapped: Screens.openPage("access", {}) }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }

        BusyIndicator { anchors.centerIn: parent; visible: vm.loading; running: visible }

        Column {
            objectName: "contractorsEmpty"
            visible: !vm.loading && !vm.hasMembers
            anchors.centerIn: parent
            width: Math.min(760, parent.width - 32)
            spacing: 12
            Rectangle { width: 60; height: 60; radius: 30; anchors.horizontalCenter: parent.horizontalCenter; color: Theme.alpha(TeamPalette.accent, 0.2)
                        Icon { anchors.centerIn: parent; name: "users"; size: 26; colour: TeamPalette.accent } }
            KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; text: "Подрядчиков пока нет" }
            KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; colour: Theme.textSecondary
                      text: "Добавьте подрядчиков, помощников и других участников, чтобы ставить их на задачи. Можно просто сказать ассистенту «добавь Диму в команду»." }
        }

        Flickable {
            id: contractorsFlick
            objectName: "contractorsPage"
            visible: !vm.loading && vm.hasMembers
            anchors.fill: parent
            contentHeight: content.implicitHeight + 12 + 96
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: content
                x: 16; y: 12
                width: root.cols.content
                spacing: 14

                StaggeredEntrance { index: 0; animated: !vm.entrancePlayed; width: parent.width; TotalsCard { width: parent.width } }

                Column {
                    id: payableBlock
                    objectName: "payableBlock"
                    readonly property var p: root.v.payable || ({})
                    visible: p.present === true
                    width: parent.width
                    spacing: 8
                    SectionLabel { title: "К расчёту"; badge: payableBlock.p.badge || ""; colour: TeamPalette.amber }
                    PanelCard {
                        width: parent.width
                        implicitHeight: pcol.implicitHeight + 2 * padding
                        Column {
                            id: pcol
                            width: parent.width
                            spacing: 8
                            // A studio has a thousand of them: only those on screen are made.
                            WindowedList {
                                objectName: "payableRows"
                                page: contractorsFlick
                                model: payableBlock.p.rows || []
                                rowHeight: 48
                                rowSpacing: 8
                                delegate: Rectangle {
                                    required property var modelData
                                    objectName: "position_" + modelData.index
                                    width: ListView.view ? ListView.view.width : 0; height: 48; color: "transparent"
                                    TapArea { anchors.fill: parent; onActivated: Screens.openPage("orderCard", { orderId: modelData.taskId }) }
                                    RowLayout {
                                        anchors.fill: parent
                                        spacing: 10
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 0
                                            KitText { Layout.fillWidth: true; role: "label"; elide: Text.ElideRight; text: modelData.name }
                                            KitText { Layout.fillWidth: true; role: "caption"; elide: Text.ElideRight; colour: Theme.textSecondary; text: modelData.title }
                                        }
                                        ColumnLayout {
                                            spacing: 2
                                            KitText { Layout.alignment: Qt.AlignRight; role: "figure"; styleSize: 16; styleWeight: 700; colour: TeamPalette.amber; text: modelData.amountText }
                                            PayPill { Layout.alignment: Qt.AlignRight; visible: vm.canEditFinances; onTapped: vm.payout(modelData.index) }
                                        }
                                    }
                                }
                            }
                            KitText { visible: (payableBlock.p.rows || []).length === 0; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary
                                      text: "Всё, что сдано, оплачено. Остальное ждёт закрытия заказов." }
                            Rectangle { visible: (payableBlock.p.waitingLine || "") !== ""; width: parent.width; height: 1; color: Theme.hairline }
                            KitText { objectName: "waitingLine"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2
                                      colour: Theme.textSecondary; text: payableBlock.p.waitingLine || "" }
                        }
                    }
                }

                SectionLabel { objectName: "allLabel"; title: "Все подрядчики"; badge: String(root.v.activeCount || 0); colour: TeamPalette.accent }
                Flow {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: root.v.cards || []
                        Item {
                            id: cell
                            required property var modelData
                            required property int index
                            width: root.cols.cardWidth
                            implicitHeight: cellCard.implicitHeight
                            StaggeredEntrance {
                                index: cell.index + 1
                                animated: !vm.entrancePlayed
                                width: parent.width
                                MemberCard { id: cellCard; width: parent.width; card: cell.modelData }
                            }
                        }
                    }
                }

                Column {
                    objectName: "unfilledBlock"
                    visible: (root.v.unfilled || []).length > 0
                    width: parent.width
                    spacing: 8
                    SectionLabel { title: "Незакрытые позиции"; badge: String((root.v.unfilled || []).length); colour: TeamPalette.amber }
                    Flow {
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: root.v.unfilled || []
                            PanelCard {
                                required property var modelData
                                width: root.cols.cardWidth
                                implicitHeight: 64
                                RowLayout {
                                    anchors.fill: parent
                                    spacing: 10
                                    Icon { name: "users"; size: 18; colour: TeamPalette.amber }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        KitText { role: "label"; text: modelData.role }
                                        KitText { Layout.fillWidth: true; elide: Text.ElideRight; role: "caption"; colour: Theme.textSecondary; text: modelData.order }
                                    }
                                }
                                TapArea { anchors.fill: parent; onActivated: Screens.openPage("orderCard", { orderId: modelData.taskId }) }
                            }
                        }
                    }
                }

                Column {
                    objectName: "archiveBlock"
                    visible: root.v.archive !== undefined && root.v.archive.count > 0
                    width: parent.width
                    spacing: 10
                    PressScale {
                        objectName: "archiveHeader"
                    tappable: true
                        implicitWidth: arow.implicitWidth; implicitHeight: arow.implicitHeight + 8
                        onTapped: vm.toggleArchive()
                        RowLayout {
                            id: arow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Icon { name: vm.archiveOpen ? "chevron-down" : "chevron-right"; size: 16; colour: Theme.textSecondary }
                            KitText { role: "kicker"; colour: Theme.textSecondary; text: "АРХИВ · " + (root.v.archive ? root.v.archive.count : 0) }
                            KitText { visible: text !== ""; role: "label"; styleWeight: 700; colour: TeamPalette.amber; text: root.v.archive ? root.v.archive.owedText : "" }
                        }
                    }
                    Flow {
                        visible: vm.archiveOpen
                        opacity: 0.6
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: root.v.archive ? root.v.archive.cards : []
                            MemberCard { required property var modelData; width: root.cols.cardWidth; card: modelData }
                        }
                    }
                }
            }
        }

        AccentButton {
            objectName: "addMemberButton"
            visible: !vm.loading
            anchors { right: parent.right; bottom: parent.bottom; margins: 20 }
            icon: "users"; label: "Участник"
            onTapped: personCard.openFor({})
        }
    }

    // The member's actions: "Написать" opens the direct chat; "Удалить" asks first.
    MemberChatOpener { id: memberChat; onOpened: (chatId) => Screens.openPage("chatRoom", { chatId: chatId }) }
    Popup {
        id: actions
        objectName: "memberActions"
        property var card: ({})
        modal: true
        x: (root.width - width) / 2; y: root.height - height
        width: Math.min(420, root.width)
        padding: 16
        background: DialogPanel { radius: 24 }
        contentItem: ColumnLayout {
            spacing: 8
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.alpha(Theme.textSecondary, 0.4) }
            KitText { role: "heading"; text: actions.card.actionsTitle || "" }
            HoverRow {
                objectName: "actionMessage"
                Layout.fillWidth: true; implicitHeight: 44; tappable: true
                onTapped: { const c = actions.card; actions.close(); memberChat.openMemberChat(c.id, c.name || "") }
                RowLayout { anchors.fill: parent; anchors.leftMargin: 8; spacing: 10
                    Icon { name: "message-circle"; size: 18; colour: TeamPalette.violet }
                    KitText { role: "label"; text: "Написать" } }
            }
            HoverRow {
                objectName: "actionDelete"
                Layout.fillWidth: true; implicitHeight: 44; tappable: true
                onTapped: { const id = actions.card.id; actions.close(); deleteDialog.ask(id) }
                RowLayout { anchors.fill: parent; anchors.leftMargin: 8; spacing: 10
                    Icon { name: "trash-2"; size: 18; colour: TeamPalette.red }
                    KitText { role: "label"; colour: TeamPalette.red; text: "Удалить" } }
            }
        }
    }

    Popup {
        id: overdueSheet
        objectName: "overdueSheet"
        property var card: ({})
        property var steps: []
        modal: true
        x: (root.width - width) / 2; y: root.height - height
        width: Math.min(520, root.width)
        height: Math.min(implicitHeight, root.height * 0.7)
        padding: 16
        background: DialogPanel { radius: 24 }
        contentItem: ColumnLayout {
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    KitText { role: "heading"; text: "Просрочки" }
                    KitText { role: "caption"; colour: Theme.textSecondary; text: overdueSheet.card.sheetName || "" }
                }
                RoundIconButton { icon: "x"; diameter: 30; tooltip: "Закрыть"; onTapped: overdueSheet.close() }
            }
            Repeater {
                model: overdueSheet.steps
                HoverRow {
                    required property var modelData
                    Layout.fillWidth: true; implicitHeight: 50; tappable: true
                    onTapped: { overdueSheet.close(); Screens.openPage("orderCard", { orderId: modelData.orderId }) }
                    RowLayout { anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8; spacing: 10
                        Icon { name: "alarm-clock"; size: 16; colour: TeamPalette.red }
                        ColumnLayout { Layout.fillWidth: true; spacing: 0
                            KitText { Layout.fillWidth: true; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: modelData.title }
                            KitText { Layout.fillWidth: true; elide: Text.ElideRight; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.order } }
                        KitText { role: "caption"; colour: TeamPalette.red; text: modelData.due } }
                }
            }
        }
    }

    component TotalsCard: SurfaceCard {
        objectName: "totalsCard"
        readonly property var t: root.v.totals || ({})
        implicitHeight: tcol.implicitHeight + 2 * padding
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.tint(Theme.surface, Theme.alpha(TeamPalette.violet, 0.16)) }
            GradientStop { position: 0.5; color: Theme.surface }
        }
        Column {
            id: tcol
            width: parent.width
            spacing: 6
            RowLayout {
                width: parent.width
                KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: "НАЧИСЛЕНО КОМАНДЕ" }
                ColorTag { objectName: "debtorsTag"; visible: (t.debtorsTag || "") !== ""; colour: TeamPalette.amber; text: t.debtorsTag || "" }
            }
            KitText { objectName: "accruedTotal"; role: "figure"; styleSize: 32; styleWeight: 800; text: t.accruedText || "" }
            KitText { objectName: "membersLine"; colour: Theme.textSecondary; text: t.membersLine || "" }
            RowLayout {
                width: parent.width
                spacing: 12
                Stat { caption: "Выплачено"; value: t.paidText || "" }
                VerticalDivider { Layout.fillHeight: true }
                Stat { caption: "Должникам"; value: String(t.debtors || 0) }
                VerticalDivider { Layout.fillHeight: true }
                Stat { caption: "Долг"; value: t.owedText || ""; tone: t.owedAmber ? TeamPalette.amber : Theme.textPrimary }
            }
        }
    }

    component Stat: ColumnLayout {
        property string caption
        property string value
        property color tone: Theme.textPrimary
        Layout.fillWidth: true
        spacing: 2
        KitText { role: "caption"; colour: Theme.textSecondary; text: caption }
        KitText { role: "figure"; styleSize: 18; styleWeight: 700; colour: tone; text: value }
    }

    component MemberCard: PanelCard {
        id: mc
        property var card: ({})
        objectName: "memberCard_" + card.id
        padding: 16
        implicitHeight: mcol.implicitHeight + 2 * padding
        TapArea { anchors.fill: parent; onActivated: personCard.openFor(vm.personCardInputs(mc.card.id)) }
        Column {
            id: mcol
            width: parent.width
            spacing: 10
            RowLayout {
                width: parent.width
                spacing: 12
                InitialsAvatar { name: mc.card.initials || "?"; size: 46 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    KitText { Layout.fillWidth: true; role: "label"; styleWeight: 700; elide: Text.ElideRight; text: mc.card.name || "" }
                    KitText { Layout.fillWidth: true; role: "caption"; elide: Text.ElideRight; colour: Theme.textSecondary; text: mc.card.roleLine || "" }
                }
                ColumnLayout {
                    visible: (mc.card.moneyText || "") !== ""
                    spacing: 0
                    KitText { Layout.alignment: Qt.AlignRight; role: "figure"; styleSize: 16; styleWeight: 700
                              colour: mc.card.moneyCaption === "должен" ? TeamPalette.amber : Theme.textPrimary; text: mc.card.moneyText || "" }
                    KitText { Layout.alignment: Qt.AlignRight; role: "caption"; colour: Theme.textSecondary; text: mc.card.moneyCaption || "" }
                }
                RoundIconButton { objectName: "actionsButton"; icon: "more-horizontal"; diameter: 32; tooltip: "Действия"
                                  onTapped: { actions.card = mc.card; actions.open() } }
            }
            Rectangle { visible: mc.card.showWork === true; width: parent.width; height: 1; color: Theme.hairline }
            Item {
                objectName: "workLine"
                visible: mc.card.showWork === true
                width: parent.width
                implicitHeight: wrow.implicitHeight
                RowLayout {
                    id: wrow
                    width: parent.width
                    spacing: 6
                    Icon { name: "check"; size: 14; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                    KitText { Layout.fillWidth: true; role: "caption"; elide: Text.ElideRight; colour: Theme.textSecondary; text: mc.card.workLine || "" }
                    Icon { visible: mc.card.overdueCount > 0; name: "alarm-clock"; size: 14; colour: TeamPalette.red }
                    KitText { visible: mc.card.overdueCount > 0; role: "caption"; styleWeight: 800; colour: TeamPalette.red; text: mc.card.overdueText || "" }
                    Icon { visible: mc.card.overdueCount > 0; name: "arrow-right"; size: 12; colour: TeamPalette.red }
                }
                TapHandler {
                    enabled: mc.card.overdueCount > 0
                    onTapped: { overdueSheet.card = mc.card; overdueSheet.steps = vm.overdueOf(mc.card.id); overdueSheet.open() }
                }
            }
        }
    }
}
