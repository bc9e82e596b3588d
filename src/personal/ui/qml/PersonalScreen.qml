import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Personal

// "Личное" in the desktop shell: the cards in two pairs, then "Мои дела".
Item {
    id: root
    property alias screenState: st
    PersonalScreenState { id: st }

    function edit(id, prefill) { editor.openFor(st.openEditor(id, prefill)) }

    BusyIndicator { anchors.centerIn: parent; running: st.loading; visible: st.loading }
    Flickable {
        id: flick
        objectName: "personalFlick"
        visible: !st.loading
        anchors.fill: parent
        contentHeight: column.height + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            x: 24; y: 24
            width: flick.width - 48
            spacing: 0
            TwoCardRow {
                objectName: "firstPair"
                width: column.width
                TodayCard { vm: st; onEditRequested: (id) => root.edit(id, "") }
                EnergyFocusCard { vm: st }
            }
            Item { width: 1; height: 16 }
            TwoCardRow {
                objectName: "secondPair"
                width: column.width
                RhythmCard { vm: st }
                TimeByOrderCard { vm: st }
            }
            Item { width: 1; height: 26 }
            PersonalTaskBlock {
                width: column.width
                vm: st
                onEditRequested: (id, prefill) => root.edit(id, prefill)
            }
        }
    }
    PersonalItemEditor {
        id: editor
        objectName: "personalEditor"
        onAnswered: (result) => st.finishEditor(editor.editor, result)
    }
}
