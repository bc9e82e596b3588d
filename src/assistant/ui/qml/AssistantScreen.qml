import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Shell
import Tarvolen.Settings
import Tarvolen.Assistant

// The conversation with the assistant above, the strips that wait for a
// decision between, the input bar below.
Item {
    id: root
    property alias model: vm
    // Set when the focus should come back to the input once it takes keys again.
    property bool focusInputPending: false
    function focusInput() {
        if (field.enabled)
            field.forceActiveFocus(Qt.TabFocusReason)
        else
            focusInputPending = true
    }
    readonly property var st: vm.state
    // The strips keep the wide inset on the thumb's side.
    readonly property bool rightHanded: NavHandedness.rightHanded
    AssistantScreenModel { id: vm }

    Connections {
        target: vm
        function onPageRequested(key, properties) { Screens.openPage(key, properties) }
        function onClearChatAsked() { clearDialog.open() }
        function onInputFocusRequested() {
            field.cursorPosition = field.text.length
            field.forceActiveFocus()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 12
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                objectName: "historySpinner"
                anchors.centerIn: parent
                running: vm.loadingHistory; visible: vm.loadingHistory
            }
            ListView {
                id: list
                objectName: "messageList"
                anchors.fill: parent
                visible: !vm.loadingHistory && !vm.conversationEmpty
                clip: true
                verticalLayoutDirection: ListView.BottomToTop
                topMargin: 12; bottomMargin: 8
                model: vm.messages
                boundsBehavior: Flickable.StopAtBounds
                delegate: ChatMessageDelegate {
                    x: 14
                    listWidth: list.width - 28
                    onOpenOrder: (id) => vm.openOrder(id)
                    onOpenClient: (id) => vm.openClient(id)
                }
                ScrollBar.vertical: ScrollBar { id: scrollBar; onPressedChanged: if (pressed) list.followNewest = false }
                // The list opens at the newest message and brings each new one
                // into view; while the rows just made settle their heights (and
                // when the strips below take room) it keeps the newest in view.
                // A drag, a flick or the scroll bar ends that.
                property bool followNewest: true
                function showNewest() {
                    followNewest = true
                    settling.restart()
                    Qt.callLater(list.positionViewAtBeginning)
                }
                Timer { id: settling; interval: 800; onTriggered: list.followNewest = false }
                onVisibleChanged: if (visible) showNewest()
                // The history may be read before the view is made.
                Component.onCompleted: showNewest()
                onContentHeightChanged: if (followNewest && !moving) positionViewAtBeginning()
                onHeightChanged: if (followNewest && !moving) positionViewAtBeginning()
                onMovementStarted: followNewest = false
                Connections {
                    target: vm.messages
                    function onModelReset() { list.showNewest() }
                    function onRowsInserted(parent, first) { if (first === 0) list.showNewest() }
                }
            }
            // The assistant's home comes with its own part.
            Loader {
                objectName: "homeSlot"
                anchors.fill: parent
                active: !vm.loadingHistory && vm.conversationEmpty && Screens.has("assistantHome")
                source: active ? Screens.urlFor("assistantHome") : ""
                onLoaded: item.screenModel = vm
            }
        }

        // Built only while a message is in work: its seconds count from then.
        Loader {
            objectName: "thinkingSlot"
            active: root.st.busy
            visible: active
            Layout.leftMargin: 14
            Layout.topMargin: 4; Layout.bottomMargin: 6
            sourceComponent: ThinkingBubble { objectName: "thinkingBubble" }
        }

        StaggeredEntrance {
            objectName: "draftStrip"
            // The draft is read before it is confirmed: the cat keeps off the card and its buttons.
            readonly property bool mascotKeepsOff: true
            visible: vm.showDraft
            Layout.fillWidth: true
            Layout.leftMargin: root.rightHanded ? 14 : 58
            Layout.rightMargin: root.rightHanded ? 58 : 14
            Layout.topMargin: 2; Layout.bottomMargin: 6
            implicitHeight: draftColumn.implicitHeight
            index: 0
            ColumnLayout {
                id: draftColumn
                width: parent.width
                spacing: 10
                DraftOrderCard {
                    objectName: "draftCard"
                    Layout.fillWidth: true
                    // Read once per change of the draft, not once per field.
                    readonly property var card: root.st.draftCard
                    client: card.client || ""
                    amount: card.amount || ""
                    start: card.start || ""
                    deadline: card.deadline || ""
                    prepay: card.prepay || ""
                    note: card.note || ""
                    TapHandler { onTapped: root.st.showDraftDetails() }
                }
                DraftDecisionRow {
                    objectName: "draftDecision"
                    Layout.fillWidth: true
                    // The pressed button goes with the draft: the keys go back to the input.
                    onConfirmTapped: { root.st.confirmDraft(); root.focusInput() }
                    onEditTapped: root.st.editDraft()
                    onCancelTapped: { root.st.cancelDraft(); root.focusInput() }
                }
            }
        }

        StaggeredEntrance {
            objectName: "confirmationStrip"
            visible: vm.showConfirmation
            Layout.fillWidth: true
            Layout.leftMargin: root.rightHanded ? 14 : 58
            Layout.rightMargin: root.rightHanded ? 58 : 14
            Layout.topMargin: 2; Layout.bottomMargin: 6
            implicitHeight: confirmation.implicitHeight
            index: 0
            ConfirmationCard {
                id: confirmation
                width: parent.width
                question: root.st.confirmationQuestion
                details: root.st.confirmationDetails
                confirmLabel: root.st.confirmationLabel
                destructive: root.st.confirmationDestructive
                onConfirmTapped: root.st.confirmPending()
                onCancelTapped: root.st.cancelPending()
            }
        }
        UndoStrip {
            objectName: "undoStrip"
            visible: vm.showUndo
            Layout.fillWidth: true
            Layout.leftMargin: root.rightHanded ? 14 : 58
            Layout.rightMargin: root.rightHanded ? 58 : 14
            Layout.topMargin: 2; Layout.bottomMargin: 6
            text: root.st.undoText
            onUndoTapped: root.st.runUndo()
        }
        // The order's own view, from the orders section through the registry.
        StaggeredEntrance {
            id: paymentStrip
            objectName: "paymentStrip"
            visible: vm.showPaymentPrompt && Screens.has("orderPaymentPrompt")
            Layout.fillWidth: true
            Layout.leftMargin: root.rightHanded ? 14 : 58
            Layout.rightMargin: root.rightHanded ? 58 : 14
            Layout.topMargin: 2; Layout.bottomMargin: 6
            implicitHeight: paymentLoader.item ? paymentLoader.item.implicitHeight : 0
            index: 0
            Loader {
                id: paymentLoader
                objectName: "paymentPromptSlot"
                width: parent.width
                // A new question starts the card afresh, in its choice step.
                active: paymentStrip.visible
                source: active ? Screens.urlFor("orderPaymentPrompt") : ""
                onLoaded: {
                    item.title = Qt.binding(() => root.st.paymentPrompt.title || "")
                    item.rest = Qt.binding(() => root.st.paymentPrompt.rest || 0)
                    item.income = Qt.binding(() => root.st.paymentPrompt.income || 0)
                }
            }
            Connections {
                target: paymentLoader.item
                ignoreUnknownSignals: true
                function onPaidFull() { root.st.markRemainderReceived() }
                function onPartial(amount) { root.st.recordPartialPayment(amount) }
                function onLater() { root.st.dismissPaymentPrompt() }
            }
        }
        CreatedOrderActions {
            objectName: "createdOrderActions"
            visible: vm.showCreatedOrder
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            onOpenTapped: vm.openCreatedOrder()
            onSendTapped: vm.sendToClient()
            onExpenseTapped: vm.addExpenseToCreatedOrder()
        }

        // The dictation panel, above the input bar while a recording shows.
        Loader {
            objectName: "dictationPanelSlot"
            Layout.fillWidth: true
            Layout.leftMargin: 14; Layout.rightMargin: 14; Layout.bottomMargin: 8
            // Built once and shown while a recording shows: the first press opens it at once.
            active: Screens.has("assistantDictationPanel")
            visible: active && root.st.voice.panelVisible
            source: active ? Screens.urlFor("assistantDictationPanel") : ""
            onLoaded: item.voice = Qt.binding(() => root.st.voice)
        }
        // The photo texts waiting for the next message.
        ListView {
            id: chipStrip
            objectName: "attachmentStrip"
            visible: count > 0
            Layout.fillWidth: true
            Layout.leftMargin: 14; Layout.rightMargin: 14
            Layout.topMargin: 4; Layout.bottomMargin: 2
            implicitHeight: 34
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: vm.attach.chips
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "attachmentChip_" + index
                height: 34
                width: chipRow.implicitWidth + 12
                radius: 17
                color: Theme.inputFill
                border.width: 1; border.color: Theme.glassEdge
                Row {
                    id: chipRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    Icon { anchors.verticalCenter: parent.verticalCenter; name: "image"; size: 15; colour: Theme.accentBright }
                    Item { width: 7; height: 1 }
                    KitText { anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: modelData.label }
                    Item { width: 3; height: 1 }
                    KitText { anchors.verticalCenter: parent.verticalCenter; role: "caption"; colour: Theme.textSecondary; text: modelData.count }
                    PressScale {
                        objectName: "removeChip"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30; height: 30
                        tappable: true
                        onTapped: vm.attach.removeChip(index)
                        Icon { anchors.centerIn: parent; name: "x"; size: 14; colour: Theme.textSecondary }
                    }
                }
            }
        }
        RowLayout {
            objectName: "inputBar"
            Layout.fillWidth: true
            Layout.leftMargin: 14; Layout.rightMargin: 14
            spacing: 8
            Loader {
                objectName: "wakeSlot"
                Layout.alignment: Qt.AlignBottom
                active: Screens.has("assistantWakeToggle")
                // A bar this narrow (the narrow shell only) leaves the ear to the assistant's «Ещё» menu, which has
                // the same switch, so the field keeps room for its hint's words.
                visible: active && parent.width >= 330
                source: active ? Screens.urlFor("assistantWakeToggle") : ""
                onLoaded: item.voice = Qt.binding(() => root.st.voice)
            }
            Rectangle {
                objectName: "inputBox"
                // The tour's mark of the message input.
                Item { objectName: "coach_input"; anchors.fill: parent }
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                implicitHeight: Math.min(150, Math.max(48, scroller.implicitHeight + 4))
                radius: 24
                color: Theme.inputFill
                border.width: 1
                border.color: field.activeFocus ? Theme.alpha(Theme.accentColor, 0.6) : Theme.glassEdge
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 10
                    spacing: 6
                    Loader {
                        objectName: "attachSlot"
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 10
                        active: Screens.has("assistantAttach")
                        visible: active
                        source: active ? Screens.urlFor("assistantAttach") : ""
                        onLoaded: item.screenModel = vm
                    }
                    ScrollView {
                        id: scroller
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        implicitHeight: Math.min(field.implicitHeight, field.lineHeightPx * 6 + field.topPadding + field.bottomPadding)
                        TextArea {
                            id: field
                            objectName: "assistantField"
                            onEnabledChanged: if (enabled && root.focusInputPending) { root.focusInputPending = false; forceActiveFocus(Qt.TabFocusReason) }
                            Accessible.name: placeholderText
                            readonly property real lineHeightPx: TextStyles.lineHeightPx("body") > 0 ? TextStyles.lineHeightPx("body") : 20
                            text: root.st.inputText
                            onTextChanged: if (text !== root.st.inputText) root.st.inputText = text
                            enabled: vm.inputEnabled
                            placeholderText: vm.inputHint
                            placeholderTextColor: Theme.textSecondary
                            color: Theme.textPrimary
                            wrapMode: TextEdit.Wrap
                            font: TextStyles.font("body")
                            background: null
                            topPadding: 12; bottomPadding: 12; leftPadding: 0; rightPadding: 0
                            // A narrow window wraps the hint onto a second line rather than cut it.
                            Component.onCompleted: {
                                for (let i = 0; i < children.length; ++i)
                                    if (children[i].toString().startsWith("QQuickPlaceholderText"))
                                        children[i].wrapMode = Text.WordWrap
                            }
                            Keys.onPressed: (event) => {
                                if (vm.keyPressed(event.key, event.modifiers, event.isAutoRepeat))
                                    event.accepted = true
                            }
                        }
                    }
                    Loader {
                        objectName: "micSlot"
                        active: Screens.has("assistantMic")
                        visible: active
                        source: active ? Screens.urlFor("assistantMic") : ""
                        onLoaded: item.voice = Qt.binding(() => root.st.voice)
                    }
                }
            }
            PressScale {
                id: sendButton
                objectName: "sendButton"
                accessibleName: "Отправить"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 48; implicitHeight: 48
                tappable: true
                opacity: vm.inputEnabled ? 1 : 0.45
                Behavior on opacity { NumberAnimation { duration: 140 } }
                onTapped: vm.sendTapped()
                Rectangle {
                    anchors.fill: parent
                    radius: 24
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#6457F5" }
                        GradientStop { position: 1; color: "#9A5CF6" }
                    }
                }
                Icon { anchors.centerIn: parent; name: "send"; size: 20; colour: "white" }
            }
        }
    }

    Connections {
        target: root.st
        function onDraftDetailsRequested() { draftSheet.openWith(root.st.draftSheetRows) }
    }
    DraftDetailsSheet {
        id: draftSheet
        objectName: "draftSheet"
        parent: T.Overlay.overlay
    }

    ClearChatDialog {
        id: clearDialog
        objectName: "clearChatDialog"
        parent: T.Overlay.overlay
        onAnswered: (yes) => vm.clearAnswered(yes)
    }
}
