import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// A yes/no question of the assistant before it changes or deletes something.
ResultCardShell {
    id: root
    property string question
    property string details
    property string confirmLabel
    property bool destructive: false
    signal confirmTapped()
    signal cancelTapped()
    stripe: destructive ? ResultColours.red : ResultColours.violet

    ColumnLayout {
        width: parent.width
        spacing: 4
        KitText { objectName: "confirmationQuestion"; Layout.fillWidth: true; role: "heading"; wrapMode: Text.Wrap; elide: Text.ElideNone; text: root.question }
        KitText {
            visible: root.details.length > 0
            Layout.fillWidth: true
            role: "caption"; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone
            text: root.details
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            TextButton {
                objectName: "confirmationCancel"
                Layout.fillWidth: true
                label: root.destructive ? "Оставить" : "Отмена"
                onTapped: root.cancelTapped()
            }
            AccentButton {
                objectName: "confirmationConfirm"
                Layout.fillWidth: true
                label: root.confirmLabel
                colour: root.destructive ? Theme.dangerInk : Theme.accentColor
                onTapped: root.confirmTapped()
            }
        }
    }
}
