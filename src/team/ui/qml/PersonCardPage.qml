import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Team

// The person card as a dialog: `openFor(inputs)` with {member, settlement,
// positions} (empty for a new person); `closedWith(true)` after a save.
Popup {
    id: root
    objectName: "personCard"
    property alias card: pc
    signal closedWith(bool saved)
    function openFor(inputs) {
        pc.settlement = inputs.settlement || ({})
        pc.positions = inputs.positions || []
        pc.member = inputs.member || ({})
        open()
    }
    modal: true
    // On the window's overlay, centred in the window: centred on its own parent it
    // opened wherever the section had scrolled to, below the fold.
    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(430, parent ? parent.width - 24 : 430)
    height: Math.min(implicitHeight, parent ? parent.height - 40 : 700)
    padding: 20
    background: DialogPanel { radius: 24 }
    PersonCardState { id: pc; objectName: "personCardState"; onFinished: (saved) => { root.close(); root.closedWith(saved) } }

    component Chips: Flow {
        id: chips
        property var options: []
        property string current
        signal chosen(string key)
        spacing: 8
        Repeater {
            model: chips.options
            Rectangle {
                required property var modelData
                objectName: "chip_" + modelData.key
                readonly property bool on: chips.current === modelData.key
                width: chipText.implicitWidth + 24; height: 30; radius: 15
                color: on ? Theme.alpha(TeamPalette.accent, 0.18) : "transparent"
                border.color: on ? TeamPalette.accent : Theme.glassEdge
                KitText { id: chipText; anchors.centerIn: parent; role: "caption"; styleWeight: 600
                          colour: parent.on ? TeamPalette.accent : Theme.textSecondary; text: modelData.label }
                TapArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onActivated: chips.chosen(modelData.key) }
            }
        }
    }
    component Field: TextField {
        Layout.fillWidth: true
        color: Theme.textPrimary
        placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
        background: Rectangle { radius: 12; color: Theme.inputFill; border.color: Theme.glassEdge }
    }

    contentItem: Flickable {
        implicitHeight: col.implicitHeight
        contentHeight: col.implicitHeight
        clip: true
        ColumnLayout {
            id: col
            width: parent.width
            spacing: 12
            KitText { objectName: "cardTitle"; role: "heading"; text: pc.title }
            Chips { objectName: "kindChips"; Layout.fillWidth: true; options: pc.kinds; current: pc.kind; onChosen: (k) => pc.kind = k }
            Field { objectName: "nameField"; placeholderText: "Имя"; text: pc.name; onTextEdited: pc.name = text }
            Field { objectName: "roleField"; placeholderText: "Роль (оператор, колорист, гафер)"; text: pc.role; onTextEdited: pc.role = text }
            Field { objectName: "phoneField"; placeholderText: "Телефон"; inputMethodHints: Qt.ImhDialableCharactersOnly; text: pc.phone; onTextEdited: pc.phone = text }
            Chips { objectName: "rateKindChips"; Layout.fillWidth: true; options: pc.rateKinds; current: pc.rateKind; onChosen: (k) => pc.rateKind = k }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                ColumnLayout {
                    Layout.preferredWidth: 170
                    spacing: 2
                    KitText { role: "caption"; colour: Theme.textSecondary; text: pc.amountLabel }
                    Field { objectName: "rateField"; Layout.preferredWidth: 170; inputMethodHints: Qt.ImhDialableCharactersOnly
                            text: pc.rateAmount; onTextEdited: pc.rateAmount = text }
                    KitText { objectName: "rateError"; visible: pc.overLimit; role: "caption"; colour: TeamPalette.red; text: "не больше 100" }
                }
                Chips { objectName: "baseChips"; visible: pc.rateKind === "percent"; Layout.fillWidth: true
                        options: pc.rateBases; current: pc.rateBase; onChosen: (k) => pc.rateBase = k }
            }
            Rectangle {
                objectName: "preview"
                Layout.fillWidth: true
                readonly property color tone: pc.overLimit ? TeamPalette.red : TeamPalette.accent
                implicitHeight: previewRow.implicitHeight + 20
                radius: 14
                color: Theme.alpha(tone, 0.12)
                border.color: Theme.alpha(tone, 0.35)
                RowLayout {
                    id: previewRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                    spacing: 8
                    Icon { name: pc.overLimit ? "alarm-clock" : "calculator"; size: 16; colour: parent.parent.tone }
                    KitText { objectName: "previewText"; Layout.fillWidth: true; wrapMode: Text.Wrap; role: "caption"; colour: parent.parent.tone; text: pc.previewText }
                }
            }
            Field { objectName: "noteField"; placeholderText: "Заметка"; text: pc.note; onTextEdited: pc.note = text }
            KitText { visible: pc.positionLines.length > 0; role: "kicker"; colour: Theme.textSecondary; text: "НА ЗАКАЗАХ" }
            Repeater {
                model: pc.positionLines
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    KitText { Layout.fillWidth: true; elide: Text.ElideRight; text: modelData.left }
                    KitText { role: "label"; text: modelData.right }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 10
                TextButton { objectName: "cancelButton"; label: "Отмена"; onTapped: { root.close(); root.closedWith(false) } }
                AccentButton { objectName: "saveButton"; label: "Сохранить"; onTapped: pc.save() }
            }
        }
    }
}
