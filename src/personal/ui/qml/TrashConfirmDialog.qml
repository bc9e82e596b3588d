import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvolen.Ui

// A question before erasing for good: "Отмена" answers nothing, the red button confirms.
Popup {
    id: dlg
    property string heading
    property string text
    property string confirmLabel
    signal confirmed()
    modal: true
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 32 : 420)
    padding: 24
    background: Rectangle { radius: 20; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.glassEdge }
    contentItem: ColumnLayout {
        spacing: 12
        KitText { objectName: "confirmHeading"; role: "heading"; text: dlg.heading }
        KitText { objectName: "confirmText"; Layout.fillWidth: true; wrapMode: Text.Wrap; colour: Theme.textSecondary; text: dlg.text }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            TextButton { objectName: "confirmCancel"; label: "Отмена"; onTapped: dlg.close() }
            AccentButton { objectName: "confirmButton"; label: dlg.confirmLabel; colour: "#FF5A6A"; onTapped: { dlg.close(); dlg.confirmed() } }
        }
    }
}
