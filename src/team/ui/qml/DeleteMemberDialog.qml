import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvolen.Ui

// "Удалить участника": only "Удалить" answers true; any other close is false.
Popup {
    id: root
    objectName: "deleteMemberDialog"
    property double memberId: -1
    signal confirmed(double memberId)
    function ask(id) { memberId = id; open() }
    modal: true
    // On the window's overlay, centred in the window: centred on its own parent it
    // opened wherever the section had scrolled to, below the fold.
    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: Math.min(380, parent ? parent.width - 24 : 380)
    padding: 20
    background: DialogPanel { radius: 24 }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { role: "heading"; text: "Удалить участника" }
        KitText { Layout.fillWidth: true; wrapMode: Text.Wrap; colour: Theme.textSecondary
                  text: "Удалить участника и снять его со всех задач? Сами задачи останутся." }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            TextButton { objectName: "deleteCancel"; label: "Отмена"; onTapped: root.close() }
            AccentButton { objectName: "deleteConfirm"; label: "Удалить"; colour: TeamPalette.red
                           onTapped: { const id = root.memberId; root.close(); root.confirmed(id) } }
        }
    }
}
