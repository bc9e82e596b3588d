import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Shell

// The order card: header, details, dates, location, links, stages and
// payments, in one column or, from 1100 px, in three. Money and work time
// come from their subsystems; team and findings hold their place with an honest note.
Item {
    id: root
    // The order row the card starts from (copied once by the state).
    property var order: ({})
    property alias state: card
    // In the desktop shell's side panel the shell's bar carries title and back.
    property bool embedded: false
    // The money screens' block brings the order's expenses with it.
    readonly property bool wide: width >= 1100
    // In the desktop side panel the shell's bar shows this title.
    readonly property string pageTitle: card.pageTitle
    signal closed()

    OrderCardState { id: card; objectName: "cardState"; order: root.order }
    ProjectChatOpener { id: projectChat; onOpened: (chatId) => Screens.openPage("chatRoom", { chatId: chatId }) }

    Connections {
        target: card
        function onCloseRequested() { root.closed() }
        function onOpenClientRequested(client) { Screens.openPage("clientCard", { client: client }) }
        function onClientChoicesReady(clients, canUnlink) { clientSheet.show(clients, canUnlink) }
        function onMemberChoicesReady(stageIndex, members, allowClear) { memberSheet.show(stageIndex, members, allowClear) }
        function onTeamMemberChoicesReady(members, allowClear) { memberSheet.show(-1, members, allowClear) }
        function onPaymentSaved() { paymentEditor.close() }
        function onPaymentError(text) { paymentEditor.error = text }
    }

    function optionsMenu(item, column) {
        const opts = card.optionsFor(column)
        const items = []
        for (let i = 0; i < opts.length; ++i) {
            const o = opts[i]
            items.push({ icon: o.current ? "check" : "circle", label: o.label,
                         action: () => column === "status" ? card.setStatus(o.label) : card.pickOption(column, o.label) })
        }
        const p = item.mapToItem(null, 0, item.height)
        Overlay.showContextMenu(Qt.point(p.x, p.y), items)
    }
    // The status tag and the details' pickers: the sheet of options.
    function pickOption(column) {
        const picker = card.openPicker(column)
        if (picker.options === undefined)
            return
        optionSheet.column = column
        optionSheet.show(picker)
    }
    // A money field without the finance right answers with the notice, no editor.
    function editMoney(column) {
        if (card.mayEdit(column))
            textEditor.edit(column, card.editorTitle(column), card.order[column] || "")
    }
    function runDetail(item, action, label, value, missing) {
        if (action.startsWith("edit:")) {
            if (card.mayEdit(action.substring(5)))
                textEditor.edit(action.substring(5), card.editorTitle(action.substring(5)), missing ? "" : value)
        }
        else if (action === "client")
            card.loadClientChoices()
        else
            pickOption(action)
    }

    PageHeader {
        id: header
        objectName: "pageHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        eyebrow: "ЗАКАЗ"
        title: card.pageTitle
        fitTitle: true
        canGoBack: true
        embedded: root.embedded
        onBack: { root.closed() }
        RoundIconButton { objectName: "projectChatButton"; icon: "message-circle"; diameter: 42; tooltip: "Чат проекта"; onTapped: projectChat.openProjectChat(card.orderId, card.order.title || "") }
        RoundIconButton { id: statusButton; objectName: "statusMenu"; icon: "flag"; diameter: 42; tooltip: "Сменить статус"; onTapped: root.optionsMenu(statusButton, "status") }
        RoundIconButton { objectName: "trashButton"; icon: "trash-2"; diameter: 42; tooltip: "Удалить заказ"; onTapped: trashConfirm.open() }
    }

    BusyIndicator { anchors.centerIn: parent; visible: card.loading; running: visible }

    Flickable {
        id: flick
        objectName: "scroll"
        visible: !card.loading
        // The header's title reaches a little below the header's box.
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 8; bottom: parent.bottom }
        contentWidth: width
        contentHeight: (layout.item ? layout.item.implicitHeight : 0) + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        // Only the layout in use is built, so each block exists once.
        Loader {
            id: layout
            x: 20; y: 8
            width: flick.width - 40
            sourceComponent: root.wide ? threeColumns : oneColumn
        }
    }

    Component {
        id: oneColumn
        ColumnLayout {
            width: flick.width - 40
            spacing: 14
            HeaderCard { withTitle: true }
            FindingsSlot { }
            DetailsCard { }
            DatesBlock { }
            LocationBlock { }
            TeamSlot {}
            LinksBlock { }
            StagesBlock { }
            MoneySlot {}
            PaymentsBlock { }
            TimeSlot {}
            OpenClientButton { Layout.fillWidth: true }
        }
    }

    Component {
        id: threeColumns
        ColumnLayout {
            spacing: 14
            HeaderCard { withTitle: false }
            FindingsSlot { }
            // Three columns 5 : 6 : 5, top-aligned. Each column is a layout of
            // its own under a plain row, so a block that grows after loading
            // (the money block) pushes the blocks under it down.
            Row {
                id: columns
                objectName: "threeColumns"
                Layout.fillWidth: true
                spacing: 16
                readonly property real unit: Math.max(0, width - 2 * spacing) / 16
                ColumnLayout {
                    objectName: "orderColumn"
                    width: columns.unit * 5
                    spacing: 14
                    ColumnCaption { text: "ЗАКАЗ" }
                    DetailsCard { }
                    DatesBlock { }
                    LocationBlock { }
                    OpenClientButton { }
                }
                ColumnLayout {
                    objectName: "businessColumn"
                    width: columns.unit * 6
                    spacing: 14
                    ColumnCaption { text: "ДЕЛО" }
                    TeamSlot {}
                    LinksBlock { }
                    StagesBlock { }
                        }
                ColumnLayout {
                    objectName: "moneyColumn"
                    width: columns.unit * 5
                    spacing: 14
                    ColumnCaption { text: "ДЕНЬГИ И ВРЕМЯ" }
                    MoneySlot {}
                    PaymentsBlock { }
                    TimeSlot {}
                }
            }
        }
    }

    // ---------------------------------------------------------------- dialogs

    ConfirmDialog {
        id: trashConfirm
        objectName: "trashDialog"
        title: "Удалить заказ?"
        text: "Заказ со всеми расходами и командой переедет в Корзину. Оттуда его можно вернуть в любой момент."
        onAnswered: (yes) => { if (yes) card.trash() }
    }

    ConfirmDialog {
        id: paymentConfirm
        objectName: "paymentDeleteDialog"
        property double paymentId: 0
        title: "Удалить платёж?"
        onAnswered: (yes) => { if (yes) card.paymentDelete(paymentId) }
        function ask(view, id) {
            paymentId = id
            text = view.kindLabel + " на " + view.amountText + " исчезнет из учёта."
            open()
        }
    }

    // A one-field editor for the text columns.
    Popup {
        id: textEditor
        objectName: "textEditor"
        property string column
        property string label
        modal: true
        x: (root.width - width) / 2; y: Math.max(40, (root.height - height) / 3)
        width: Math.min(460, root.width - 40)
        padding: 22
        background: DialogPanel { }
        property bool multiLine: false
        property string hint: ""
        // "link": the text is a new link, not a column.
        property string purpose: ""
        function edit(col, lab, value) {
            purpose = ""; hint = ""
            column = col; label = lab
            multiLine = card.editorMultiLine(col)
            field.text = value
            area.text = value
            open()
            if (multiLine) area.forceActiveFocus(); else field.forceActiveFocus()
        }
        function prompt(what, lab, placeholder) {
            purpose = what; column = ""; label = lab; hint = placeholder
            multiLine = false
            field.text = ""
            open()
            field.forceActiveFocus()
        }
        function save() {
            if (purpose === "link") card.linkAdd(field.text)
            else card.editField(column, multiLine ? area.text : field.text)
            close()
        }
        contentItem: ColumnLayout {
            spacing: 14
            KitText { role: "heading"; text: textEditor.label }
            TextField {
                id: field
                objectName: "editorField"
                Layout.fillWidth: true
                placeholderText: textEditor.hint
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                color: Theme.textPrimary
                font: TextStyles.font("body", 0, 0)
                background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge; implicitHeight: 44 }
                visible: !textEditor.multiLine
                onAccepted: textEditor.save()
            }
            // The details and the description run to several lines.
            ScrollView {
                visible: textEditor.multiLine
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(240, Math.max(120, area.implicitHeight))
                TextArea {
                    id: area
                    objectName: "editorArea"
                    wrapMode: TextEdit.Wrap
                    color: Theme.textPrimary
                    font: TextStyles.font("body", 0, 0)
                    background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                TextButton { objectName: "editorCancel"; label: "Отмена"; onTapped: textEditor.close() }
                AccentButton { objectName: "editorSave"; label: "Сохранить"; onTapped: textEditor.save() }
            }
        }
    }

    // The client picker.
    Popup {
        id: clientSheet
        objectName: "clientSheet"
        property var clients: []
        property bool canUnlink: false
        modal: true
        x: (root.width - width) / 2; y: 60
        width: Math.min(420, root.width - 40)
        height: Math.min(root.height - 120, 80 + (clients.length + (canUnlink ? 1 : 0)) * 58)
        padding: 16
        background: DialogPanel { }
        function show(list, unlink) { clients = list; canUnlink = unlink; open() }
        contentItem: ColumnLayout {
            spacing: 8
            KitText { role: "heading"; text: "Клиент заказа" }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true
                clip: true
                spacing: 6
                // "Отвязать клиента" heads the list while a client is linked.
                header: Item {
                    width: ListView.view.width
                    height: clientSheet.canUnlink ? 58 : 0
                    visible: clientSheet.canUnlink
                    HoverRow {
                        objectName: "clientUnlink"
                        width: parent.width; height: 52; tappable: true
                        onTapped: { card.setClient(0, ""); clientSheet.close() }
                        RowLayout {
                            anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                            spacing: 10
                            Icon { name: "x"; size: 16; colour: Theme.dangerColor }
                            KitText { Layout.fillWidth: true; role: "label"; colour: Theme.dangerColor; text: "Отвязать клиента" }
                        }
                    }
                }
                model: clientSheet.clients
                delegate: Rectangle {
                    id: clientRow
                    required property var modelData
                    objectName: "clientChoice"
                    width: ListView.view.width
                    implicitHeight: Math.max(52, rowText.implicitHeight + 16)
                    radius: 12
                    color: Theme.inputFill
                    border.width: 1; border.color: Theme.glassEdge
                    // Tab, Space or Enter and a screen reader run it as the tap does.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: clientRow.modelData.name
                    Accessible.onPressAction: { card.setClient(clientRow.modelData.recordId, clientRow.modelData.name); clientSheet.close() }
                    Keys.onSpacePressed: { card.setClient(clientRow.modelData.recordId, clientRow.modelData.name); clientSheet.close() }
                    Keys.onReturnPressed: { card.setClient(clientRow.modelData.recordId, clientRow.modelData.name); clientSheet.close() }
                    Keys.onEnterPressed: { card.setClient(clientRow.modelData.recordId, clientRow.modelData.name); clientSheet.close() }
                    FocusRing { }
                    TapHandler { onTapped: { card.setClient(clientRow.modelData.recordId, clientRow.modelData.name); clientSheet.close() } }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 10; anchors.rightMargin: 10
                        spacing: 10
                        Rectangle {
                            width: 30; height: 30; radius: 8
                            color: Theme.alpha("#6E59F0", 0.12)
                            Icon { anchors.centerIn: parent; name: clientRow.modelData.current ? "check" : "user"; size: 16; colour: "#6E59F0" }
                        }
                        ColumnLayout {
                            id: rowText
                            Layout.fillWidth: true
                            spacing: 2
                            KitText {
                                Layout.fillWidth: true; role: "label"; styleWeight: 600
                                maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                                colour: clientRow.modelData.current ? "#6E59F0" : Theme.textPrimary
                                text: clientRow.modelData.name || ""
                            }
                            KitText {
                                objectName: "clientCompany"
                                visible: (clientRow.modelData.company || "") !== ""
                                Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary
                                maximumLineCount: 4; wrapMode: Text.Wrap; elide: Text.ElideRight
                                text: clientRow.modelData.company || ""
                            }
                        }
                    }
                }
            }
        }
    }

    // The one member picker: a stage's responsible, or a person for the team
    // block, whose handler gets the chosen row (null for "clear").
    function pickTeamMember(allowClear, handler) {
        memberSheet.handler = handler
        card.loadTeamMemberChoices(allowClear)
    }
    OptionSheet {
        id: optionSheet
        property string column
        onChosen: (label) => optionSheet.column === "status" ? card.setStatus(label) : card.pickOption(optionSheet.column, label)
    }
    Popup {
        id: memberSheet
        objectName: "memberSheet"
        property int stageIndex: -1
        property var members: []
        property bool allowClear: false
        property var handler: null
        modal: true
        x: (root.width - width) / 2; y: 60
        width: Math.min(420, root.width - 40)
        height: Math.min(root.height - 120, 80 + (members.length + (allowClear ? 1 : 0)) * 50)
        padding: 16
        background: DialogPanel { radius: 24 }
        function show(index, list, clear) { stageIndex = index; members = list; allowClear = clear; open() }
        function choose(id, name) {
            const index = stageIndex, handler = memberSheet.handler
            close()
            if (index >= 0) { card.stageAssign(index, id, name); return }
            memberSheet.handler = null
            if (!handler) return
            const row = members.find((m) => m.recordId === id)
            handler(id === 0 ? null : (row || { recordId: id, name: name }))
        }
        contentItem: ColumnLayout {
            spacing: 8
            KitText { role: "heading"; text: "Кого поставить на задачу" }
            HoverRow {
                objectName: "memberClear"
                visible: memberSheet.allowClear
                Layout.fillWidth: true; implicitHeight: 44; tappable: true
                onTapped: memberSheet.choose(0, "")
                RowLayout {
                    anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                    spacing: 10
                    Icon { name: "user-x"; size: 18; colour: Theme.textSecondary }
                    KitText { Layout.fillWidth: true; role: "label"; text: "Снять ответственного" }
                }
            }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true
                clip: true
                model: memberSheet.members
                delegate: HoverRow {
                    required property var modelData
                    objectName: "member_" + modelData.recordId
                    width: ListView.view.width; implicitHeight: 48; tappable: true
                    onTapped: memberSheet.choose(modelData.recordId, modelData.name)
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                        spacing: 10
                        Icon { name: "user"; size: 18; colour: Theme.textSecondary }
                        ColumnLayout {
                            Layout.fillWidth: true; spacing: 0
                            KitText { Layout.fillWidth: true; role: "label"; text: modelData.name }
                            KitText { visible: modelData.role !== ""; role: "caption"; colour: Theme.textSecondary; text: modelData.role }
                        }
                    }
                }
            }
        }
    }

    // A day typed as ДД.ММ.ГГГГ; answers through `picked`.
    // The toolkit's day picker, with the days each of the card's dates allows.
    PickDateDialog {
        id: dayPicker
        objectName: "dayPicker"
        property var onPick: null
        function ask(range, day, pick) {
            onPick = pick
            // The start is confirmed with a button; the other dates pick on a tap.
            const start = range === "start"
            helpText = start ? "Выберите дату" : ""
            cancelText = start ? "Отмена" : ""
            confirmText = start ? "Готово" : ""
            const r = card.pickerRange(range)
            pickDate(r.first, day, r.last)
        }
        onPicked: (d) => { if (onPick) onPick(d) }
    }

    // The start's time of day, 24-hour, on two wheels.
    Popup {
        id: timePicker
        objectName: "timePicker"
        modal: true
        x: (root.width - width) / 2; y: Math.max(40, (root.height - height) / 3)
        width: Math.min(320, root.width - 40)
        padding: 22
        background: DialogPanel { }
        function ask(hour, minute) {
            hours.currentIndex = hour
            minutes.currentIndex = minute
            open()
        }
        function accept() {
            close()
            card.startTime(hours.currentIndex, minutes.currentIndex)
        }
        component TimeWheel: Tumbler {
            id: wheel
            implicitWidth: 64; implicitHeight: 150
            visibleItemCount: 5
            activeFocusOnTab: true
            // One notch of the wheel moves one step; a touchpad's small deltas add up to a notch.
            property real wheelRest: 0
            function step(n) { currentIndex = ((currentIndex + n) % count + count) % count }
            WheelHandler {
                onWheel: (event) => {
                    wheel.wheelRest += event.angleDelta.y
                    while (Math.abs(wheel.wheelRest) >= 120) {
                        wheel.step(wheel.wheelRest > 0 ? -1 : 1)
                        wheel.wheelRest -= wheel.wheelRest > 0 ? 120 : -120
                    }
                }
            }
            // Spelled out: Qt 6.4 does not wrap a delegate of an inline component itself.
            delegate: Component {
                KitText {
                    required property var modelData
                    required property int index
                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                    role: "headingLarge"
                    colour: index === wheel.currentIndex ? Theme.textPrimary : Theme.alpha(Theme.textSecondary, 0.55)
                    text: String(modelData).padStart(2, "0")
                    // A click on a figure picks it, as a drag to it does.
                    TapHandler { onTapped: wheel.currentIndex = index }
                }
            }
        }
        contentItem: ColumnLayout {
            spacing: 12
            KitText { objectName: "timeHelp"; role: "heading"; text: "Выберите время" }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                TimeWheel { id: hours; objectName: "startHours"; model: 24; Accessible.name: "Часы" }
                KitText { anchors.verticalCenter: parent.verticalCenter; role: "headingLarge"; text: ":" }
                TimeWheel { id: minutes; objectName: "startMinutes"; model: 60; Accessible.name: "Минуты" }
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                TextButton { objectName: "timeCancel"; label: "Отмена"; onTapped: timePicker.close() }
                AccentButton { objectName: "timeDone"; label: "Готово"; onTapped: timePicker.accept() }
            }
        }
    }

    PaymentEditor {
        id: paymentEditor
        objectName: "paymentEditor"
        cardState: card
        x: (root.width - width) / 2; y: Math.max(30, (root.height - height) / 3)
        width: Math.min(440, root.width - 40)
        onDeleteRequested: (view, id) => { paymentEditor.close(); paymentConfirm.ask(view, id) }
    }

    // ---------------------------------------------------------------- blocks

    component ColumnCaption: KitText {
        role: "kicker"; colour: Theme.alpha(Theme.textSecondary, 0.55)
    }

    component BlockHeader: RowLayout {
        property string title
        property string addLabel
        signal add()
        Layout.fillWidth: true
        spacing: 10
        KitText { role: "kicker"; colour: Theme.textSecondary; text: title.toUpperCase() }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.alpha(Theme.hairline, 0.5) }
        PillChip { objectName: "addPill"; visible: addLabel !== ""; label: "+ " + addLabel.trim(); tight: true; onTapped: add() }
    }

    // The money block comes from the money screens when the app has them.
    component MoneySlot: Item {
        id: slot
        objectName: "moneySlot"
        Layout.fillWidth: true
        readonly property url blockUrl: Screens.urlFor("orderMoneyBlock")
        visible: moneyLoader.active
        implicitHeight: moneyLoader.active ? moneyLoader.implicitHeight : 0
        Loader {
            id: moneyLoader
            width: parent.width
            active: slot.blockUrl.toString() !== ""
            Component.onCompleted: if (active) setSource(slot.blockUrl, { orderId: card.orderId, canEditFinances: card.canEditFinances })
            Binding { target: moneyLoader.item; property: "canEditFinances"; value: card.canEditFinances; when: moneyLoader.status === Loader.Ready }
        }
    }

    // The team block comes from the team screens when the app has them; it
    // picks people through the card's picker.
    component TeamSlot: Item {
        id: teamSlot
        objectName: "teamSlot"
        Layout.fillWidth: true
        readonly property url blockUrl: Screens.urlFor("orderTeamBlock")
        visible: teamLoader.active
        implicitHeight: teamLoader.active ? teamLoader.implicitHeight : 0
        Loader {
            id: teamLoader
            width: parent.width
            active: teamSlot.blockUrl.toString() !== ""
            Component.onCompleted: if (active) setSource(teamSlot.blockUrl, { orderId: card.orderId, pickMember: root.pickTeamMember })
        }
    }

    // The work-time section comes from the time tracking when the app has it.
    component TimeSlot: Item {
        id: timeSlot
        objectName: "timeSlot"
        Layout.fillWidth: true
        readonly property url blockUrl: Screens.urlFor("orderTimeBlock")
        visible: timeLoader.active
        implicitHeight: timeLoader.active ? timeLoader.implicitHeight : 0
        Loader {
            id: timeLoader
            width: parent.width
            active: timeSlot.blockUrl.toString() !== ""
            Component.onCompleted: if (active) setSource(timeSlot.blockUrl, { orderId: card.orderId, order: card.order })
            Binding { target: timeLoader.item; property: "order"; value: card.order; when: timeLoader.status === Loader.Ready }
        }
    }

    // The findings come from the money screens' advisor when the app has it;
    // a fix there makes the card read its row again.
    component FindingsSlot: Item {
        id: findingsSlot
        objectName: "findingsSlot"
        Layout.fillWidth: true
        readonly property url blockUrl: Screens.urlFor("orderFindings")
        // Read from the list, not the height: a hidden column measures nothing.
        visible: findingsLoader.status === Loader.Ready && (findingsLoader.item.count || 0) > 0
        implicitHeight: visible ? findingsLoader.implicitHeight : 0
        Loader {
            id: findingsLoader
            width: parent.width
            active: findingsSlot.blockUrl.toString() !== "" && card.orderId > 0
            Component.onCompleted: if (active) setSource(findingsSlot.blockUrl, { orderId: card.orderId })
        }
        Connections {
            target: findingsLoader.item
            ignoreUnknownSignals: true
            function onOrderTouched() { card.refreshRow() }
        }
    }

    component HeaderCard: SectionCard {
        property bool withTitle: true
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 8
            RowLayout {
                visible: withTitle
                Layout.fillWidth: true
                KitText { objectName: "headerTitle"; Layout.fillWidth: true; role: "title"; wrapMode: Text.Wrap; maximumLineCount: 4; text: card.headerTitle }
                Icon { name: "pencil"; size: 16; colour: Theme.textSecondary }
                // Tab, Space or Enter and a screen reader run it as the tap does.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: card.editorTitle("title")
                Accessible.onPressAction: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                Keys.onSpacePressed: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                Keys.onReturnPressed: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                Keys.onEnterPressed: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                TapHandler { onTapped: textEditor.edit("title", card.editorTitle("title"), card.order.title || "") }
            }
            RowLayout {
                visible: card.recordCode !== ""
                spacing: 6
                KitText { role: "caption"; colour: Theme.textSecondary; text: card.recordCode }
                Icon {
                    visible: !withTitle; name: "pencil"; size: 13; colour: Theme.textSecondary
                    // Tab, Space or Enter and a screen reader run it as the tap does.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: card.editorTitle("title")
                    Accessible.onPressAction: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                    Keys.onSpacePressed: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                    Keys.onReturnPressed: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                    Keys.onEnterPressed: textEditor.edit("title", card.editorTitle("title"), card.order.title || "")
                    FocusRing { }
                    TapHandler { onTapped: textEditor.edit("title", card.editorTitle("title"), card.order.title || "") }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    KitText {
                        objectName: "amountText"
                        Layout.fillWidth: true
                        role: card.amountSet ? "display" : "label"
                        styleWeight: card.amountSet ? 800 : 0
                        wrapMode: Text.Wrap; maximumLineCount: 2
                        colour: card.amountSet ? Theme.textPrimary : Theme.alpha(Theme.textSecondary, 0.55)
                        text: card.amountText
                        // Tab, Space or Enter and a screen reader run it as the tap does.
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        // The sum itself, as it is said, after what it is.
                        Accessible.name: card.amountSet ? card.editorTitle("amount") + " " + card.amountText : card.editorTitle("amount")
                        Accessible.onPressAction: root.editMoney("amount")
                        Keys.onSpacePressed: root.editMoney("amount")
                        Keys.onReturnPressed: root.editMoney("amount")
                        Keys.onEnterPressed: root.editMoney("amount")
                        FocusRing { }
                        TapHandler { onTapped: root.editMoney("amount") }
                    }
                    // "Наш гонорар  " with the fee in bold accent and the transit after it.
                    Flow {
                        objectName: "feeLine"
                        visible: card.feeLine.kind === "fee"
                        Layout.fillWidth: true
                        KitText { role: "caption"; colour: Theme.textSecondary; text: card.feeLine.label || "" }
                        KitText { objectName: "feeText"; role: "caption"; styleWeight: 700; colour: Theme.accentBright; text: card.feeLine.feeText || "" }
                        KitText {
                            objectName: "transitText"
                            visible: (card.feeLine.transitText || "") !== ""
                            role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                            text: (card.feeLine.transitLabel || "") + (card.feeLine.transitText || "")
                        }
                        // Tab, Space or Enter and a screen reader run it as the tap does.
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: ((card.feeLine.label || "") + " " + (card.feeLine.feeText || "")).trim() || card.editorTitle("fee")
                        Accessible.onPressAction: root.editMoney("fee")
                        Keys.onSpacePressed: root.editMoney("fee")
                        Keys.onReturnPressed: root.editMoney("fee")
                        Keys.onEnterPressed: root.editMoney("fee")
                        TapHandler { onTapped: root.editMoney("fee") }
                    }
                    // The amber notice when the whole sum counts as income.
                    Rectangle {
                        objectName: "feeNotice"
                        visible: card.feeLine.kind === "notice"
                        Layout.fillWidth: true
                        implicitHeight: noticeRow.implicitHeight + 12
                        radius: 10
                        color: Theme.alpha("#F5A623", 0.12)
                        border.width: 1; border.color: Theme.alpha("#F5A623", 0.45)
                        RowLayout {
                            id: noticeRow
                            x: 10; y: 6; width: parent.width - 20
                            spacing: 8
                            Icon { Layout.alignment: Qt.AlignTop; name: "info"; size: 14; colour: "#F5A623" }
                            KitText { Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textPrimary; text: card.feeLine.text || "" }
                        }
                        // Tab, Space or Enter and a screen reader run it as the tap does.
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: card.editorTitle("fee")
                        Accessible.onPressAction: root.editMoney("fee")
                        Keys.onSpacePressed: root.editMoney("fee")
                        Keys.onReturnPressed: root.editMoney("fee")
                        Keys.onEnterPressed: root.editMoney("fee")
                        FocusRing { }
                        TapHandler { onTapped: root.editMoney("fee") }
                    }
                }
                ColorTag {
                    id: statusTag
                    objectName: "statusTag"
                    Layout.alignment: Qt.AlignTop
                    text: card.statusText; colour: card.statusColour; dot: true
                    // Tab, Space or Enter and a screen reader run it as the tap does.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: card.statusText
                    Accessible.onPressAction: root.pickOption("status")
                    Keys.onSpacePressed: root.pickOption("status")
                    Keys.onReturnPressed: root.pickOption("status")
                    Keys.onEnterPressed: root.pickOption("status")
                    FocusRing { }
                    TapHandler { onTapped: root.pickOption("status") }
                }
            }
        }
    }

    component DetailsCard: SurfaceCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 0
            BlockHeader { title: "Детали"; Layout.bottomMargin: 8 }
            Repeater {
                model: card.details
                delegate: HoverRow {
                    id: detail
                    required property var modelData
                    objectName: "detail_" + modelData.action
                    Layout.fillWidth: true
                    readonly property bool tagged: modelData.tagColour !== undefined
                    implicitHeight: Math.max(40, valueRow.implicitHeight + 16)
                    tappable: true
                    onTapped: root.runDetail(detail, modelData.action, modelData.label, modelData.value, modelData.missing)
                    RowLayout {
                        id: valueRow
                        anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
                        spacing: 10
                        KitText { Layout.preferredWidth: 130; role: "caption"; colour: Theme.textSecondary; text: modelData.label }
                        KitText {
                            objectName: "detailValue"
                            visible: !detail.tagged
                            Layout.fillWidth: !(modelData.extra || ""); role: "label"; wrapMode: Text.Wrap; maximumLineCount: 3
                            colour: modelData.missing ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textPrimary
                            text: modelData.value
                        }
                        // The priority is a tag in its own colour, with its dot.
                        ColorTag {
                            objectName: "detailTag"
                            visible: detail.tagged
                            text: modelData.value; dot: true
                            colour: detail.tagged ? modelData.tagColour : Theme.textSecondary
                        }
                        // The scheme's rate says where it comes from, beside it.
                        KitText {
                            objectName: "detailExtra"
                            visible: (modelData.extra || "") !== ""
                            Layout.fillWidth: true; role: "caption"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                            colour: Theme.alpha(Theme.textSecondary, 0.55)
                            text: modelData.extra || ""
                        }
                        Item { visible: detail.tagged; Layout.fillWidth: true }
                    }
                }
            }
        }
    }

    // "СРОКИ", and right under it the income-recognition line.
    component DatesBlock: ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SurfaceCard {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 8
                BlockHeader { title: "Сроки" }
                Item {
                    Layout.fillWidth: true; implicitHeight: 40
                    DateLine {
                        objectName: "startLine"
                        anchors.fill: parent
                        icon: "calendar"
                        label: "Начало"; value: card.dates.startText
                        muted: !card.dates.hasStart
                        onTapped: dayPicker.ask("start", card.dates.startDay, (d) => card.startDay(d))
                    }
                    // Over the row, not in it: the row's own tap would take the press.
                    Row {
                        anchors.right: parent.right; anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        PillChip {
                            objectName: "startTimeChip"
                            visible: card.dates.hasStart
                            tight: true; selected: true
                            label: card.dates.startTimeText
                            onTapped: timePicker.ask(card.dates.startHour, card.dates.startMinute)
                        }
                        TextButton {
                            objectName: "startClear"
                            visible: card.dates.hasStart
                            label: "Убрать"; colour: Theme.textSecondary; framed: false
                            onTapped: card.startClear()
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.alpha(Theme.hairline, 0.5) }
                Item {
                    Layout.fillWidth: true; implicitHeight: 40
                    DateLine {
                        objectName: "deadlineLine"
                        anchors.fill: parent
                        icon: "flag"
                        label: "Сдача"; value: card.dates.deadlineText; muted: !card.dates.hasDeadline
                        onTapped: dayPicker.ask("deadline", card.dates.deadlineDay, (d) => card.deadlineSet(d))
                    }
                    TextButton {
                        objectName: "deadlineClear"
                        visible: card.dates.hasDeadline
                        anchors.right: parent.right; anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Убрать"; colour: Theme.textSecondary; framed: false
                        onTapped: card.deadlineClear()
                    }
                }
                KitText {
                    objectName: "datesExplanation"
                    Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"
                    colour: Theme.alpha(Theme.textSecondary, 0.55)
                    text: card.dates.explanation || ""
                }
            }
        }
        KitText {
            objectName: "incomeLine"
            visible: card.dates.incomeLine !== ""
            Layout.fillWidth: true; Layout.leftMargin: 6; wrapMode: Text.Wrap; role: "caption"
            colour: Theme.alpha(Theme.textSecondary, 0.55); text: card.dates.incomeLine || ""
        }
    }
    component DateLine: HoverRow {
        property string icon
        property string label
        property string value
        property bool muted
        Layout.fillWidth: true; implicitHeight: 40; tappable: true
        RowLayout {
            anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
            Icon { name: icon; size: 16; colour: muted ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.accentBright }
            KitText { Layout.preferredWidth: 110; role: "caption"; colour: Theme.textSecondary; text: label }
            KitText {
                Layout.fillWidth: true; role: "label"; elide: Text.ElideRight
                colour: muted ? Theme.alpha(Theme.textSecondary, 0.55) : Theme.textPrimary; text: value
            }
        }
    }

    component LocationBlock: SurfaceCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 8
            BlockHeader { title: "Локация" }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                // Kept as typed until "Сохранить" stores it.
                TextArea {
                    id: loc
                    objectName: "locationField"
                    Accessible.name: placeholderText
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(Math.max(40, implicitHeight), 3 * font.pixelSize * 1.4 + 20)
                    text: card.location
                    wrapMode: TextEdit.Wrap
                    placeholderText: "Адрес или место проведения"
                    placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                    color: Theme.textPrimary
                    font: TextStyles.font("body", 0, 0)
                    background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge }
                }
                RoundIconButton { objectName: "locationSave"; icon: "check"; diameter: 34; tooltip: "Сохранить"; onTapped: card.locationSave(loc.text) }
                RoundIconButton { icon: "map-pin"; diameter: 34; tooltip: "Показать на карте"; onTapped: card.openOnMap(loc.text) }
                RoundIconButton { icon: "navigation"; diameter: 34; tooltip: "Маршрут от дома"; onTapped: card.routeFromHome(loc.text) }
            }
        }
    }

    component LinksBlock: SurfaceCard {
        objectName: "linksBlock"
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 6
            BlockHeader { title: "Ссылки на материалы"; addLabel: "Ссылка"; onAdd: textEditor.prompt("link", "Ссылка", "https://...") }
            KitText {
                objectName: "noLinks"
                visible: card.links.length === 0
                Layout.fillWidth: true; role: "caption"; colour: Theme.alpha(Theme.textSecondary, 0.55)
                text: "Ссылок пока нет"
            }
            Repeater {
                model: card.links
                delegate: Rectangle {
                    id: linkRow
                    required property string modelData
                    required property int index
                    objectName: "link_" + index
                    Layout.fillWidth: true
                    implicitHeight: Math.max(44, linkText.implicitHeight + 16)
                    radius: 12
                    color: Theme.inputFill
                    border.width: 1; border.color: Theme.glassEdge
                    // Tab, Space or Enter and a screen reader run it as the tap does.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: linkRow.modelData
                    Accessible.onPressAction: card.openOrderLink(linkRow.modelData)
                    Keys.onSpacePressed: card.openOrderLink(linkRow.modelData)
                    Keys.onReturnPressed: card.openOrderLink(linkRow.modelData)
                    Keys.onEnterPressed: card.openOrderLink(linkRow.modelData)
                    FocusRing { }
                    TapHandler { onTapped: card.openOrderLink(linkRow.modelData) }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 4
                        spacing: 10
                        Rectangle {
                            width: 28; height: 28; radius: 8
                            color: Theme.alpha("#6E59F0", 0.12)
                            Icon { anchors.centerIn: parent; name: "link"; size: 14; colour: "#6E59F0" }
                        }
                        KitText {
                            id: linkText
                            Layout.fillWidth: true; role: "label"; styleWeight: 600
                            wrapMode: Text.WrapAnywhere; maximumLineCount: 2; elide: Text.ElideRight
                            text: linkRow.modelData
                        }
                        RoundIconButton { icon: "x"; diameter: 26; tooltip: "Убрать ссылку"; onTapped: card.linkRemove(linkRow.index) }
                    }
                }
            }
        }
    }

    // A stage row's round sign whose colour can carry state (the responsible member).
    component StageSign: Rectangle {
        id: sign
        property string icon
        property string tooltip
        property color tone: Theme.textPrimary
        signal tapped()
        width: 26; height: 26; radius: 13
        color: signArea.pressed ? Theme.mix(Theme.glassFill, Theme.textPrimary, 0.12) : Theme.glassFill
        border.width: 1; border.color: Theme.glassEdge
        Icon { anchors.centerIn: parent; name: sign.icon; size: 16; colour: sign.tone }
        TapArea { id: signArea; name: sign.tooltip; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onActivated: sign.tapped() }
        ToolTip.visible: tooltip.length > 0 && signArea.containsMouse
        ToolTip.text: tooltip
        ToolTip.delay: 500
    }

    component StagesBlock: SurfaceCard {
        objectName: "stagesBlock"
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 6
            BlockHeader { title: "Чек-лист" }
            KitText {
                objectName: "stagesReadOnly"
                visible: card.stagesReadOnly
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.warningColor
                text: "Список этапов записан в виде, который карточка не читает. Он сохранён как есть; чтобы ничего не потерять, этапы здесь не правятся."
            }
            KitText {
                visible: !card.stagesReadOnly && card.stages.length === 0
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                text: "Пунктов пока нет"
            }
            Repeater {
                model: card.stages
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "stage_" + index
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        objectName: "stageToggle"
                        width: 20; height: 20; radius: 6
                        color: modelData.done ? Theme.successInk : "transparent"
                        border.width: 1.5; border.color: modelData.done ? Theme.successInk : Theme.textSecondary
                        Icon { anchors.centerIn: parent; visible: modelData.done; name: "check"; size: 13; colour: "white" }
                        // Tab, Space or Enter and a screen reader run it as the tap does.
                        activeFocusOnTab: !card.stagesReadOnly
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: modelData.done === true
                        Accessible.name: modelData.shownText
                        Accessible.onPressAction: if (!card.stagesReadOnly) card.stageToggle(index)
                        Accessible.onToggleAction: if (!card.stagesReadOnly) card.stageToggle(index)
                        Keys.onSpacePressed: if (!card.stagesReadOnly) card.stageToggle(index)
                        Keys.onReturnPressed: if (!card.stagesReadOnly) card.stageToggle(index)
                        Keys.onEnterPressed: if (!card.stagesReadOnly) card.stageToggle(index)
                        FocusRing { }
                        TapHandler { enabled: !card.stagesReadOnly; onTapped: card.stageToggle(index) }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true; Layout.alignment: Qt.AlignVCenter; spacing: 0
                        RowLayout {
                            Layout.fillWidth: true; spacing: 4
                            KitText { visible: modelData.urgent; role: "label"; styleWeight: 800; colour: Theme.dangerColor; text: "!" }
                            KitText {
                                objectName: "stageText"
                                Layout.fillWidth: true; role: "label"; maximumLineCount: 1; text: modelData.shownText
                                colour: modelData.done ? Theme.textSecondary : Theme.textPrimary
                                // The strike is drawn: it then sits on the text's middle whatever the line height.
                                Rectangle {
                                    visible: modelData.done
                                    y: parent.height / 2; height: 1
                                    width: Math.min(parent.width, parent.contentWidth)
                                    color: Theme.textSecondary
                                }
                            }
                        }
                        KitText { visible: modelData.memberName !== ""; role: "caption"; colour: Theme.textSecondary; text: modelData.memberName }
                    }
                    StageSign {
                        objectName: "stageAssign"
                        visible: !card.stagesReadOnly; icon: "user"; tooltip: "Ответственный"
                        tone: modelData.hasMember ? Theme.accentBright : Theme.textPrimary
                        onTapped: card.loadMemberChoices(index)
                    }
                    RoundIconButton {
                        objectName: "stageReschedule"
                        visible: !card.stagesReadOnly; icon: "calendar"; diameter: 26; tooltip: "Срок этапа"
                        onTapped: dayPicker.ask("stage", modelData.dueDay, (d) => card.stageReschedule(index, d))
                    }
                    RoundIconButton { objectName: "stageRemove"; visible: !card.stagesReadOnly; icon: "x"; diameter: 26; tooltip: "Убрать этап"; onTapped: card.stageRemove(index) }
                }
            }
            TextField {
                objectName: "stageField"
                Accessible.name: placeholderText
                visible: !card.stagesReadOnly
                Layout.fillWidth: true
                placeholderText: "Пункт чек-листа"
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                color: Theme.textPrimary
                font: TextStyles.font("body", 0, 0)
                background: Rectangle { radius: 12; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge; implicitHeight: 40 }
                onAccepted: { card.stageAdd(text); text = "" }
            }
        }
    }

    component PaymentsBlock: SurfaceCard {
        readonly property var p: card.payments
        objectName: "paymentsBlock"
        visible: p.visible === true
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                KitText { Layout.fillWidth: true; role: "heading"; text: "Оплата" }
                PillChip { objectName: "addPayment"; visible: p.canEdit === true; label: "+ Платёж"; tight: true; onTapped: paymentEditor.openFor({}) }
                ColorTag { visible: p.canEdit !== true; text: "только просмотр"; colour: Theme.mutedColor }
            }
            ColumnLayout {
                visible: p.transit === true
                Layout.fillWidth: true
                spacing: 4
                FigureLine { label: "Клиент перевёл"; figure: p.paidText || ""; rest: p.budgetText || "" }
                KitText {
                    Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary
                    text: "Бюджет проходит через ваш счёт целиком: гонорар плюс деньги на расходы. Ваш доход — только гонорарная доля каждого перевода."
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.hairline }
            }
            ColumnLayout {
                visible: p.hasIncome === true
                Layout.fillWidth: true
                spacing: 6
                FigureLine { label: p.receivedLabel || ""; figure: p.receivedText || ""; rest: p.incomeText || ""; colour: Theme.successColor; objectName: "receivedLine" }
                Rectangle {
                    Layout.fillWidth: true; height: 6; radius: 3; color: Theme.alpha(Theme.textSecondary, 0.14)
                    Rectangle { height: parent.height; radius: 3; width: parent.width * (p.progress || 0); color: Theme.successInk }
                }
                RowLayout {
                    Layout.fillWidth: true
                    KitText { Layout.fillWidth: true; role: "label"; text: p.leftLabel || "" }
                    Figure {
                        objectName: "leftFigure"
                        text: p.leftFigure || ""; size: 22; weight: 800
                        colour: p.leftDone ? Theme.successColor : Theme.textPrimary
                    }
                }
                KitText { visible: p.overpaid === true; role: "caption"; colour: Theme.textSecondary; text: "Получено больше гонорара — переплата" }
            }
            KitText {
                visible: (p.note || "") !== ""
                Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: p.note || ""
            }
            Flow {
                visible: p.showPills === true
                Layout.fillWidth: true; spacing: 8
                PillChip { label: "Деньги получены"; onTapped: paymentEditor.openFor({}) }
                PillChip {
                    visible: p.showWaitPill === true; label: "Ждём к дате"
                    onTapped: dayPicker.ask("remainder", card.payments.remainderDay, (d) => card.remainderRequest(d))
                }
            }
            Rectangle { visible: p.hasRows === true; Layout.fillWidth: true; height: 1; color: Theme.hairline }
            Repeater {
                model: card.paymentRows
                delegate: Rectangle {
                    id: payRow
                    required property double recordId
                    required property var row
                    required property var view
                    required property int index
                    objectName: "payment_" + index
                    Layout.fillWidth: true
                    implicitHeight: 52
                    radius: 12
                    color: payHover.hovered ? Theme.alpha(Theme.textPrimary, 0.04) : "transparent"
                    HoverHandler { id: payHover }
                    // Tab, Space or Enter and a screen reader run it as the tap does.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: payRow.view.kindLabel + " " + payRow.view.amountText
                    Accessible.onPressAction: if (card.payments.canEdit === true) paymentEditor.openFor(payRow.row, payRow.view)
                    Keys.onSpacePressed: if (card.payments.canEdit === true) paymentEditor.openFor(payRow.row, payRow.view)
                    Keys.onReturnPressed: if (card.payments.canEdit === true) paymentEditor.openFor(payRow.row, payRow.view)
                    Keys.onEnterPressed: if (card.payments.canEdit === true) paymentEditor.openFor(payRow.row, payRow.view)
                    FocusRing { }
                    TapHandler {
                        onTapped: if (card.payments.canEdit === true) paymentEditor.openFor(payRow.row, payRow.view)
                        onLongPressed: if (card.payments.canEdit === true) paymentConfirm.ask(payRow.view, payRow.recordId)
                    }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
                        spacing: 10
                        Icon {
                            name: payRow.view.received ? "circle-check" : "clock"; size: 18
                            colour: payRow.view.received ? Theme.successColor : payRow.view.overdue ? Theme.warningColor : Theme.textSecondary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true; spacing: 0
                            KitText { role: "label"; text: payRow.view.kindLabel }
                            KitText {
                                visible: payRow.view.statusText !== ""
                                Layout.fillWidth: true; role: "caption"
                                colour: payRow.view.overdue ? Theme.warningColor : Theme.textSecondary; text: payRow.view.statusText
                            }
                        }
                        KitText {
                            objectName: "paymentAmount"
                            role: "label"; styleSize: 15; styleWeight: 600
                            colour: payRow.view.received ? Theme.textPrimary : Theme.textSecondary; text: payRow.view.amountText
                        }
                        PillChip {
                            visible: payRow.view.showReceivedPill === true && card.payments.canEdit === true
                            label: "Деньги пришли"; tight: true
                            onTapped: card.paymentReceived(payRow.recordId)
                        }
                    }
                }
            }
        }
    }
    component FigureLine: RowLayout {
        id: fl
        property string label
        property string figure
        property string rest
        property color colour: Theme.textPrimary
        Layout.fillWidth: true
        KitText { Layout.fillWidth: true; role: "label"; text: fl.label }
        Figure { text: fl.figure; size: 15; weight: 700; colour: fl.colour }
        KitText { role: "caption"; colour: Theme.textSecondary; text: fl.rest }
    }

    component OpenClientButton: OutlineActionButton {
        objectName: "openClientButton"
        visible: card.hasClient
        icon: "user"
        label: card.openClientText
        Layout.preferredWidth: Math.max(220, implicitWidth)
        onTapped: card.openClient()
    }
}
