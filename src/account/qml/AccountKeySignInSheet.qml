import QtQuick
import QtQuick.Controls.Basic
import Tarvolen.Ui
import Tarvolen.Account

// The bottom sheet in which a new device pastes its account key. `completion`
// runs after a successful sign-in; the field goes with the sheet.
Popup {
    id: sheet
    objectName: "accountKeySignInSheet"
    property var completion: null
    property alias sheetState: vm
    property alias keyField: field
    modal: true
    dim: true
    focus: true
    closePolicy: vm.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    width: Math.min(parent ? parent.width : 560, 560)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 20
    AccountKeySignInState {
        id: vm
        onSucceeded: {
            const done = sheet.completion
            sheet.close()
            if (done)
                done()
        }
    }
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }
    contentItem: Column {
        spacing: 12
        KitText { role: "title"; styleSize: 20; styleWeight: 800; width: parent.width; wrapMode: Text.Wrap; text: "Войти по Ключу аккаунта" }
        KitText {
            width: parent.width
            role: "body"; styleSize: 13; colour: Theme.textSecondary; wrapMode: Text.Wrap; elide: Text.ElideNone
            text: "Вставь строку Ключа с другого устройства (там: Профиль → Ключ аккаунта). Увидишь тот же аккаунт и данные."
        }
        KitText { role: "caption"; colour: Theme.textSecondary; text: "Ключ аккаунта" }
        Rectangle {
            width: parent.width
            height: 110
            radius: 14
            color: Theme.inputFill
            border.width: 1
            border.color: field.activeFocus ? "#6E59F0" : Theme.glassEdge
            ScrollView {
                anchors.fill: parent
                anchors.margins: 10
                TextArea {
                    id: field
                    objectName: "keyField"
                    wrapMode: TextEdit.WrapAnywhere
                    placeholderText: "TRVKEY1.…"
                    placeholderTextColor: Theme.alpha(Theme.textSecondary, 0.55)
                    color: Theme.textPrimary
                    font.family: "DejaVu Sans Mono"
                    font.pointSize: 9.375 // 12.5 px at 96 dpi (pixel sizes are whole)
                    background: null
                    enabled: !vm.busy
                }
            }
        }
        KitText {
            objectName: "sheetError"
            visible: vm.errorText.length > 0
            width: parent.width
            role: "caption"; colour: "#F5A623"; wrapMode: Text.Wrap; elide: Text.ElideNone
            text: vm.errorText
        }
        AccentButton {
            objectName: "signInButton"
            width: parent.width
            label: vm.buttonText
            enabled: !vm.busy
            tappable: !vm.busy
            onTapped: vm.signIn(field.text)
        }
    }
}
