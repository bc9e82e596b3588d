import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Chats

// The chats of the narrow layout under the shell's own page header.
Item {
    id: root
    objectName: "chatListPane"
    readonly property alias state: vm
    property bool wantsSheet: false

    ChatListPaneState {
        id: vm
        onMembersChanged: if (root.wantsSheet) { root.wantsSheet = false; sheet.members = vm.members; sheet.open() }
        onChatOpened: (id) => Screens.openPage("chatRoom", { chatId: id })
    }
    Connections {
        target: Screens
        function onPageClosed(key) { if (key === "chatRoom") vm.loadChatList() }
    }
    function openNewChatSheet() { wantsSheet = true; vm.loadMembers() }

    BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: running }

    Column {
        objectName: "paneEmpty"
        visible: !vm.loading && vm.chatCount === 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60; height: 60; radius: 30; color: Theme.accentColor
            Icon { anchors.centerIn: parent; name: "message-circle"; size: 26; colour: "white" }
        }
        KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; text: "Пока нет чатов" }
        KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; colour: Theme.textSecondary
                  text: "Чат проекта создаётся автоматически вместе с заказом. Личный чат — из карточки участника в Команде или кнопкой «Новый чат»." }
    }

    ListView {
        id: list
        objectName: "paneList"
        visible: !vm.loading && vm.chatCount > 0
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        width: Math.min(parent.width, 1040)
        spacing: 10
        topMargin: 8
        bottomMargin: 96
        clip: true
        model: vm.chats
        header: Item {
            width: list.width; height: 40
            SectionLabel { anchors.verticalCenter: parent.verticalCenter; title: "Чаты"; badge: String(vm.chatCount); colour: "#6E59F0" }
        }
        delegate: StaggeredEntrance {
            id: entry
            required property var modelData
            required index
            objectName: "paneRow"
            animated: index < 8
            width: list.width
            height: 74
            PanelCard {
                id: rowCard
                objectName: "paneCard"
                anchors.fill: parent
                padding: 12
                // Tab, Space or Enter open the chat as a tap does; the menu key or
                // Shift+F10 asks to delete it as holding does.
                function openChat() { Screens.openPage("chatRoom", { chatId: entry.modelData.id }) }
                function askDelete() { deleteDialog.ask(entry.modelData.id, vm.deleteQuestion(entry.modelData.title)) }
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: entry.modelData.title
                Accessible.description: entry.modelData.previewText
                Accessible.focusable: true
                Accessible.onPressAction: openChat()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        openChat()
                    } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                        event.accepted = true
                        askDelete()
                    }
                }
                // On the card itself: its content area sizes the card.
                FocusRing { parent: rowCard }
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    ChatAvatar { type: entry.modelData.type; title: entry.modelData.title; size: 46; square: true }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { objectName: "paneTitle"; Layout.fillWidth: true; role: "heading"; styleSize: 15; elide: Text.ElideRight; maximumLineCount: 1; text: entry.modelData.title }
                            KitText { role: "caption"; colour: Theme.textSecondary; text: entry.modelData.timeText }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { objectName: "panePreview"; Layout.fillWidth: true; role: "label"; elide: Text.ElideRight; maximumLineCount: 1
                                      colour: entry.modelData.unread < 1 ? Theme.textSecondary : Theme.textPrimary; text: entry.modelData.previewText }
                            Rectangle {
                                objectName: "paneUnread"
                                visible: entry.modelData.unread > 0
                                width: Math.max(20, paneUnreadText.implicitWidth + 12); height: 20; radius: 10
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0; color: "#6457F5" }
                                    GradientStop { position: 1; color: "#9A5CF6" }
                                }
                                KitText { id: paneUnreadText; objectName: "paneUnreadText"; anchors.centerIn: parent; role: "caption"; styleSize: 11; styleWeight: 700; colour: "white"; text: entry.modelData.unreadText }
                            }
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: rowCard.openChat()
                    onPressAndHold: rowCard.askDelete()
                }
            }
        }
    }

    AccentButton {
        objectName: "newChatFab"
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 20
        icon: "message-circle-plus"; label: "Новый чат"
        onTapped: root.openNewChatSheet()
    }

    NewChatSheet {
        id: sheet
        asSheet: true
        onTeamChosen: vm.startTeamChat()
        onMemberChosen: (id, name) => vm.startDirectChat(id, name)
    }
    DeleteChatDialog {
        id: deleteDialog
        onConfirmed: (id) => vm.deleteChat(id)
    }
}
