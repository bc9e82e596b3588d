import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Chats

// One chat. Inside the messages screen (`conversationPane`) it is the bare
// conversation, Enter sends and a right click asks the screen's message menu;
// on its own it draws its header and the context card, and Enter breaks the line.
Item {
    id: root
    objectName: "chatRoom"
    property double chatId: 0
    property bool conversationPane: false
    // A desktop page: the shell's bar carries the title, so the own header goes.
    property bool embedded: false
    property bool hasMessageMenu: false
    readonly property string pageTitle: vm.title
    readonly property alias room: vm
    readonly property alias list: list
    readonly property alias composer: composer
    signal messageMenuRequested(point at, var message)

    ChatRoomState { id: vm; chatId: root.chatId; embedded: root.conversationPane }

    function openStickerSheet() { stickerSheet.open() }
    function requestMessageMenu(row, at) {
        const m = vm.messageAt(row)
        if (m.type !== "system")
            root.messageMenuRequested(at, m)
    }
    function openMessageSheet(row) {
        const m = vm.messageAt(row)
        if (m.type === undefined || m.type === "system")
            return
        messageSheet.row = row
        messageSheet.open()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: root.conversationPane ? 0 : 0
        spacing: 0

        Item {
            id: header
            objectName: "roomHeader"
            visible: !root.conversationPane && !root.embedded
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 64 : 0
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12; anchors.rightMargin: 12
                spacing: 10
                RoundIconButton { objectName: "roomBack"; diameter: 38; icon: "arrow-left"; tooltip: "Назад"; onTapped: Screens.closePage() }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    KitText { objectName: "roomTitle"; Layout.fillWidth: true; role: "heading"; elide: Text.ElideRight; maximumLineCount: 1; text: vm.title }
                    KitText { visible: vm.isProject; role: "caption"; colour: Theme.textSecondary; text: "Чат проекта" }
                }
                RoundIconButton { objectName: "roomOpenOrder"; visible: vm.isProject; diameter: 38; icon: "external-link"; tooltip: "Открыть заказ"; onTapped: vm.openRoomOrder() }
            }
        }

        Loader {
            objectName: "contextCardHost"
            active: !root.conversationPane && vm.hasContext
            visible: active
            Layout.fillWidth: true
            Layout.leftMargin: 12; Layout.rightMargin: 12
            Layout.preferredHeight: item ? item.implicitHeight : 0
            sourceComponent: ChatContextCard {
                context: vm.context
                canOpenOrder: vm.context.kind === "project"
                onOpenOrder: vm.openRoomOrder()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: root.conversationPane ? 920 : 100000
            Layout.alignment: Qt.AlignHCenter

            BusyIndicator { anchors.centerIn: parent; running: vm.loading; visible: running }

            Column {
                objectName: "roomEmpty"
                visible: !vm.loading && vm.messageCount === 0
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 84; height: 84; radius: 42
                    gradient: Gradient {
                        GradientStop { position: 0; color: Theme.alpha(Theme.accentColor, 0.22) }
                        GradientStop { position: 1; color: Theme.alpha(Theme.accentColor, 0.08) }
                    }
                    Icon { anchors.centerIn: parent; name: "message-circle"; size: 34; colour: Theme.accentBright }
                }
                KitText { anchors.horizontalCenter: parent.horizontalCenter; role: "heading"; text: "Пока пусто" }
                KitText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: vm.emptyText }
            }

            ListView {
                id: list
                objectName: "messageList"
                anchors.fill: parent
                anchors.leftMargin: 14; anchors.rightMargin: 14
                visible: !vm.loading && vm.messageCount > 0
                clip: true
                spacing: 8
                header: Item { width: 1; height: 10 }
                footer: Item { width: 1; height: 10 }
                model: vm.messages
                cacheBuffer: 800
                // Rows settle their heights after they are made: the list keeps
                // to the newest message until the user moves it.
                property bool followEnd: false
                onContentHeightChanged: if (followEnd) positionViewAtEnd()
                onHeightChanged: if (followEnd) positionViewAtEnd()
                onMovementStarted: followEnd = false
                delegate: ChatBubble {
                    // A pane narrower than 560 px still wraps long messages inside it.
                    maxBubbleWidth: root.conversationPane ? Math.min(560, ListView.view.width * 0.82) : root.width * 0.74
                    onReactionToggled: (row, emoji) => vm.toggleReaction(row, emoji)
                    onLongPressed: (row) => root.openMessageSheet(row)
                    // The pane's menu where it has one, else the sheet holding opens.
                    onKeyMenuRequested: (row, at) => { if (root.hasMessageMenu) root.requestMessageMenu(row, at); else root.openMessageSheet(row) }
                    onMenuRequested: (row, at) => { if (root.hasMessageMenu) root.requestMessageMenu(row, at) }
                }
                ScrollBar.vertical: ScrollBar { }
            }
        }

        ChatComposer {
            id: composer
            room: vm
            Layout.fillWidth: true
            Layout.maximumWidth: root.conversationPane ? 920 : 100000
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 12; Layout.rightMargin: 12
            onStickersRequested: root.openStickerSheet()
        }
    }

    Connections {
        target: vm
        function onScrollToNewestRequested() { list.followEnd = true; Qt.callLater(list.positionViewAtEnd) }
        function onOpenOrderRequested(order) { Screens.openPage("orderCard", { order: order }) }
    }

    BottomSheet {
        id: stickerSheet
        objectName: "stickerSheet"
        heading: "Стикеры"
        Grid {
            columns: 4
            spacing: 6
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: ChatTexts.stickers
                PressScale {
                    required property string modelData
                    objectName: "stickerTile"
                    tappable: true
                    width: 64; height: 64
                    onTapped: { stickerSheet.close(); vm.sendSticker(modelData) }
                    Rectangle { anchors.fill: parent; radius: 16; color: Theme.glassFill; border.width: 1; border.color: Theme.glassEdge }
                    Text { anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 34; font.family: ChatTexts.emojiFamily; renderType: Text.NativeRendering }
                }
            }
        }
    }

    BottomSheet {
        id: messageSheet
        objectName: "messageSheet"
        property int row: -1
        Row {
            width: parent.width
            Repeater {
                model: ChatTexts.quickReactions
                Item {
                    required property string modelData
                    width: parent.width / 6; height: 52
                    PressScale {
                        objectName: "sheetReaction"
                        anchors.centerIn: parent
                        width: 48; height: 48
                        tappable: true
                        onTapped: { const r = messageSheet.row; messageSheet.close(); vm.toggleReaction(r, parent.modelData) }
                        Rectangle { anchors.fill: parent; radius: 24; color: Theme.glassFill }
                        Text { anchors.centerIn: parent; text: ChatTexts.glyph(parent.parent.modelData); font.pixelSize: 26; font.family: ChatTexts.emojiFamily; renderType: Text.NativeRendering }
                    }
                }
            }
        }
        TextButton {
            objectName: "sheetCopy"
            icon: "copy"; label: "Копировать"; framed: false
            onTapped: { vm.copyMessage(messageSheet.row); messageSheet.close() }
        }
    }
}
