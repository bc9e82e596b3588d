import QtQuick
import Tarvolen.Ui

// "Мои дела": the header, the category filter, the sections by due bucket,
// the done list and the empty states, in either form.
Column {
    id: root
    property var vm
    readonly property bool narrow: vm ? vm.narrow : false
    signal editRequested(real id, string prefill)
    spacing: 0

    // Header.
    Item {
        width: root.width
        height: root.narrow ? 44 : 48
        Row {
            visible: !root.narrow
            spacing: 10
            anchors.verticalCenter: parent.verticalCenter
            KitText { role: "titleLarge"; text: "Мои дела" }
            KitText { objectName: "openCount"; role: "headingLarge"; text: root.vm ? String(root.vm.openTaskCount) : "0"; colour: Theme.alpha(Theme.textSecondary, 0.55) }
        }
        AccentButton {
            visible: !root.narrow
            objectName: "addButton"
            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
            icon: "plus"; label: "Добавить"
            onTapped: root.editRequested(0, "")
        }
        SectionLabel {
            visible: root.narrow
            objectName: "narrowHeader"
            anchors.verticalCenter: parent.verticalCenter
            title: "Мои дела"
            badge: root.vm && root.vm.openTaskCount > 0 ? String(root.vm.openTaskCount) : ""
        }
        RoundIconButton {
            visible: root.narrow
            objectName: "addRound"
            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
            diameter: 42; icon: "plus"; tooltip: "Новое дело"
            onTapped: root.editRequested(0, "")
        }
    }
    Item { width: 1; height: 10 }

    // Filter chips: only while some item is open.
    Loader {
        objectName: "filterChips"
        active: root.vm && root.vm.showFilterChips && root.vm.hasItems
        visible: active
        width: root.width
        sourceComponent: root.narrow ? chipLine : chipWrap
    }
    Component {
        id: chipWrap
        Flow {
            spacing: 8
            Repeater {
                model: root.vm.filterChips
                PersonalChip {
                    required property var modelData
                    pill: true; toneLabel: true
                    label: modelData.label; count: String(modelData.count)
                    dot: modelData.colour ? modelData.colour : "transparent"
                    selected: modelData.selected; fillOpacity: 0.14; edgeOpacity: 0.40
                    onTapped: root.vm.filter = modelData.value
                }
            }
        }
    }
    Component {
        id: chipLine
        Flickable {
            height: 38
            contentWidth: line.implicitWidth
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            Row {
                id: line
                spacing: 8
                Repeater {
                    model: root.vm.filterChips
                    PersonalChip {
                        required property var modelData
                        narrow: true; pill: true; toneLabel: true
                        label: modelData.label; count: String(modelData.count)
                        dot: modelData.colour ? modelData.colour : "transparent"
                        selected: modelData.selected; fillOpacity: 0.14; edgeOpacity: 0.40
                        onTapped: root.vm.filter = modelData.value
                    }
                }
            }
        }
    }

    // Empty state.
    Column {
        objectName: "emptyState"
        visible: root.vm && !root.vm.hasItems
        width: Math.min(root.width, 760)
        spacing: 12
        topPadding: 12
        KitText { role: root.narrow ? "heading" : "headingLarge"; text: "Личных дел пока нет" }
        KitText {
            width: parent.width
            wrapMode: Text.Wrap
            colour: Theme.textSecondary
            text: "Сюда попадает всё, что не про заказы: купить, забрать, записаться. Поставьте делу срок — и оно встанет в «Сегодня» само, с напоминанием."
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: ["Купить", "Забрать", "Записаться", "Позвонить"]
                PersonalChip {
                    required property string modelData
                    objectName: "quick_" + modelData
                    narrow: root.narrow
                    label: modelData + "…"
                    onTapped: root.editRequested(0, modelData + " ")
                }
            }
        }
        KitText {
            visible: root.narrow
            role: "caption"
            colour: Theme.alpha(Theme.textSecondary, 0.55)
            text: "или скажите ассистенту «купить хлеб завтра»"
        }
    }

    KitText {
        objectName: "categoryEmpty"
        visible: root.vm && root.vm.categoryEmpty
        topPadding: 12
        role: root.narrow ? "body" : "bodyLarge"
        colour: Theme.textSecondary
        text: "В этой категории пусто"
    }

    // Sections.
    Repeater {
        model: root.vm ? root.vm.sections : []
        Column {
            required property var modelData
            required property int index
            width: root.width
            spacing: 10
            topPadding: index === 0 ? 6 : (root.narrow ? 18 : 22)
            Row {
                spacing: 8
                KitText { role: root.narrow ? "kicker" : "kickerLarge"; text: modelData.header; colour: modelData.colour ? modelData.colour : Theme.textSecondary }
                KitText { role: root.narrow ? "caption" : "captionLarge"; styleWeight: 700; text: String(modelData.count); colour: Theme.alpha(Theme.textSecondary, 0.55) }
            }
            Loader {
                width: root.width
                property var items: modelData.items
                property int firstIndex: modelData.firstIndex
                sourceComponent: root.narrow ? rowList : cardGrid
            }
        }
    }

    // The done list.
    Item {
        visible: root.vm && root.vm.doneItems.length > 0
        width: root.width
        height: visible ? 44 : 0
        Row {
            objectName: "doneToggle"
            anchors.bottom: parent.bottom
            spacing: 6
            KitText { text: "Сделано " + (root.vm ? root.vm.doneItems.length : 0); colour: Theme.textSecondary }
            Icon { name: root.vm && root.vm.doneExpanded ? "chevron-up" : "chevron-down"; size: 16; colour: Theme.alpha(Theme.textSecondary, 0.55) }
        }
        TapArea { objectName: "doneToggleArea"; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: root.vm.toggleDoneExpanded() }
    }
    Loader {
        active: root.vm && root.vm.doneExpanded && root.vm.doneItems.length > 0
        visible: active
        width: root.width
        property var items: root.vm ? root.vm.doneItems : []
        property int firstIndex: -1
        sourceComponent: root.narrow ? rowList : cardGrid
    }

    Component {
        id: cardGrid
        Flow {
            id: grid
            spacing: 14
            readonly property real cardWidth: root.vm.gridCardWidth(width)
            Repeater {
                model: grid.parent ? grid.parent.items : []
                PersonalTaskRow {
                    required property var modelData
                    width: grid.cardWidth
                    task: modelData
                    onToggle: root.vm.toggleDone(modelData.id)
                    onOpen: root.editRequested(modelData.id, "")
                    onRemove: root.vm.deleteItem(modelData.id)
                }
            }
        }
    }
    Component {
        id: rowList
        Column {
            id: list
            spacing: 10
            Repeater {
                model: list.parent ? list.parent.items : []
                Item {
                    id: slot
                    required property var modelData
                    required property int index
                    width: list.width
                    height: row.implicitHeight
                    StaggeredEntrance {
                        anchors.fill: parent
                        index: list.parent.firstIndex + slot.index
                        animated: list.parent.firstIndex >= 0 && !root.vm.entrancePlayed
                        PersonalTaskRow {
                            id: row
                            width: list.width
                            narrow: true
                            task: slot.modelData
                            onToggle: root.vm.toggleDone(slot.modelData.id)
                            onOpen: root.editRequested(slot.modelData.id, "")
                        }
                    }
                }
            }
        }
    }
}
