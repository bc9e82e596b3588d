import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Team

// "Доступ и роли": create or join a team, its members, invitations, removal,
// leaving and the switch between the own base and the team's. Two columns
// from 1000 px.
Item {
    id: root
    objectName: "teamAccessScreen"
    property bool embedded: false
    property alias screen: vm
    // Popups are no items of the page: tests reach them here.
    property alias joinDialog: joinDialog
    property alias createDialog: createDialog
    property alias inviteDialog: inviteDialog
    property alias codeDialog: codeDialog
    property alias removeDialog: removeDialog
    property alias leaveDialog: leaveDialog
    property alias jobDialog: jobDialog
    readonly property bool wide: width >= 1000
    TeamAccessScreenState {
        id: vm
        onCodeReady: (code, note) => { codeDialog.code = code; codeDialog.note = note; codeDialog.open() }
    }

    PageHeader {
        id: header
        width: parent.width
        title: "Доступ и роли"
        eyebrow: "ТАРВОЛЕН"
        embedded: root.embedded
    }

    component BaseTile: PressScale {
        id: tile
        property string title
        property string subtitle
        property bool active
        property string tileKey
        property bool busy
        signal chosen(string key)
        tappable: !active && !busy
        opacity: !active && busy ? 0.55 : 1
        implicitHeight: tileRow.implicitHeight + 24
        onTapped: chosen(tileKey)
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: tile.active ? Theme.alpha(Theme.accentColor, 0.14) : "transparent"
            border.width: 1
            border.color: tile.active ? Theme.alpha(Theme.accentColor, 0.45) : Theme.alpha(Theme.textSecondary, 0.28)
        }
        Row {
            id: tileRow
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Column {
                width: parent.width - tail.width - 10
                spacing: 2
                KitText { role: "body"; styleWeight: 700; width: parent.width; text: tile.title }
                KitText { role: "caption"; colour: Theme.textSecondary; width: parent.width; text: tile.subtitle }
            }
            Row {
                id: tail
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Icon { visible: tile.active; name: "check"; size: 18; colour: Theme.accentColor }
                KitText { visible: !tile.active; role: "label"; colour: Theme.accentColor; text: "Перейти"; elide: Text.ElideNone
                          anchors.verticalCenter: parent.verticalCenter }
                Icon { visible: !tile.active; name: "arrow-right"; size: 16; colour: Theme.accentColor; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    Component {
        id: baseBlock
        Column {
            spacing: 8
            SectionLabel { width: parent.width; title: "Активная база" }
            PanelCard {
                objectName: "baseCard"
                width: parent.width
                implicitHeight: tiles.implicitHeight + 2 * padding
                Column {
                    id: tiles
                    width: parent.width
                    spacing: 10
                    BaseTile { objectName: "ownTile"; width: parent.width; title: "Своя база"; subtitle: "Личное дело"; active: vm.ownActive; tileKey: "own"
                               busy: vm.busy; onChosen: (key) => vm.toggleWorkspace(key) }
                    BaseTile { objectName: "teamTile"; width: parent.width; title: vm.teamTitle; subtitle: vm.teamTileSubtitle; active: !vm.ownActive; tileKey: "team"
                               busy: vm.busy; onChosen: (key) => vm.toggleWorkspace(key) }
                }
            }
        }
    }

    Component {
        id: membersBlock
        Column {
            spacing: 8
            SectionLabel { width: parent.width; title: "Участники"; visible: root.wide }
            PanelCard {
                objectName: "membersCard"
                width: parent.width
                implicitHeight: membersColumn.implicitHeight + 2 * padding
                Column {
                    id: membersColumn
                    width: parent.width
                    spacing: 10
                    Row {
                        width: parent.width
                        spacing: 10
                        Column {
                            width: parent.width - countText.width - 10
                            spacing: 3
                            KitText { objectName: "teamTitle"; role: "body"; styleWeight: 700; width: parent.width; text: vm.teamTitle }
                            KitText { objectName: "myRole"; role: "caption"; colour: Theme.textSecondary; width: parent.width; text: vm.myRoleText }
                            PressScale {
                                objectName: "jobLink"
                                tappable: true
                                width: Math.min(parent.width, jobRow.implicitWidth)
                                height: jobRow.implicitHeight
                                onTapped: { jobDialog.fieldText = vm.myJobFunction; jobDialog.open() }
                                Row {
                                    id: jobRow
                                    spacing: 6
                                    KitText { objectName: "jobLinkText"; role: "caption"; width: Math.min(implicitWidth, membersColumn.width - 90)
                                              colour: vm.myJobFunction.length > 0 ? Theme.textPrimary : Theme.accentColor; text: vm.jobLinkText }
                                    Icon { name: "pencil"; size: 13; colour: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                                }
                            }
                        }
                        KitText { id: countText; objectName: "memberCount"; role: "label"; colour: Theme.textSecondary; elide: Text.ElideNone; text: vm.memberCountText }
                    }
                    KitText {
                        objectName: "loadFailedLine"
                        visible: vm.loadFailed
                        width: parent.width
                        role: "caption"; colour: TeamPalette.red; wrapMode: Text.Wrap
                        text: "Не удалось получить список участников: нет связи. Обновится при следующем открытии."
                    }
                    Repeater {
                        model: vm.members
                        Column {
                            objectName: "memberRow"
                            width: membersColumn.width
                            spacing: 10
                            SettingsDivider { width: parent.width }
                            Row {
                                width: parent.width
                                spacing: 12
                                LetterAvatar { size: 36; name: modelData.name; anchors.verticalCenter: parent.verticalCenter }
                                Column {
                                    width: parent.width - 36 - 12 - tailBox.width - 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    KitText { objectName: "memberName"; role: "body"; width: parent.width; maximumLineCount: 1; text: modelData.name }
                                    KitText { objectName: "memberRole"; role: "caption"; colour: Theme.textSecondary; width: parent.width; maximumLineCount: 1; text: modelData.roleLine }
                                }
                                Item {
                                    id: tailBox
                                    width: 34; height: 34
                                    anchors.verticalCenter: parent.verticalCenter
                                    Item {
                                        objectName: "ownerDot"
                                        visible: modelData.owner
                                        anchors.centerIn: parent
                                        width: 8; height: 8
                                        SoftShadow { colour: Theme.alpha(Theme.accentColor, 0.6); blur: 8; offsetY: 0; spreadPx: 0; radius: 4 }
                                        Rectangle { anchors.fill: parent; radius: 4; color: Theme.accentColor }
                                    }
                                    RoundIconButton {
                                        objectName: "removeButton"
                                        visible: modelData.removable
                                        anchors.centerIn: parent
                                        icon: "user-minus"; diameter: 34; tooltip: "Исключить участника"
                                        onTapped: removeDialog.ask(modelData.userId, modelData.displayName)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: actionsBlock
        Column {
            spacing: 10
            AccentButton {
                objectName: "inviteButton"
                visible: vm.canInvite
                enabled: !vm.busy
                width: root.wide ? implicitWidth : parent.width
                icon: "user-plus"; label: "Пригласить в команду"
                onTapped: inviteDialog.open()
            }
            TextButton {
                objectName: "leaveButton"
                visible: vm.canLeave
                framed: false
                anchors.horizontalCenter: root.wide ? undefined : parent.horizontalCenter
                label: "Выйти из команды"; colour: TeamPalette.red
                onTapped: leaveDialog.open()
            }
        }
    }

    ScrollView {
        id: scroll
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: availableWidth
        Column {
            id: body
            x: 14; y: 4
            width: scroll.availableWidth - 28
            spacing: 16
            KitText {
                objectName: "intro"
                width: Math.min(760, parent.width)
                role: "body"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                text: "Общая база для команды: проекты, задачи, клиенты и финансы синхронизируются между участниками. Доступ раздаётся одноразовыми кодами, данные зашифрованы ключом команды."
            }
            PanelCard {
                objectName: "cloudOffCard"
                visible: vm.view === "off"
                width: parent.width
                implicitHeight: offText.implicitHeight + 2 * padding
                KitText { id: offText; width: parent.width; role: "body"; wrapMode: Text.Wrap; text: "Облако не подключено: команда недоступна." }
            }
            Column {
                objectName: "noTeamBlock"
                visible: vm.view === "noTeam"
                width: parent.width
                spacing: 12
                TileWrap {
                    width: parent.width
                    maxTileWidth: 320
                    AccentButton { objectName: "createButton"; icon: "users"; label: "Создать команду"; enabled: !vm.busy
                                   onTapped: { createDialog.fieldText = vm.proposedTeamName(); createDialog.open() } }
                    OutlineActionButton { objectName: "joinButton"; icon: "key-round"; label: "Вступить по коду"; enabled: !vm.busy
                                          opacity: enabled ? 1 : 0.55; tappable: enabled
                                          onTapped: { joinDialog.fieldText = ""; joinDialog.open() } }
                }
                KitText {
                    width: parent.width
                    role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap
                    text: "Создаёт команду руководитель: его база становится общей. Сотрудник вступает по коду от руководителя. Второе своё устройство подключается так же: пригласите сами себя."
                }
            }
            Row {
                objectName: "teamWide"
                visible: vm.view === "team" && root.wide
                width: parent.width
                spacing: 18
                Loader { width: 420; active: parent.visible; sourceComponent: baseBlock }
                Column {
                    width: parent.width - 420 - 18
                    spacing: 16
                    Loader { width: parent.width; active: root.wide && vm.view === "team"; sourceComponent: membersBlock }
                    Loader { width: parent.width; active: root.wide && vm.view === "team"; sourceComponent: actionsBlock }
                }
            }
            Column {
                objectName: "teamNarrow"
                visible: vm.view === "team" && !root.wide
                width: parent.width
                spacing: 16
                Loader { width: parent.width; active: parent.visible; sourceComponent: baseBlock }
                Loader { width: parent.width; active: parent.visible; sourceComponent: membersBlock }
                Loader { width: parent.width; active: parent.visible; sourceComponent: actionsBlock }
            }
            Item { width: 1; height: 16 }
        }
    }

    TeamAskDialog {
        id: joinDialog
        objectName: "joinDialog"
        title: "Вступить по коду"
        fieldLabel: "Код приглашения"
        fieldHint: "TRV-XXXXX-XXXXX-XXXXX"
        upperCase: true
        text: "Внимание: рабочая база на этом устройстве заменится общей базой команды. Личное и переписка с ассистентом останутся."
        yesLabel: "Вступить"
        onAnswered: (yes, typed) => { if (yes) vm.join(typed) }
    }
    TeamAskDialog {
        id: createDialog
        objectName: "createDialog"
        title: "Новая команда"
        fieldLabel: "Название"
        yesLabel: "Создать"
        onAnswered: (yes, name) => { if (yes) vm.create(name) }
    }
    InviteRoleDialog {
        id: inviteDialog
        objectName: "inviteDialog"
        onChosen: (role) => vm.invite(role)
    }
    InviteCodeDialog {
        id: codeDialog
        objectName: "codeDialog"
        onCopyRequested: (code) => vm.copyCode(code)
        onShareRequested: (code) => vm.shareCode(code)
    }
    TeamAskDialog {
        id: removeDialog
        objectName: "removeDialog"
        property string userId
        function ask(id, name) { userId = id; title = vm.removeTitle(name); open() }
        text: "Доступ к общей базе пропадёт сразу: сервер перестанет отдавать ему данные команды. Уже полученные им данные останутся у него — это предел любой системы. Полный замок файла даст переход на персональные ключи."
        yesLabel: "Исключить"
        yesColour: TeamPalette.red
        onAnswered: (yes) => { if (yes) vm.removeMember(userId) }
    }
    TeamAskDialog {
        id: leaveDialog
        objectName: "leaveDialog"
        title: "Выйти из команды"
        text: "Доступ к общей базе пропадёт. Данные команды уйдут с этого устройства, вернётся своя база."
        yesLabel: "Выйти"
        yesColour: TeamPalette.red
        onAnswered: (yes) => { if (yes) vm.leave() }
    }
    TeamAskDialog {
        id: jobDialog
        objectName: "jobDialog"
        title: "Ваша должность"
        fieldLabel: "Кто вы по делу"
        fieldHint: "Оператор, монтажёр, бухгалтер…"
        text: "Функция в деле, отдельно от прав доступа. Её видят коллеги в команде рядом с вашим именем."
        yesLabel: "Сохранить"
        onAnswered: (yes, typed) => { if (yes) vm.saveJobFunction(typed) }
    }
}
