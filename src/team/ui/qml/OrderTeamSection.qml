import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui
import Tarvolen.Team

// The order card's "Команда на проекте". `pickMember(allowClear, handler)`
// is the card's one member picker; the handler gets the chosen row.
SurfaceCard {
    id: root
    objectName: "orderTeamBlock"
    property alias orderId: vm.orderId
    property alias state: vm
    property var pickMember: null
    implicitHeight: col.implicitHeight + 2 * padding
    OrderTeamBlock { id: vm; objectName: "orderTeamState"; onSnack: (t) => Overlay.showFloatingToast(t, false) }

    function pick(handler) { if (root.pickMember) root.pickMember(false, handler) }

    Popup {
        id: notePrompt
        objectName: "notePrompt"
        property double rowId: -1
        property string title
        function ask(row) { rowId = row.id; title = "Что сделал " + row.memberName; field.text = row.note; open() }
        modal: true
        // On the window's overlay, centred in the window: centred on its own parent it
        // opened wherever the section had scrolled to, below the fold.
        parent: T.Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        width: Math.min(420, parent ? parent.width - 24 : 420)
        padding: 20
        background: DialogPanel { radius: 24 }
        contentItem: ColumnLayout {
            spacing: 12
            KitText { role: "heading"; text: notePrompt.title }
            TextArea {
                id: field
                objectName: "noteField"
                Layout.fillWidth: true; Layout.preferredHeight: 110
                wrapMode: TextEdit.Wrap
                color: Theme.textPrimary
                placeholderText: "Например подготовил макет, согласовал с клиентом"
                placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.7)
                background: Rectangle { radius: 12; color: Theme.inputFill; border.color: Theme.glassEdge }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 10
                TextButton { label: "Отмена"; onTapped: notePrompt.close() }
                AccentButton { objectName: "noteSave"; label: "Сохранить"; onTapped: { vm.saveNote(notePrompt.rowId, field.text); notePrompt.close() } }
            }
        }
    }

    // A removal that deletes pay is asked first; any other goes at once.
    TeamAskDialog {
        id: removeAsk
        objectName: "removeAsk"
        property double rowId: -1
        function ask(id) {
            const q = vm.removeQuestion(id)
            if (q.length === 0) { vm.removeRow(id); return }
            rowId = id; text = q; open()
        }
        title: "Убрать из заказа"
        yesLabel: "Убрать"
        yesColour: TeamPalette.red
        onAnswered: (yes) => { if (yes) vm.removeRow(rowId) }
    }

    Column {
        id: col
        width: parent.width
        spacing: 8
        RowLayout {
            width: parent.width
            KitText { Layout.fillWidth: true; role: "kicker"; colour: Theme.textSecondary; text: "Команда на проекте".toUpperCase() }
            PillChip { objectName: "addPerson"; label: "+ Поставить"; tight: true
                       onTapped: root.pick((m) => { if (m) vm.addMember(m.recordId, m.name || "") }) }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.alpha(Theme.hairline, 0.5) }
        KitText { objectName: "nobody"; visible: vm.rows.length === 0; colour: Theme.textSecondary; text: "Никто не назначен" }
        Repeater {
            model: vm.rows
            Rectangle {
                id: trow
                required property var modelData
                objectName: "teamRow_" + modelData.kind + "_" + modelData.id
                width: col.width; implicitHeight: 52; radius: 14
                color: rowHover.hovered ? (Theme.dark ? Theme.alpha("white", 0.04) : Theme.alpha("black", 0.03)) : "transparent"
                HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
                // Tab, Space or Enter and a screen reader run it as the tap does.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: KitAccess.textOf(trow)
                Accessible.onPressAction: trow.tapped()
                Keys.onSpacePressed: trow.tapped()
                Keys.onReturnPressed: trow.tapped()
                Keys.onEnterPressed: trow.tapped()
                FocusRing { }
                TapHandler { onTapped: trow.tapped() }
                function tapped() {
                    if (modelData.kind === "open")
                        root.pick((m) => { if (m) vm.fillSlot(modelData.id, m.recordId, m.name || "") })
                    else
                        notePrompt.ask(modelData)
                }
                RowLayout {
                    anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
                    spacing: 10
                    Rectangle { width: 34; height: 34; radius: 10; color: Theme.alpha(Theme.accentBright, 0.16)
                                Icon { anchors.centerIn: parent; name: modelData.kind === "open" ? "user-plus" : "user"; size: 16; colour: Theme.accentBright } }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        KitText { Layout.fillWidth: true; role: "label"; elide: Text.ElideRight; text: modelData.title }
                        KitText { Layout.fillWidth: true; role: "caption"; elide: Text.ElideRight; colour: Theme.textSecondary; text: modelData.subtitle }
                    }
                    PillChip {
                        objectName: "slotPick"
                        visible: modelData.kind !== "person"
                        label: modelData.kind === "open" ? "+ Назначить" : "+ Заменить"
                        tight: true
                        onTapped: root.pick((m) => { if (m) vm.fillSlot(modelData.id, m.recordId, m.name || "") })
                    }
                    RoundIconButton { objectName: "slotRemove"; icon: "x"; diameter: 26; tooltip: "Убрать"; onTapped: removeAsk.ask(modelData.id) }
                }
            }
        }
    }
}
