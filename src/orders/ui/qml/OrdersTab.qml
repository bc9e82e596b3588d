import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Tarvolen.Ui
import Tarvolen.Orders
import Tarvolen.Shell

// The narrow work tab: the nearest delivery on top, the orders by status
// ("Доска") or by deadline ("По датам"), moving through a sheet, quick add.
Item {
    id: root
    property alias state: tab
    function reload() { tab.reload() }

    OrdersTabState { id: tab; objectName: "tabState" }

    function openCard(orderId) {
        const row = tab.orderRow(orderId)
        if (Object.keys(row).length > 0)
            Screens.openPage("orderCard", { order: row })
    }
    function moveSheet(item, orderId) {
        moveSheetPopup.show(orderId)
    }

    BusyIndicator { anchors.centerIn: parent; visible: tab.loading; running: visible }

    // The tab strip's mask: opaque, then clear over its last 8 %.
    Rectangle {
        id: stripFade
        visible: false
        width: statusTabs.width; height: statusTabs.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.92; color: "black" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        visible: !tab.loading

        RowLayout {
            Layout.fillWidth: true
            SegmentedTabs {
                objectName: "viewTabs"
                labels: ["Доска", "По датам"]
                selectedIndex: tab.viewMode
                onChanged: (i) => tab.viewMode = i
            }
            Item { Layout.fillWidth: true }
            RoundIconButton { objectName: "newOrderButton"; icon: "plus"; diameter: 42; tooltip: "Новый заказ"; onTapped: quickSheet.open() }
        }

        // The status tabs: dot, label and count; the selected one in its colour.
        ListView {
            id: statusTabs
            objectName: "statusTabs"
            visible: tab.viewMode === 0
            Layout.fillWidth: true
            implicitHeight: 34
            orientation: ListView.Horizontal
            spacing: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: tab.tabs
            // The right edge fades out over the last 8 % of the strip.
            layer.enabled: true
            layer.effect: OpacityMask { maskSource: stripFade }
            delegate: Rectangle {
                id: statusTab
                required property var modelData
                readonly property bool selected: tab.statusFilter === modelData.label
                objectName: "statusTab_" + modelData.label
                width: tabRow.implicitWidth + 24
                height: statusTabs.height
                radius: height / 2
                color: selected ? Theme.alpha(modelData.colour, 0.16) : Theme.glassFill
                border.width: 1
                border.color: selected ? Theme.alpha(modelData.colour, 0.5) : Theme.glassEdge
                Behavior on color { ColorAnimation { duration: 140 } }
                Behavior on border.color { ColorAnimation { duration: 140 } }
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label + " " + modelData.count
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: tab.statusFilter = modelData.label
                Keys.onSpacePressed: tab.statusFilter = modelData.label
                Keys.onReturnPressed: tab.statusFilter = modelData.label
                FocusRing { }
                Row {
                    id: tabRow
                    anchors.centerIn: parent
                    spacing: 6
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: statusTab.modelData.colour }
                    KitText {
                        objectName: "tabLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        role: "label"; text: statusTab.modelData.label
                        colour: statusTab.selected ? statusTab.modelData.colour : Theme.textPrimary
                        Behavior on colour { ColorAnimation { duration: 140 } }
                    }
                    KitText {
                        objectName: "tabCount"
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"; text: String(statusTab.modelData.count)
                        colour: statusTab.selected ? statusTab.modelData.colour : Theme.textSecondary
                        Behavior on colour { ColorAnimation { duration: 140 } }
                    }
                }
                TapHandler { onTapped: tab.statusFilter = statusTab.modelData.label }
            }
        }

        ListView {
            id: list
            objectName: "orderList"
            Layout.fillWidth: true; Layout.fillHeight: true
            clip: true
            spacing: 8
            model: tab.viewMode === 0 ? tab.statusList : tab.dateList
            // The status view's list opens with the nearest delivery (only for "Все").
            header: Item {
                // The height the list last opened on.
                property real shownHeight: 0
                width: list.width
                height: heroCard.visible ? heroCard.height + list.spacing : 0
                // A card that comes or grows while the list sits at its top stays in view
                // (the list keeps its position when its header changes size).
                onHeightChanged: {
                    if (list.contentY <= -shownHeight + 1)
                        list.positionViewAtBeginning()
                    shownHeight = height
                }
                // The nearest delivery, or the summary when there is none.
                SurfaceCard {
                    id: heroCard
                    objectName: "hero"
                    width: parent.width
                    visible: tab.hero.kind !== undefined
                    tappable: tab.hero.kind === "order"
                    // The nearest delivery's edge is its due colour.
                    tint: tab.hero.kind === "order" ? Theme.alpha(tab.hero.colour, 0.42) : "transparent"
                    onTapped: root.openCard(tab.hero.orderId)
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        KitText { role: "kicker"; colour: tab.hero.colour || Theme.textSecondary; text: tab.hero.header || "" }
                        RowLayout {
                            spacing: 8
                            Figure { text: tab.hero.figure || ""; size: 26; colour: tab.hero.colour || Theme.accentBright }
                            KitText { objectName: "heroCaption"; Layout.alignment: Qt.AlignBaseline; role: "caption"; colour: Theme.textSecondary; text: tab.hero.caption || "" }
                        }
                        KitText { visible: !!tab.hero.title; Layout.fillWidth: true; objectName: "heroTitle"; role: "heading"; wrapMode: Text.Wrap; maximumLineCount: 4; elide: Text.ElideRight; text: tab.hero.title || "" }
                        RowLayout {
                            Layout.fillWidth: true
                            KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; text: tab.hero.clientText || tab.hero.note || ""; wrapMode: Text.Wrap }
                            KitText { role: "label"; colour: Theme.accentBright; text: tab.hero.incomeText || "" }
                        }
                        ColumnLayout {
                            objectName: "heroMoreOverdue"
                            visible: (tab.hero.moreOverdueText || "") !== ""
                            Layout.fillWidth: true
                            spacing: 8
                            Rectangle { Layout.fillWidth: true; Layout.topMargin: 4; height: 1; color: Theme.alpha("#FF5A6A", 0.3) }
                            RowLayout {
                                spacing: 6
                                Icon { name: "triangle-alert"; size: 15; colour: "#FF5A6A" }
                                KitText { role: "caption"; colour: "#FF5A6A"; text: tab.hero.moreOverdueText || "" }
                            }
                        }
                    }
                }
            }
            section.property: tab.viewMode === 1 ? "section" : ""
            // A bucket's name and its count; the overdue one in red.
            section.delegate: RowLayout {
                id: bucketHeader
                required property string section
                readonly property var info: tab.bucketHeaders[section] || ({})
                objectName: "bucket_" + section
                width: list.width
                spacing: 8
                KitText {
                    objectName: "bucketName"
                    Layout.topMargin: 8; Layout.bottomMargin: 4
                    role: "heading"; colour: bucketHeader.info.overdue ? "#FF5A6A" : Theme.textPrimary; text: bucketHeader.section
                }
                KitText {
                    objectName: "bucketCount"
                    Layout.topMargin: 8; Layout.bottomMargin: 4
                    role: "caption"; colour: Theme.textSecondary; text: String(bucketHeader.info.count || 0)
                }
                Item { Layout.fillWidth: true }
            }
            delegate: Item {
                id: rowItem
                required property double recordId
                required property var view
                // The date view's rows carry a ready line; the status view builds its card.
                readonly property bool byStatus: view.line === undefined
                readonly property bool hasPriority: byStatus && (view.priorityKind || "") !== ""
                objectName: "row_" + recordId
                width: list.width
                implicitHeight: Math.max(60, (byStatus ? statusCard.implicitHeight : col.implicitHeight) + 20)
                // Tab, Space or Enter and a screen reader run it as the tap does.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: KitAccess.textOf(rowItem)
                Accessible.onPressAction: root.openCard(rowItem.recordId)
                Keys.onSpacePressed: root.openCard(rowItem.recordId)
                Keys.onReturnPressed: root.openCard(rowItem.recordId)
                Keys.onEnterPressed: root.openCard(rowItem.recordId)
                FocusRing { }
                TapHandler {
                    onTapped: root.openCard(rowItem.recordId)
                    onLongPressed: root.moveSheet(rowItem, rowItem.recordId)
                }
                TapHandler { acceptedButtons: Qt.RightButton; onTapped: root.moveSheet(rowItem, rowItem.recordId) }
                Rectangle {
                    anchors.fill: parent; radius: 14; color: Theme.surface; z: -1
                    border.width: 1
                    border.color: rowItem.hasPriority ? rowItem.view.priorityColour : Theme.glassEdge
                }
                RowLayout {
                    visible: !rowItem.byStatus
                    anchors.fill: parent; anchors.leftMargin: 12; anchors.rightMargin: 12
                    spacing: 10
                    Rectangle { width: 4; Layout.fillHeight: true; Layout.topMargin: 10; Layout.bottomMargin: 10; radius: 2; color: rowItem.view.barColour || Theme.mutedColor }
                    ColumnLayout {
                        id: col
                        Layout.fillWidth: true; spacing: 2
                        KitText { objectName: "dateTitle"; Layout.fillWidth: true; role: "label"; wrapMode: Text.Wrap; maximumLineCount: 4; elide: Text.ElideRight; text: rowItem.view.title }
                        KitText {
                            objectName: "dateLine"
                            Layout.fillWidth: true; role: "caption"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                            colour: rowItem.view.overdue ? "#FF5A6A" : Theme.textSecondary
                            text: rowItem.view.line || ""
                        }
                    }
                    KitText { role: "label"; colour: Theme.accentBright; text: rowItem.view.incomeText || "" }
                }
                ColumnLayout {
                    id: statusCard
                    visible: rowItem.byStatus
                    anchors.left: parent.left; anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 14; anchors.rightMargin: 14
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true; spacing: 8
                        Rectangle { Layout.alignment: Qt.AlignTop; Layout.topMargin: 6; width: 8; height: 8; radius: 4; color: rowItem.view.dotColour || Theme.mutedColor }
                        KitText { Layout.fillWidth: true; role: "heading"; wrapMode: Text.Wrap; maximumLineCount: 4; elide: Text.ElideRight; text: rowItem.view.title || "" }
                        Icon {
                            objectName: "priorityIcon"
                            visible: rowItem.hasPriority
                            Layout.alignment: Qt.AlignTop
                            name: rowItem.view.priorityKind === "high" ? "flame" : "chevrons-up"
                            size: 16; colour: rowItem.view.priorityColour || Theme.textSecondary
                        }
                    }
                    RowLayout {
                        visible: (rowItem.view.clientName || "") !== ""
                        Layout.fillWidth: true; spacing: 8
                        InitialsAvatar { name: rowItem.view.clientName || ""; size: 26 }
                        KitText { Layout.fillWidth: true; role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: rowItem.view.clientName || "" }
                    }
                    RowLayout {
                        Layout.fillWidth: true; spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true; spacing: 1
                            KitText { visible: (rowItem.view.incomeText || "") !== ""; role: "label"; colour: Theme.accentBright; text: rowItem.view.incomeText || "" }
                            KitText { objectName: "incomeCaption"; visible: text !== ""; role: "caption"; colour: Theme.textSecondary; text: rowItem.view.incomeCaption || "" }
                            KitText { objectName: "noMoney"; visible: text !== ""; role: "caption"; colour: Theme.textSecondary; text: rowItem.view.noMoneyText || "" }
                        }
                        ColorTag { objectName: "dueTag"; visible: (rowItem.view.dueText || "") !== ""; dot: true; text: rowItem.view.dueText || ""; colour: rowItem.view.dueColour || Theme.mutedColor }
                        ColorTag { objectName: "sourceTag"; visible: (rowItem.view.sourceText || "") !== ""; text: rowItem.view.sourceText || ""; colour: Theme.textSecondary }
                    }
                }
            }
            Column {
                objectName: "emptyState"
                anchors.centerIn: parent
                visible: tab.listEmpty
                width: parent.width - 40
                spacing: 12
                Icon { visible: tab.viewMode === 1; anchors.horizontalCenter: parent.horizontalCenter; name: "calendar"; size: 32; colour: Theme.alpha(Theme.textSecondary, 0.55) }
                KitText { objectName: "emptyText"; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; role: "body"; colour: Theme.textSecondary; text: tab.emptyText }
                AccentButton { objectName: "emptyCreate"; visible: tab.emptyOffersCreate; anchors.horizontalCenter: parent.horizontalCenter; icon: "plus"; label: "Создать заказ"; onTapped: quickSheet.open() }
                KitText { visible: tab.emptyOffersCreate; width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "caption"; colour: Theme.textSecondary; text: "или продиктуйте Ассистенту" }
            }
        }
    }

    // Long press on an order: the bottom sheet that moves it to another status.
    Popup {
        id: moveSheetPopup
        objectName: "moveSheet"
        property double orderId: 0
        property var choices: []
        function show(id) { orderId = id; choices = tab.moveChoices(id); open() }
        modal: true
        focus: true
        width: root.width
        x: 0; y: root.height - height - 12
        padding: 18
        background: RaisedCard { }
        contentItem: ColumnLayout {
            spacing: 6
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 36; height: 4; radius: 2; color: Theme.alpha(Theme.textSecondary, 0.35) }
            KitText { objectName: "moveSheetTitle"; Layout.topMargin: 6; role: "heading"; text: "Переместить в статус" }
            Repeater {
                model: moveSheetPopup.choices
                delegate: HoverRow {
                    required property var modelData
                    required property int index
                    objectName: "move_" + index
                    Layout.fillWidth: true; implicitHeight: 46; tappable: true
                    onTapped: {
                        moveSheetPopup.close()
                        if (!modelData.current) tab.moveOrder(moveSheetPopup.orderId, modelData.label)
                    }
                    RowLayout {
                        anchors.fill: parent; anchors.leftMargin: 8; anchors.rightMargin: 8
                        spacing: 12
                        Rectangle { width: 10; height: 10; radius: 5; color: modelData.colour }
                        KitText { Layout.fillWidth: true; role: "label"; text: modelData.label }
                        Icon { visible: modelData.current; name: "check"; size: 16; colour: Theme.accentBright }
                    }
                }
            }
        }
    }

    // "Коротко суть": one line becomes a new order; the card or the assistant adds the rest.
    Popup {
        id: quickSheet
        objectName: "quickSheet"
        modal: true
        focus: true
        width: root.width
        x: 0; y: root.height - height - 12
        padding: 22
        background: RaisedCard { }
        onOpened: { quickField.text = ""; quickField.forceActiveFocus() }
        function submit() {
            const t = quickField.text
            close()
            tab.quickAdd(t)
        }
        contentItem: ColumnLayout {
            spacing: 10
            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.alpha(Theme.textSecondary, 0.4) }
            KitText { role: "kicker"; colour: Theme.textSecondary; text: "НОВЫЙ ЗАКАЗ" }
            KitText { role: "heading"; text: "Коротко суть" }
            TextField {
                id: quickField
                objectName: "quickField"
                Layout.fillWidth: true
                placeholderText: "Например, монтаж ролика для «Восхода»"
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                color: Theme.textPrimary
                font: TextStyles.font("body", 0, 0)
                background: Rectangle { radius: 14; color: Theme.inputFill; border.width: 1; border.color: Theme.glassEdge; implicitHeight: 46 }
                onAccepted: quickSheet.submit()
            }
            KitText { Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: Theme.textSecondary; text: "Детали — сумму, клиента, срок — допишет карточка заказа или Ассистент с ваших слов." }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                TextButton { objectName: "quickCancel"; label: "Отмена"; onTapped: quickSheet.close() }
                AccentButton { objectName: "quickCreate"; icon: "plus"; label: "Создать"; onTapped: quickSheet.submit() }
            }
        }
    }
}
