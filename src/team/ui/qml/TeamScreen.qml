import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Team
import Tarvolen.Shell

// The team section: who works for the business, what each was accrued and
// paid, what is payable now, this month's hours, open slots and the archive;
// from 1020 px the selected member's breakdown stands on the right.
Item {
    id: root
    property alias state: vm
    readonly property bool wide: width >= 1020
    readonly property real mainWidth: wide ? flick.width - 400 : flick.width
    readonly property var v: vm.view
    readonly property bool hasPayable: v.empty !== true && v.payable !== undefined && v.payable.present === true
    readonly property bool hasOutput: v.empty !== true && v.output !== undefined && v.output.present === true

    TeamScreenState {
        id: vm
        objectName: "teamState"
        onPayoutRecorded: (text, expenseId) => Overlay.showUndoSnackBar(text, () => vm.undoPayout(expenseId))
        onNotice: (text) => Overlay.showToast(text)
    }
    PersonCardPage { id: personCard; onClosedWith: (saved) => { if (saved) vm.reload() } }
    DeleteMemberDialog { id: deleteDialog; onConfirmed: (id) => vm.deleteMember(id) }

    BusyIndicator { objectName: "teamLoading"; anchors.centerIn: parent; visible: vm.loading; running: visible }

    Flickable {
        id: flick
        objectName: "teamPage"
        visible: !vm.loading
        // The same gutters as the other sections' pages.
        anchors { fill: parent; leftMargin: 20; rightMargin: 20; topMargin: 12 }
        contentWidth: width
        contentHeight: Math.max(main.implicitHeight, detailPanel.item ? detailPanel.item.implicitHeight : 0) + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: main
            objectName: "teamMain"
            width: root.mainWidth
            spacing: 16

            SummaryCard { width: parent.width }

            Column {
                objectName: "teamEmpty"
                visible: root.v.empty === true
                width: parent.width
                spacing: 6
                topPadding: 24
                KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; text: "Никого не заведено" }
                KitText { width: Math.min(parent.width, 520); anchors.horizontalCenter: parent.horizontalCenter; horizontalAlignment: Text.AlignHCenter
                          wrapMode: Text.Wrap; colour: Theme.textSecondary
                          text: "Заведите людей, поставьте их на этапы заказов со ставкой — и здесь будет видно, кто сколько отработал и кому сколько причитается." }
            }

            MemberGroup { objectName: "staffGroup"; overline: "КОМАНДА"; caption: "постоянные"; cards: root.v.staff || [] }
            MemberGroup { objectName: "contractorGroup"; overline: "ПОДРЯД"; caption: "берём под заказ"; cards: root.v.contractors || [] }

            GridLayout {
                objectName: "moneyRow"
                readonly property bool both: root.hasPayable && root.hasOutput
                visible: root.hasPayable || root.hasOutput
                width: parent.width
                columns: both && width >= 1296 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                PayableBlock { id: payBlock; visible: root.hasPayable
                               Layout.fillWidth: true; Layout.preferredWidth: 6; Layout.alignment: Qt.AlignTop }
                OutputBlock { id: outBlock; visible: root.hasOutput
                              Layout.fillWidth: true; Layout.preferredWidth: 4; Layout.alignment: Qt.AlignTop }
            }

            Column {
                objectName: "unfilledBlock"
                visible: root.v.empty !== true && (root.v.unfilled || []).length > 0
                width: parent.width
                spacing: 10
                RowLayout {
                    KitText { role: "kicker"; colour: Theme.textSecondary; text: "НЕЗАКРЫТЫЕ ПОЗИЦИИ" }
                    KitText { role: "kicker"; colour: TeamPalette.amber; text: (root.v.unfilled || []).length }
                }
                Flow {
                    id: openFlow
                    readonly property int perLine: Math.max(1, Math.floor(width / 420))
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: root.v.unfilled || []
                        SurfaceCard {
                            required property var modelData
                            width: (openFlow.width - (openFlow.perLine - 1) * 10) / openFlow.perLine
                            implicitHeight: 56
                            padding: 12
                            RowLayout {
                                anchors.fill: parent
                                spacing: 10
                                Icon { name: "user-plus"; size: 18; colour: TeamPalette.amber }
                                KitText { role: "label"; text: modelData.role }
                                KitText { Layout.fillWidth: true; elide: Text.ElideRight; colour: Theme.alpha(Theme.textSecondary, 0.55); text: modelData.order }
                            }
                        }
                    }
                }
            }

            Column {
                objectName: "archiveBlock"
                visible: root.v.empty !== true && root.v.archive !== undefined && root.v.archive.count > 0
                width: parent.width
                spacing: 10
                PressScale {
                    objectName: "archiveHeader"
                    tappable: true
                    implicitWidth: archRow.implicitWidth; implicitHeight: archRow.implicitHeight + 8
                    onTapped: vm.toggleArchive()
                    RowLayout {
                        id: archRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Icon { name: vm.archiveOpen ? "chevron-down" : "chevron-right"; size: 16; colour: Theme.textSecondary }
                        KitText { role: "kicker"; colour: Theme.textSecondary; text: "АРХИВ · " + (root.v.archive ? root.v.archive.count : 0) }
                        KitText { visible: text !== ""; role: "label"; styleWeight: 700; colour: TeamPalette.amber; text: root.v.archive ? root.v.archive.owedText : "" }
                    }
                }
                CardGrid { visible: vm.archiveOpen; opacity: 0.6; width: parent.width; cards: root.v.archive ? root.v.archive.cards : [] }
            }
        }

        MemberChatOpener { id: memberChat; onOpened: (chatId) => Screens.openPage("chatRoom", { chatId: chatId }) }
        // Made only where it stands beside the column (from 1020 px): below
        // that the selected card carries its actions and the page shows no panel.
        Loader {
            id: detailPanel
            active: root.wide
            visible: active
            x: root.mainWidth + 20
            width: 380
            sourceComponent: MemberDetailPanel {
                detail: vm.detail
                page: flick
                onEditRequested: (id) => personCard.openFor(vm.personCardInputs(id))
                onDeleteRequested: (id) => deleteDialog.ask(id)
                onMessageRequested: (id) => memberChat.openMemberChat(id, detail.name || "")
            }
        }
    }

    component SummaryCard: SectionCard {
        id: sumCard
        objectName: "summaryCard"
        readonly property var s: root.v.summary || ({})
        readonly property bool side: width - 2 * padding >= 780
        implicitHeight: sumCol.implicitHeight + 2 * padding
        Column {
            id: sumCol
            width: parent.width
            spacing: 14
            GridLayout {
                width: parent.width
                columns: sumCard.side ? 2 : 1
                columnSpacing: 24
                rowSpacing: 14
                ColumnLayout {
                    Layout.fillWidth: true; Layout.preferredWidth: 5
                    spacing: 4
                    KitText { role: "kicker"; colour: Theme.textSecondary; text: "КОМАНДА · РАСЧЁТЫ" }
                    KitText { objectName: "summaryOwed"; visible: s.owed === true; role: "figure"; styleSize: 34; styleWeight: 800; colour: TeamPalette.amber; text: s.owedText || "" }
                    KitText { objectName: "summaryClosed"; visible: s.owed !== true; styleSize: 26; styleWeight: 700; text: "Все расчёты закрыты" }
                    KitText { objectName: "summaryLine"; Layout.fillWidth: true; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: s.line || "" }
                }
                RowLayout {
                    Layout.fillWidth: true; Layout.preferredWidth: 6
                    spacing: 12
                    Repeater {
                        model: s.figures || []
                        ColumnLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 2
                            KitText { role: "caption"; colour: Theme.textSecondary; text: modelData.caption }
                            KitText { role: "figure"; styleSize: 20; styleWeight: 700; text: modelData.value }
                        }
                    }
                }
            }
            TileWrap {
                width: parent.width
                maxTileWidth: 230
                AccentButton { objectName: "accessButton"; icon: "users"; label: "Доступ к базе"; colour: TeamPalette.accent; onTapped: Screens.openPage("access", {}) }
                AccentButton { objectName: "newPersonButton"; icon: "user-plus"; label: "Завести человека"; colour: Theme.alpha(TeamPalette.accent, 0.45)
                               onTapped: personCard.openFor({}) }
            }
        }
    }

    component MemberGroup: Column {
        id: group
        property string overline
        property string caption
        property var cards: []
        visible: root.v.empty !== true && cards.length > 0
        width: main.width
        spacing: 10
        RowLayout {
            spacing: 8
            KitText { role: "kicker"; colour: Theme.textSecondary; text: group.overline }
            KitText { role: "kicker"; text: group.cards.length }
            KitText { role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: group.caption }
        }
        CardGrid { width: parent.width; cards: group.cards }
    }

    component CardGrid: Grid {
        id: grid
        property var cards: []
        columns: Kit.columns(width, 560)
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: grid.cards
            MemberCard { required property var modelData; card: modelData; width: (grid.width - (grid.columns - 1) * 10) / grid.columns }
        }
    }

    component MemberCard: SectionCard {
        id: memberCard
        property var card: ({})
        objectName: "memberCard_" + card.id
        highlighted: card.selected === true
        tappable: true
        onTapped: vm.tapMember(card.id)
        // Below 1020 px there is no detail panel: the selected card carries its actions.
        readonly property bool showActions: !root.wide && card.selected === true
        implicitHeight: showActions ? 116 : 72
        padding: 14
        // Anchored, not laid out: a studio's cards are made on every visit.
        Item {
            id: memberLine
            width: parent.width
            height: 44
            LetterAvatar { id: cardAvatar; anchors.verticalCenter: parent.verticalCenter; name: card.name; size: 36 }
            Column {
                anchors { left: cardAvatar.right; leftMargin: 12; right: cardMoney.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 2
                KitText { width: parent.width; role: "label"; elide: Text.ElideRight; text: card.name }
                Row {
                    width: parent.width
                    KitText { role: "caption"; text: card.role }
                    KitText { width: parent.width - x; role: "caption"; elide: Text.ElideRight; colour: Theme.alpha(Theme.textSecondary, 0.55); text: card.rest }
                }
            }
            Column {
                id: cardMoney
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: 128
                Icon { visible: card.moneyKind === "closed"; anchors.right: parent.right; name: "check"; size: 18; colour: TeamPalette.green }
                KitText { visible: card.moneyText !== ""; anchors.right: parent.right; width: Math.min(implicitWidth, parent.width); role: "figure"; styleSize: 17; styleWeight: 700
                          colour: card.moneyKind === "debt" ? TeamPalette.amber : TeamPalette.green; text: card.moneyText }
                KitText { anchors.right: parent.right; width: Math.min(implicitWidth, parent.width); role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55); text: card.moneyCaption }
            }
        }
        // Made only on the card that shows them: every card carrying three hidden buttons slowed each visit.
        Loader {
            active: memberCard.showActions
            visible: active
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 36
            sourceComponent: RowLayout {
                spacing: 4
                TextButton { objectName: "messageMember@row"; icon: "message-circle"; label: "Написать"; framed: false; onTapped: memberChat.openMemberChat(memberCard.card.id, memberCard.card.name || "") }
                TextButton { objectName: "editMember@row"; icon: "pencil"; label: "Править"; framed: false; onTapped: personCard.openFor(vm.personCardInputs(memberCard.card.id)) }
                Item { Layout.fillWidth: true }
                TextButton { objectName: "deleteMember@row"; icon: "trash-2"; label: "Удалить"; colour: TeamPalette.red; framed: false; onTapped: deleteDialog.ask(memberCard.card.id) }
            }
        }
    }

    component PositionList: WindowedList {
        page: flick
        rowHeight: 52
        rowSpacing: 8
        delegate: PositionRow {}
    }

    component PositionRow: Rectangle {
        id: prow
        required property var row
        objectName: "position_" + row.index
        readonly property bool hovered: hover.hovered
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: 52
        radius: 12
        color: hovered ? (Theme.dark ? Theme.alpha("white", 0.04) : Theme.alpha("black", 0.03)) : "transparent"
        HoverHandler { id: hover }
        TapArea { anchors.fill: parent; onActivated: vm.selectMember(prow.row.memberId) }
        RowLayout {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            spacing: 10
            LetterAvatar { name: prow.row.name || ""; size: 26 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                KitText { Layout.fillWidth: true; role: "label"; elide: Text.ElideRight; text: prow.row.name || "" }
                Row {
                    Layout.fillWidth: true
                    KitText { role: "caption"; text: prow.row.title || "" }
                    KitText { width: parent.width - x; role: "caption"; elide: Text.ElideRight; colour: Theme.alpha(Theme.textSecondary, 0.55); text: prow.row.meta || "" }
                }
            }
            PayPill { visible: prow.row.payable === true && vm.canEditFinances; shown: prow.hovered; onTapped: vm.payout(prow.row.index) }
            KitText { role: "figure"; styleSize: 16; styleWeight: 700; colour: prow.row.payable ? TeamPalette.amber : Theme.textPrimary; text: prow.row.amountText || "" }
        }
    }

    component PayableBlock: SectionCard {
        readonly property var p: root.v.payable || ({})
        implicitHeight: payCol.implicitHeight + 2 * padding
        Column {
            id: payCol
            width: parent.width
            spacing: 8
            RowLayout {
                width: parent.width
                spacing: 8
                KitText { role: "kicker"; colour: Theme.textSecondary; text: "К РАСЧЁТУ" }
                KitText { visible: text !== ""; role: "label"; styleWeight: 700; colour: TeamPalette.amber; text: p.sumText || "" }
                Item { Layout.fillWidth: true }
                KitText { role: "caption"; colour: Theme.textSecondary; text: p.rightText || "" }
            }
            PositionList { objectName: "payableRows"; model: vm.payableRows }
            KitText { visible: vm.payableRows.count === 0; width: parent.width; wrapMode: Text.Wrap; colour: Theme.textSecondary
                      text: "Всё, что сдано, оплачено. Остальное ждёт закрытия заказов." }
            PressScale {
                objectName: "inWorkLine"
                visible: (p.inWorkCount || 0) > 0
                tappable: p.inWorkTappable === true
                implicitWidth: inRow.implicitWidth; implicitHeight: inRow.implicitHeight + 8
                onTapped: vm.toggleInWork()
                RowLayout {
                    id: inRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Icon { visible: p.inWorkTappable === true; name: vm.inWorkOpen ? "chevron-down" : "chevron-right"; size: 14; colour: Theme.textSecondary }
                    KitText { role: "kicker"; colour: Theme.textSecondary; text: p.inWorkLine || "" }
                }
            }
            PositionList { objectName: "inWorkRows"; model: vm.inWorkRows }
        }
    }

    component OutputBlock: SectionCard {
        readonly property var o: root.v.output || ({})
        implicitHeight: outCol.implicitHeight + 2 * padding
        Column {
            id: outCol
            width: parent.width
            spacing: 12
            RowLayout {
                width: parent.width
                KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: "ВЫРАБОТКА" }
                KitText { role: "caption"; colour: Theme.textSecondary; text: o.totalText || "" }
            }
            RankedBarList { objectName: "outputList"; width: parent.width; maxRows: 5; items: o.items || [] }
        }
    }
}
