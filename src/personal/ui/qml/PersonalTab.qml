import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Personal

// "Личное" in the narrow layout: three stacked cards, then "Мои дела"; a pull reloads.
Item {
    id: root
    property alias screenState: st
    PersonalTabState { id: st }

    function edit(id, prefill) { editor.openFor(st.openEditor(id, prefill)) }

    BusyIndicator { anchors.centerIn: parent; running: st.loading; visible: st.loading }
    Flickable {
        id: flick
        objectName: "personalFlick"
        visible: !st.loading
        anchors.fill: parent
        contentHeight: column.height + 32
        clip: true
        PullRefreshIndicator { flickable: flick; onRefresh: st.reload() }
        Column {
            id: column
            x: 16; y: 16
            width: flick.width - 32
            spacing: 12
            TodayCard { width: column.width; vm: st; onEditRequested: (id) => root.edit(id, "") }
            EnergyFocusCard { width: column.width; vm: st }
            RhythmCard { width: column.width; vm: st }
            Item { width: 1; height: 10 }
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
