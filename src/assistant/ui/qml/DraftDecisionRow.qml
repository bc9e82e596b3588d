import QtQuick
import QtQuick.Layouts
import Tarvolen.Ui

// The draft's three answers: confirm across the width, edit and cancel under it.
ColumnLayout {
    id: root
    signal confirmTapped()
    signal editTapped()
    signal cancelTapped()
    spacing: 8
    AccentButton { objectName: "draftConfirm"; Layout.fillWidth: true; label: "Подтвердить заказ"; onTapped: root.confirmTapped() }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        TextButton { objectName: "draftEdit"; Layout.fillWidth: true; label: "Изменить"; onTapped: root.editTapped() }
        AccentButton { objectName: "draftCancel"; Layout.fillWidth: true; label: "Отменить"; colour: Theme.dangerInk; onTapped: root.cancelTapped() }
    }
}
