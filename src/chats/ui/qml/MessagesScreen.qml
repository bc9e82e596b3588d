import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Chats

// The messages section: the chats at the left, the selected conversation with
// its context panel at the right.
Item {
    id: root
    objectName: "messagesScreen"
    property int hoveredIndex: -1
    readonly property alias state: vm
    readonly property var shown: vm.shownChat
    // The panel needs the conversation to keep room for its messages beside it.
    readonly property bool panelShown: vm.hasContext && conversation.width >= 300 + 380

    MessagesScreenState {
        id: vm
        onOpenOrderRequested: (order) => Screens.openPage("orderCard", { order: order })
        onMembersChanged: if (root.wantsDialog) { root.wantsDialog = false; newChat.members = vm.members; newChat.open() }
    }
    property bool wantsDialog: false
    function showNewChatDialog() { wantsDialog = true; vm.loadMembers() }
    function showChatMenu(at, item) {
        const entries = vm.chatMenuEntries(item.id)
        const items = entries.map(e => ({ icon: e.icon, label: e.label, destructive: e.destructive, action: () => {
            if (e.key === "open") vm.selectChat(item.id)
            else if (e.key === "order") vm.openChatOrder(item.taskId)
            else if (e.key === "read") vm.markRead(item.id)
            else deleteDialog.ask(item.id, vm.deleteQuestion(item.title))
        } }))
        Overlay.showContextMenu(at, items, "Меню чата")
    }

    BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: running }

    Column {
        objectName: "messagesEmpty"
        visible: !vm.loading && vm.chatCount === 0
        anchors.centerIn: parent
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72; height: 72; radius: 36
            color: Theme.alpha(Theme.accentColor, 0.18)
            Icon { anchors.centerIn: parent; name: "message-circle"; size: 30; colour: Theme.accentBright }
        }
        KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; text: "Пока нет чатов" }
        KitText { anchors.horizontalCenter: parent.horizontalCenter; horizontalAlignment: Text.AlignHCenter; colour: Theme.textSecondary
                  text: "Чат проекта создаётся автоматически вместе с заказом.\nЛичный — кнопкой ниже, когда в Команде есть участники." }
        AccentButton { anchors.horizontalCenter: parent.horizontalCenter; icon: "message-circle-plus"; label: "Новый чат"; onTapped: root.showNewChatDialog() }
    }

    RowLayout {
        visible: !vm.loading && vm.chatCount > 0
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        PanelCard {
            objectName: "chatListCard"
            Layout.preferredWidth: 336
            Layout.fillHeight: true
            padding: 0
            ColumnLayout {
                width: 336
                height: parent ? parent.height : 0
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 14
                    spacing: 8
                    Icon { name: "message-circle"; size: 20; colour: Theme.accentBright }
                    KitText { role: "heading"; text: "Чаты" }
                    Rectangle {
                        width: countText.implicitWidth + 14; height: 20; radius: 10
                        color: Theme.alpha(Theme.accentColor, 0.18)
                        KitText { id: countText; anchors.centerIn: parent; role: "caption"; styleWeight: 700; colour: Theme.accentBright; text: String(vm.chatCount) }
                    }
                    Item { Layout.fillWidth: true }
                    RoundIconButton { objectName: "newChatButton"; diameter: 34; icon: "message-circle-plus"; tooltip: "Новый чат"; onTapped: root.showNewChatDialog() }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.hairline }
                ListView {
                    id: chatList
                    objectName: "chatList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: vm.chats
                    delegate: Rectangle {
                        id: rowItem
                        required property var modelData
                        required property int index
                        readonly property bool selected: modelData.id === root.shown.id
                        objectName: "chatRow"
                        width: chatList.width; height: 64
                        color: selected ? Theme.alpha("#6E59F0", 0.14)
                             : root.hoveredIndex === index ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03)) : "transparent"
                        border.width: selected ? 1 : 0
                        border.color: Theme.alpha("#6E59F0", 0.38)
                        radius: 12
                        // Tab, Space or Enter select the chat as a click does; the menu
                        // key or Shift+F10 open the menu a right click opens.
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        Accessible.description: modelData.previewText
                        Accessible.focusable: true
                        Accessible.onPressAction: vm.selectChat(modelData.id)
                        Keys.onPressed: (event) => {
                            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                event.accepted = true
                                vm.selectChat(modelData.id)
                            } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                                event.accepted = true
                                const p = mapToItem(null, 24, height / 2)
                                root.showChatMenu(Qt.point(p.x, p.y), modelData)
                            }
                        }
                        FocusRing { outset: 0 }
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12; anchors.rightMargin: 12
                            spacing: 10
                            ChatAvatar { type: rowItem.modelData.type; title: rowItem.modelData.title; size: 38 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                RowLayout {
                                    Layout.fillWidth: true
                                    KitText { objectName: "chatTitle"; Layout.fillWidth: true; role: "label"; elide: Text.ElideRight; maximumLineCount: 1
                                              styleWeight: rowItem.modelData.unread >= 1 ? 700 : 600; text: rowItem.modelData.title }
                                    KitText { objectName: "chatTime"; role: "caption"; colour: Theme.textSecondary; text: rowItem.modelData.timeText }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    KitText { Layout.fillWidth: true; role: "caption"; elide: Text.ElideRight; maximumLineCount: 1
                                              colour: rowItem.modelData.unread >= 1 ? Theme.textPrimary : Theme.textSecondary; text: rowItem.modelData.previewText }
                                    Rectangle {
                                        objectName: "unreadPill"
                                        visible: rowItem.modelData.unread > 0
                                        width: Math.max(20, unreadLabel.implicitWidth + 12); height: 20; radius: 10
                                        gradient: Gradient {
                                            orientation: Gradient.Horizontal
                                            GradientStop { position: 0; color: "#6457F5" }
                                            GradientStop { position: 1; color: "#9A5CF6" }
                                        }
                                        KitText { id: unreadLabel; objectName: "unreadText"; anchors.centerIn: parent; role: "caption"; styleSize: 11; styleWeight: 700; colour: "white"; text: rowItem.modelData.unreadText }
                                    }
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            onEntered: root.hoveredIndex = rowItem.index
                            onExited: if (root.hoveredIndex === rowItem.index) root.hoveredIndex = -1
                            onClicked: (mouse) => {
                                if (mouse.button === Qt.RightButton) {
                                    const p = mapToItem(null, mouse.x, mouse.y)
                                    root.showChatMenu(Qt.point(p.x, p.y), rowItem.modelData)
                                } else {
                                    vm.selectChat(rowItem.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }

        PanelCard {
            id: conversation
            objectName: "conversationCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            ColumnLayout {
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                spacing: 0
                RowLayout {
                    objectName: "conversationHeader"
                    Layout.fillWidth: true
                    Layout.margins: 14
                    spacing: 10
                    ChatAvatar { type: root.shown.type || ""; title: root.shown.title || ""; size: 34 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        KitText { objectName: "conversationTitle"; Layout.fillWidth: true; role: "heading"; elide: Text.ElideRight; maximumLineCount: 1; text: root.shown.title || "" }
                        KitText { objectName: "conversationSubtitle"; Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; elide: Text.ElideRight; maximumLineCount: 1; text: vm.headerSubtitle }
                    }
                    RoundIconButton { objectName: "headerOpenOrder"; visible: vm.showOpenOrderButton; diameter: 34; icon: "external-link"; tooltip: "Открыть заказ"
                                      onTapped: vm.openChatOrder(root.shown.taskId) }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.hairline }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0
                    Loader {
                        id: roomLoader
                        objectName: "roomLoader"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        // A new chat gets a new room.
                        property double chatId: root.shown.id !== undefined ? root.shown.id : 0
                        onChatIdChanged: { active = false; active = chatId !== 0 }
                        active: chatId !== 0
                        sourceComponent: ChatRoomPage {
                            chatId: roomLoader.chatId
                            conversationPane: true
                            hasMessageMenu: true
                            onMessageMenuRequested: (at, message) => messageMenu.showAt(at, message)
                        }
                    }
                    Rectangle { visible: root.panelShown; Layout.fillHeight: true; width: 1; color: Theme.hairline }
                    ChatContextPanel {
                        visible: root.panelShown
                        Layout.preferredWidth: 300
                        Layout.fillHeight: true
                        context: vm.context
                        canOpenOrder: !!root.shown.hasTask
                        onOpenOrder: vm.openChatOrder(root.shown.taskId)
                    }
                }
            }
        }
    }

    MessageActionsPopup {
        id: messageMenu
        onReactionChosen: (id, emoji) => vm.toggleMessageReaction(id, emoji)
    }
    NewChatSheet {
        id: newChat
        asSheet: false
        onTeamChosen: vm.startTeamChat()
        onMemberChosen: (id, name) => vm.startDirectChat(id, name)
    }
    DeleteChatDialog {
        id: deleteDialog
        onConfirmed: (id) => vm.deleteChat(id)
    }
}
