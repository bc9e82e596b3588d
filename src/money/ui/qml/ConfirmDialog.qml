import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

Popup {
    id: dlg
    property string heading
    property string text
    property string confirmLabel: "Удалить"
    signal confirmed()
    modal: true
    anchors.centerIn: parent
    width: 420
    padding: 24
    background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { role: "heading"; text: dlg.heading }
        KitText { objectName: "confirmText"; Layout.fillWidth: true; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: dlg.text }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            TextButton { label: "Отмена"; onTapped: dlg.close() }
            AccentButton { objectName: "confirmButton"; label: dlg.confirmLabel; onTapped: { dlg.close(); dlg.confirmed() } }
        }
    }
}
